#!/usr/bin/env python3
"""A soak run: COUNT small documents (default 200, 2 pages each, from make_document.py) split
every page by one quillory-split run with one worker. While it runs, the program's open file
descriptors and its office's resident memory are read from /proc each time a document's last
piece is printed. Prints the office's memory after the 10th document and after the last one
(ratio; goal at most 1.5, or a restart of the office by its memory rule, which the start number
in its pipe name shows), and the descriptors after the 10th document against the fewest of the last
ten samples (goal: no growth; a single sample may catch a file open for a moment).

bench/soak_bench.py [COUNT] [FORMAT]      (defaults: 200, docx)
QUILLORY_BUILD_DIR names the build folder (default: build/ beside bench/)."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.environ.get("QUILLORY_BUILD_DIR", os.path.join(HERE, "..", "build"))
PAGES = 2


def offices_of(pid):
    """(start number, pid) of each soffice.bin started by the program pid."""
    marker = f"pipe,name=quillory-lo-{pid}-"
    found = []
    for entry in glob.glob("/proc/[0-9]*"):
        try:
            with open(entry + "/comm") as f:
                if f.read().strip() != "soffice.bin":
                    continue
            with open(entry + "/cmdline", "rb") as f:
                words = f.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        for word in words:
            at = word.find(marker)
            if at >= 0:
                number = word[at + len(marker):].split("-")[0]
                found.append((int(number), int(entry.rsplit("/", 1)[1])))
    return found


def resident(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 0


def descriptors(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return -1


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    fmt = sys.argv[2] if len(sys.argv) > 2 else "docx"
    split = os.path.join(BUILD, "quillory-split")
    if not os.access(split, os.X_OK):
        sys.exit(f"soak_bench: build first ({split} missing)")
    work = tempfile.mkdtemp()
    try:
        fodt = os.path.join(work, "small.fodt")
        subprocess.run([sys.executable, os.path.join(HERE, "make_document.py"), str(PAGES), fodt],
                       check=True)
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/profile", "--headless",
                        "--convert-to", fmt, "--outdir", work, fodt],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        source = os.path.join(work, "small." + fmt)
        os.mkdir(os.path.join(work, "in"))
        os.mkdir(os.path.join(work, "out"))
        documents = []
        for i in range(1, count + 1):
            documents.append(os.path.join(work, "in", f"soak{i:03d}.{fmt}"))
            shutil.copyfile(source, documents[-1])

        program = subprocess.Popen(
            [split, "--pages", "1", "--jobs", "1", "--out", os.path.join(work, "out")] + documents,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        samples = []  # (documents done, descriptors, office start number, office memory)
        lines = 0
        for _ in program.stdout:
            lines += 1
            if lines % PAGES:
                continue
            offices = offices_of(program.pid)
            number = max((n for n, _ in offices), default=0)
            memory = sum(resident(p) for n, p in offices if n == number)
            samples.append((lines // PAGES, descriptors(program.pid), number, memory))
        errors = program.stderr.read()
        status = program.wait()
        if status != 0 or lines != count * PAGES or len(samples) < 11:
            sys.exit(f"soak_bench: the run failed (status {status}, {lines} pieces):\n{errors}")

        tenth, last = samples[9], samples[-1]
        later = samples[10:]
        print(f"documents: {count} x {fmt}, {PAGES} pages each, split every page in one run")
        mib = 1 << 20
        ratio = last[3] / tenth[3] if tenth[3] else float("nan")
        restarted = last[2] != tenth[2]
        print(f"office memory after document 10: {tenth[3] / mib:7.1f} MiB (office {tenth[2]})")
        print(f"office memory after document {last[0]}: {last[3] / mib:7.1f} MiB "
              f"(office {last[2]})")
        print(f"memory ratio end / 10th: {ratio:.2f} (goal <= 1.5"
              f"{'; the office was restarted by its memory rule' if restarted else ''})")
        print(f"offices started in the run: {max(s[2] for s in samples)}")
        # A sample may catch a file the program has open for a moment (a piece being copied);
        # growth is descriptors that stay: the fewest of the last ten samples.
        most = max(s[1] for s in later)
        settled = min(s[1] for s in samples[-10:])
        print(f"open descriptors after document 10: {tenth[1]}, at the end: {last[1]}, fewest of "
              f"the last ten: {settled}, most at any sample after the 10th: {most} "
              f"(goal: no growth) -> {'ok' if settled <= tenth[1] else 'GREW'}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
