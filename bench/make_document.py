#!/usr/bin/env python3
"""Writes a flat ODF text document of PAGES pages (each page a heading and body paragraphs, every
tenth page a small table, the next page forced by a page break) with a header and a footer, for benchmarks.

make_document.py PAGES OUT.fodt"""
import sys
from xml.sax.saxutils import escape

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua ut enim ad minim veniam quis nostrud "
         "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat").split()


def paragraph(seed, words=60):
    return " ".join(WORDS[(seed * 7 + i * 3) % len(WORDS)] for i in range(words)).capitalize() + "."


def page(n):
    parts = [f'<text:h text:style-name="{"Heading1" if n == 1 else "HeadingBreak"}" '
             f'text:outline-level="1">Section {n}</text:h>']
    for p in range(4):
        parts.append(f'<text:p text:style-name="Body">{escape(paragraph(n * 5 + p))}</text:p>')
    if n % 10 == 5:
        parts.append('<table:table table:name="T%d"><table:table-column table:number-columns-repeated="3"/>' % n)
        for r in range(3):
            cells = "".join(f'<table:table-cell office:value-type="string"><text:p>R{r} C{c} p{n}</text:p>'
                            f'</table:table-cell>' for c in range(3))
            parts.append(f"<table:table-row>{cells}</table:table-row>")
        parts.append("</table:table>")
    return "\n".join(parts)


def document(pages):
    body = "\n".join(page(n) for n in range(1, pages + 1))
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>
 <style:style style:name="Body" style:family="paragraph">
  <style:paragraph-properties fo:margin-bottom="0.2cm"/>
  <style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt"/>
 </style:style>
 <style:style style:name="Heading1" style:family="paragraph">
  <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
 </style:style>
 <style:style style:name="HeadingBreak" style:family="paragraph" style:parent-style-name="Heading1">
  <style:paragraph-properties fo:break-before="page"/>
 </style:style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="PL">
  <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
   fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
 </style:page-layout>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Standard" style:page-layout-name="PL">
  <style:header><text:p>Benchmark report header</text:p></style:header>
  <style:footer><text:p>Page <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer>
 </style:master-page>
</office:master-styles>
<office:body><office:text>
{body}
</office:text></office:body></office:document>
'''


if __name__ == "__main__":
    pages, out = int(sys.argv[1]), sys.argv[2]
    with open(out, "w", encoding="utf-8") as f:
        f.write(document(pages))
