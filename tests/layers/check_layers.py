#!/usr/bin/env python3
"""Checks that the program's layers only point inward.

The layers, from the inside out:
  quillory_core     logic without windows or office (Qt Core and Gui only)
  quillory_office   the LibreOffice adapter, over the core
  quillory_widgets  the window's widgets, over the core
  quillory_app      where the real objects are put together, and the two front ends
                    (quillory, quillory-split)
  quillory_cutter   the page cutter that runs inside the office, over the core's headers

A source file may include headers of its own target and of the targets its target builds on,
never of a target further out. The core and the office adapter include no Qt Widgets header and
link neither Qt Widgets nor a target further out (read from the link lists CMake writes at
configure time).

Usage: check_layers.py SOURCE_DIR BUILD_DIR
"""
import os
import re
import sys

BUILDS_ON = {
    "quillory_core": set(),
    "quillory_office": {"quillory_core"},
    "quillory_widgets": {"quillory_core"},
    "quillory_app": {"quillory_core", "quillory_office", "quillory_widgets"},
    "quillory": {"quillory_app", "quillory_core", "quillory_office", "quillory_widgets"},
    "quillory-split": {"quillory_core", "quillory_office"},
    "quillory_cutter": {"quillory_core"},  # header-only types (AppError); it links none
}
NO_WIDGETS = ("quillory_core", "quillory_office")

SOURCES = re.compile(r"(?:target_sources|add_library|add_executable)\(\s*([\w-]+)([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def targets_of_files(src):
    """Maps each file under src (relative path) to the set of targets it is listed in."""
    owners = {}
    for folder, _, names in os.walk(src):
        if "CMakeLists.txt" not in names:
            continue
        text = open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read()
        text = re.sub(r"#[^\n]*", "", text)
        for target, body in SOURCES.findall(text):
            if target not in BUILDS_ON:
                continue
            for word in body.split():
                if re.search(r"\.(cpp|h)$", word):
                    path = os.path.relpath(os.path.join(folder, word), src)
                    owners.setdefault(path, set()).add(target)
    return owners


def widget_headers():
    for root in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6"):
        folder = os.path.join(root, "QtWidgets")
        if os.path.isdir(folder):
            return set(os.listdir(folder))
    return set()


def main():
    source_dir, build_dir = sys.argv[1], sys.argv[2]
    src = os.path.join(source_dir, "src")
    owners = targets_of_files(src)
    widgets = widget_headers()
    faults = []

    for path, targets in sorted(owners.items()):
        full = os.path.join(src, path)
        if not os.path.exists(full):
            continue
        text = open(full, encoding="utf-8").read()
        for kind, name in INCLUDE.findall(text):
            for target in targets:
                allowed = {target} | BUILDS_ON[target]
                if kind == '"':
                    header = os.path.normpath(name)
                    if not os.path.exists(os.path.join(src, header)):
                        header = os.path.normpath(os.path.join(os.path.dirname(path), name))
                    header_targets = owners.get(header)
                    if header_targets is None:
                        continue  # generated or outside src/
                    if not header_targets & allowed:
                        faults.append(f"{path} ({target}) includes {name} "
                                      f"({', '.join(sorted(header_targets))}), a layer further out")
                elif target in NO_WIDGETS:
                    base = name.split("/")[-1]
                    if name.startswith("QtWidgets/") or (base in widgets and _only_widgets(base)):
                        faults.append(f"{path} ({target}) includes the Qt Widgets header <{name}>")

    for target in NO_WIDGETS:
        links_file = os.path.join(build_dir, "layers", target + ".links")
        if not os.path.exists(links_file):
            faults.append(f"{links_file} is missing: CMake did not write the link list of {target}")
            continue
        links = open(links_file, encoding="utf-8").read()
        for word in sorted(set(re.split(r"[;\s]+", links))):
            if "Widgets" in word or word in ("quillory_widgets", "quillory_app") or (
                    target == "quillory_core" and word == "quillory_office"):
                faults.append(f"{target} links {word}, a layer further out")

    for fault in faults:
        print("layer fault:", fault)
    print(f"{len(owners)} files of {len(BUILDS_ON)} targets checked, {len(faults)} faults")
    return 1 if faults else 0


_GUI_OR_CORE = None


def _only_widgets(base):
    """True when a header name exists in Qt Widgets but in neither Qt Core nor Qt Gui."""
    global _GUI_OR_CORE
    if _GUI_OR_CORE is None:
        _GUI_OR_CORE = set()
        for root in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6"):
            for module in ("QtCore", "QtGui"):
                folder = os.path.join(root, module)
                if os.path.isdir(folder):
                    _GUI_OR_CORE |= set(os.listdir(folder))
    return base not in _GUI_OR_CORE


if __name__ == "__main__":
    sys.exit(main())
