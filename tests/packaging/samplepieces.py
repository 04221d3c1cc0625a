"""The sample documents the build makes, and the names their pieces get."""
import os
import subprocess

SOURCE = os.environ["QUILLORY_SOURCE_DIR"]


def sample_pages():
    """{sample file name: pages} as the sample builder makes them."""
    listed = subprocess.run(["python3", os.path.join(SOURCE, "samples", "makesamples.py"), "--list",
                             "--soffice", "x", "--out", "x", "--work", "x"],
                            capture_output=True, text=True, check=True).stdout
    return {name: int(pages) for name, pages in
            (line.split("\t") for line in listed.splitlines() if line)}


def piece_names(name, pages, n):
    """The names of the pieces of a document of `pages` pages split every n pages."""
    stem, ext = os.path.splitext(name)
    names = []
    for first in range(1, pages + 1, n):
        last = min(pages, first + n - 1)
        pages_text = f"{first}" if first == last else f"{first}-{last}"
        names.append(f"{stem} (Page {pages_text}){ext}")
    return names
