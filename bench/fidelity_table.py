#!/usr/bin/env python3
"""Splits every document of a folder every N pages with quillory-split and prints how faithful the
pieces are, one row per document and the totals, as measured by the shared fidelity tool.

bench/fidelity_table.py FOLDER N [--build DIR] [--fidelity PATH] [--json FILE]

Columns: the document's pages, the pieces expected, the pieces whose page count is exact, the mean
page text similarity (1.0 = identical), the share of pages whose size is right, the pieces the
program warned about (stderr lines with the word "warning" that name the piece), and the inexact
pieces it did not warn about. --json FILE also writes every row as JSON, for a before/after
comparison. Documents are the files of FOLDER (not its sub-folders) with a word-processor
extension; each is split into a fresh temporary folder."""
import argparse
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from importlib.machinery import SourceFileLoader

HERE = os.path.dirname(os.path.abspath(__file__))
EXTENSIONS = {".doc", ".docx", ".docm", ".dot", ".dotx", ".dotm", ".odt", ".ott", ".fodt", ".rtf"}
# "report (Page 4-6).docx: 2 pages, want 3" and "missing report (Page 4-6).docx"
PROBLEM = re.compile(r"^(?:missing (?P<missing>.+)|(?P<piece>.+): \d+ pages, want \d+)$")


def documents_in(folder):
    names = sorted(os.listdir(folder))
    return [os.path.join(folder, n) for n in names
            if os.path.isfile(os.path.join(folder, n)) and os.path.splitext(n)[1].lower() in EXTENSIONS]


def warned_pieces(stderr, expected):
    """The expected piece names that a warning line on stderr names."""
    warnings = [line for line in stderr.splitlines() if "warning" in line.lower()]
    return {piece for piece in expected if any(piece in line for line in warnings)}


def inexact_pieces(problems):
    out = set()
    for problem in problems:
        match = PROBLEM.match(problem)
        if match:
            out.add(match.group("missing") or match.group("piece"))
    return out


def measure(document, n, split, fidelity, naming):
    out = tempfile.mkdtemp(prefix="fidelity-table-")
    try:
        started = time.monotonic()
        run = subprocess.run([split, "--pages", str(n), "--out", out, document],
                             capture_output=True, text=True)
        seconds = time.monotonic() - started
        measured = subprocess.run([fidelity, document, str(n), out, "--json"],
                                  capture_output=True, text=True)
        try:
            facts = json.loads(measured.stdout.strip().splitlines()[-1])
        except (IndexError, ValueError):
            facts = {"error": (measured.stderr.strip() or "no output from the fidelity tool")[-200:]}
        expected = set()
        if facts.get("pages"):
            expected = {piece for (_, _, piece) in
                        naming.expected_names(os.path.basename(document), facts["pages"], n)}
        inexact = inexact_pieces(facts.get("problems", []))
        warned = warned_pieces(run.stderr, expected)
        return {
            "document": os.path.basename(document),
            "exit": run.returncode,
            "seconds": round(seconds, 1),
            "pages": facts.get("pages"),
            "expected": facts.get("pieces_expected", 0),
            "found": facts.get("pieces_found", 0),
            "exact": facts.get("pagecount_exact", 0),
            "similarity": facts.get("page_similarity") if expected else None,
            "pages_compared": facts.get("pages_compared", 0),
            "size_match": facts.get("size_match", 0),
            "size_pct": facts.get("size_match_pct") if expected else None,
            "warned": len(warned),
            "inexact_unwarned": sorted(inexact - warned),
            "warned_exact": sorted(warned - inexact),
            "leftovers": facts.get("leftovers", []),
            "error": facts.get("error"),
            "problems": facts.get("problems", [])[:5],
        }
    finally:
        shutil.rmtree(out, ignore_errors=True)


def cell(value, digits=None):
    if value is None:
        return "-"
    return f"{value:.{digits}f}" if digits is not None else str(value)


