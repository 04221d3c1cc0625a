#!/usr/bin/env python3
"""Builds the sample documents installed beside the program.

Each sample is written as a flat OpenDocument text (.fodt) with a header, a footer with the page
number, a table, a picture drawn here (a small PNG, embedded as base64) and a fixed number of pages
(every page after the first starts with a page break), then converted by LibreOffice into its
installed format. LibreOffice runs headless with a private profile in the build tree, one
conversion at a time; since it exits 0 even when it could not convert, every output is checked.
"""

import argparse
import base64
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import zlib
from xml.sax.saxutils import escape

# name, installed format, LibreOffice filter, pages, header text, topic words
SAMPLES = [
    ("Quarterly Report", "docx", "docx:MS Word 2007 XML", 7, "Marvetta Quarterly Report",
     ["revenue", "orders", "regions", "forecast", "margins"]),
    ("Meeting Minutes", "doc", "doc:MS Word 97", 4, "Minutes of the Planning Meeting",
     ["agenda", "decisions", "actions", "budget", "schedule"]),
    ("Field Guide", "odt", "odt", 5, "Field Guide to Coastal Birds",
     ["plumage", "habitat", "song", "nesting", "migration"]),
]


def png_picture(width=96, height=64):
    """A small picture: a sky-to-sea gradient with a sun, as PNG bytes."""
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter type: none
        for x in range(width):
            if (x - 70) ** 2 + (y - 18) ** 2 < 110:
                pixel = (250, 200, 40)
            elif y < height * 0.6:
                pixel = (120 + y, 170 + y // 2, 235)
            else:
                pixel = (20, 90 + (x % 16), 140 + (y % 9) * 4)
            row.extend(pixel)
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def paragraph_text(topic_words, page, number):
    first, second = topic_words[(page + number) % len(topic_words)], topic_words[number % len(topic_words)]
    return (f"This paragraph of page {page} looks at {first} and how it relates to {second}. "
            f"The figures below were gathered over the period and checked twice before this "
            f"page was written, so that a reader can compare {first} with the earlier pages. "
            f"Splitting this document keeps each page's text, its header and its footer.")


def page_body(sample, page, picture_b64):
    name, _, _, _, _, topics = sample
    parts = []
    style = "Heading_20_1" if page == 1 else "PageHeading"
    parts.append(f'<text:h text:style-name="{style}" text:outline-level="1">'
                 f'{escape(name)}: page {page}</text:h>')
    if page == 1:
        parts.append(
            '<text:p text:style-name="Text_20_body">'
            '<draw:frame draw:name="Picture1" text:anchor-type="as-char" '
            'svg:width="4cm" svg:height="2.67cm" draw:z-index="0">'
            '<draw:image><office:binary-data>' + picture_b64 + '</office:binary-data>'
            '</draw:image></draw:frame></text:p>')
    for number in range(1, 4):
        parts.append(f'<text:p text:style-name="Text_20_body">'
                     f'{escape(paragraph_text(topics, page, number))}</text:p>')
    if page == 2:
        parts.append('<table:table table:name="Figures" table:style-name="FiguresTable">'
                     '<table:table-column table:number-columns-repeated="3"/>')
        rows = [("Item", "First half", "Second half")] + [
            (topic.capitalize(), str(10 + 7 * i), str(12 + 5 * i)) for i, topic in enumerate(topics)]
        for row in rows:
            parts.append("<table:table-row>")
            for cell in row:
                parts.append('<table:table-cell table:style-name="FiguresCell" office:value-type="string">'
                             f'<text:p text:style-name="Table_20_Contents">{escape(cell)}</text:p>'
                             "</table:table-cell>")
            parts.append("</table:table-row>")
        parts.append("</table:table>")
    return "\n".join(parts)


def fodt(sample, picture_b64):
    name, _, _, pages, header, _ = sample
    body = "\n".join(page_body(sample, page, picture_b64) for page in range(1, pages + 1))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/>
 <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="paragraph">
  <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="en" fo:country="GB"/>
 </style:default-style>
 <style:style style:name="Standard" style:family="paragraph"/>
 <style:style style:name="Text_20_body" style:display-name="Text body" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0.25cm" fo:line-height="115%"/>
 </style:style>
 <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard" style:default-outline-level="1">
  <style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.3cm"/>
  <style:text-properties style:font-name="Liberation Sans" fo:font-size="18pt" fo:font-weight="bold" fo:color="#1f4e79"/>
 </style:style>
 <style:style style:name="Table_20_Contents" style:display-name="Table Contents" style:family="paragraph" style:parent-style-name="Standard"/>
 <style:style style:name="Header" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:text-align="center"/>
  <style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt" fo:font-style="italic"/>
 </style:style>
 <style:style style:name="Footer" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:text-align="end"/>
  <style:text-properties style:font-name="Liberation Sans" fo:font-size="10pt"/>
 </style:style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="PageHeading" style:family="paragraph" style:parent-style-name="Heading_20_1">
  <style:paragraph-properties fo:break-before="page"/>
 </style:style>
 <style:style style:name="FiguresTable" style:family="table">
  <style:table-properties style:width="15cm" table:align="left"/>
 </style:style>
 <style:style style:name="FiguresCell" style:family="table-cell">
  <style:table-cell-properties fo:padding="0.08cm" fo:border="0.5pt solid #1f4e79"/>
 </style:style>
 <style:page-layout style:name="pm1">
  <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait"
   fo:margin-top="1.5cm" fo:margin-bottom="1.5cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  <style:header-style><style:header-footer-properties fo:min-height="0.8cm" fo:margin-bottom="0.4cm"/></style:header-style>
  <style:footer-style><style:header-footer-properties fo:min-height="0.8cm" fo:margin-top="0.4cm"/></style:footer-style>
 </style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Standard" style:page-layout-name="pm1">
  <style:header><text:p text:style-name="Header">{escape(header)}</text:p></style:header>
  <style:footer><text:p text:style-name="Footer">{escape(name)}, page <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
 </style:master-page>
</office:master-styles>
<office:body><office:text>
{body}
</office:text></office:body>
</office:document>
"""


def convert(soffice, profile, source, target_filter, workdir, timeout):
    """Converts one file; returns the path of the result, raises on any failure."""
    extension = target_filter.split(":")[0]
    expected = os.path.join(workdir, os.path.splitext(os.path.basename(source))[0] + "." + extension)
    if os.path.exists(expected):
        os.remove(expected)
    command = [soffice, "-env:UserInstallation=" + profile, "--headless", "--invisible",
               "--norestore", "--nologo", "--nolockcheck", "--convert-to", target_filter,
               "--outdir", workdir, source]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True)
    try:
        output, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        raise RuntimeError(f"LibreOffice did not finish converting {source} within {timeout} s")
    if not os.path.isfile(expected) or os.path.getsize(expected) == 0:
        raise RuntimeError(f"LibreOffice did not convert {source}:\n{output.decode(errors='replace')}")
    return expected


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--soffice", required=True)
    parser.add_argument("--out", required=True, help="the Samples folder to fill")
    parser.add_argument("--work", required=True, help="a folder for the sources and the profile")
    parser.add_argument("--timeout", type=int, default=240)
    parser.add_argument("--list", action="store_true", help="print the file names and page counts")
    args = parser.parse_args()

    if args.list:
        for name, extension, _, pages, _, _ in SAMPLES:
            print(f"{name}.{extension}\t{pages}")
        return 0

    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.work, exist_ok=True)
    profile = "file://" + os.path.abspath(os.path.join(args.work, "profile"))
    picture = base64.b64encode(png_picture()).decode("ascii")
    with tempfile.TemporaryDirectory(dir=args.work) as converted:
        for sample in SAMPLES:
            name, extension, target_filter, _, _, _ = sample
            source = os.path.join(args.work, name + ".fodt")
            with open(source, "w", encoding="utf-8") as file:
                file.write(fodt(sample, picture))
            result = convert(args.soffice, profile, source, target_filter, converted, args.timeout)
            shutil.move(result, os.path.join(args.out, f"{name}.{extension}"))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as error:
        print(f"makesamples: {error}", file=sys.stderr)
        sys.exit(1)