def print_table(rows, n):
    width = max([len("document")] + [len(r["document"]) for r in rows])
    width = min(width, 48)
    head = (f"{'document':<{width}}  {'exit':>4} {'secs':>6} {'pages':>5} {'pieces':>6} "
            f"{'exact':>5} {'simil.':>6} {'sizes%':>6} {'warned':>6} {'unwarned':>8}")
    print(f"every {n} pages")
    print(head)
    print("-" * len(head))
    for r in rows:
        name = r["document"] if len(r["document"]) <= width else r["document"][:width - 1] + "…"
        print(f"{name:<{width}}  {r['exit']:>4} {r['seconds']:>6.1f} {cell(r['pages']):>5} "
              f"{r['expected']:>6} {r['exact']:>5} {cell(r['similarity'], 3):>6} "
              f"{cell(r['size_pct'], 1):>6} {r['warned']:>6} {len(r['inexact_unwarned']):>8}")
    print("-" * len(head))
    expected = sum(r["expected"] for r in rows)
    exact = sum(r["exact"] for r in rows)
    compared = sum(r["pages_compared"] for r in rows)
    sizes = sum(r["size_match"] for r in rows)
    sims = [r["similarity"] for r in rows if r["similarity"] is not None and r["expected"]]
    right = sum(1 for r in rows if r["expected"] and r["exact"] == r["expected"] and not r["leftovers"])
    with_pieces = sum(1 for r in rows if r["expected"])
    print(f"documents {len(rows)}, entirely right {right} of {with_pieces} with pieces")
    print(f"pieces expected {expected}, exact page counts {exact} "
          f"({100.0 * exact / max(1, expected):.1f} %)")
    if sims:
        print(f"mean page similarity per document: mean {sum(sims) / len(sims):.3f}, "
              f"lowest {min(sims):.3f}")
    print(f"page sizes right {100.0 * sizes / max(1, compared):.1f} % of {compared} pages")
    inexact = expected - exact
    unwarned = sum(len(r["inexact_unwarned"]) for r in rows)
    print(f"inexact pieces {inexact}, warned pieces {sum(r['warned'] for r in rows)}, "
          f"inexact and not warned {unwarned}")
    for r in rows:
        for text in ([r["error"]] if r["error"] else []) + r["problems"]:
            print(f"  {r['document']}: {text}")
        if r["inexact_unwarned"]:
            print(f"  {r['document']}: not warned about {', '.join(r['inexact_unwarned'])}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("n", type=int)
    parser.add_argument("--build", default=os.environ.get("QUILLORY_BUILD_DIR",
                                                          os.path.join(HERE, "..", "build")))
    parser.add_argument("--fidelity", default=os.path.join(HERE, "..", "..", "shared", "tools",
                                                           "fidelity"))
    parser.add_argument("--json", metavar="FILE")
    args = parser.parse_args()
    split = os.path.join(args.build, "quillory-split")
    for tool in (split, args.fidelity):
        if not os.access(tool, os.X_OK):
            sys.exit(f"fidelity_table: {tool} is missing (build first, or pass --build/--fidelity)")
    if args.n < 1:
        sys.exit("fidelity_table: N must be at least 1")
    # The piece names come from the fidelity tool itself, so both count the same pieces.
    loader = SourceFileLoader("fidelity", args.fidelity)
    naming = importlib.util.module_from_spec(importlib.util.spec_from_loader("fidelity", loader))
    loader.exec_module(naming)
    documents = documents_in(args.folder)
    if not documents:
        sys.exit(f"fidelity_table: no documents in {args.folder}")
    rows = []
    for i, document in enumerate(documents, 1):
        print(f"[{i}/{len(documents)}] {os.path.basename(document)}", file=sys.stderr, flush=True)
        rows.append(measure(document, args.n, split, args.fidelity, naming))
    print_table(rows, args.n)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            for r in rows:
                out.write(json.dumps(r, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
