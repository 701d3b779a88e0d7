#!/usr/bin/python3
"""Templates for the document merge tests, made by the word processors' own libraries, and
what those libraries read back from a merged document.

  document_samples.py make odt|docx PATH   writes the template letter
  document_samples.py read PATH            prints the document's paragraphs, one a line, the
                                           texts of their runs between '|'; a line
                                           '=== page ===' before a paragraph that starts a
                                           new page; then for Word each table cell's count
                                           of paragraphs and their texts after 'cell:', and
                                           the headers' paragraphs after 'header:'
  document_samples.py csv PATH             prints the rows of a CSV file, one JSON list a line
"""

import csv
import json
import sys
import zipfile

# Each paragraph of the template as its runs: (text, bold).
PARAGRAPHS = [
    [("Dear ", False), ("[3", True), ("3", False), ("]", True), (",", False)],
    [("Company: [22]", False)],
    [("Gone: [25?]", False)],
    [("Kept [see attached] and [x] and [", False), ("123456]", False)],
    [("Sub [30", False), (".2] [", False), ("33U", True), ("] done", False)],
]
HEADER = "Ref [33]"


def make_odt(path):
    from odf.opendocument import OpenDocumentText
    from odf.style import Style, TextProperties
    from odf.text import P, Span

    doc = OpenDocumentText()
    bold = Style(name="Bold", family="text")
    bold.addElement(TextProperties(fontweight="bold"))
    doc.automaticstyles.addElement(bold)
    for runs in PARAGRAPHS:
        p = P()
        for text, is_bold in runs:
            p.addElement(Span(stylename=bold, text=text) if is_bold else Span(text=text))
        doc.text.addElement(p)
    doc.save(path)


def make_docx(path):
    import docx

    d = docx.Document()
    d.sections[0].header.paragraphs[0].text = HEADER
    for runs in PARAGRAPHS:
        p = d.add_paragraph()
        for text, is_bold in runs:
            p.add_run(text).bold = is_bold
    cells = d.add_table(rows=1, cols=2).rows[0].cells
    cells[0].text = "[25?]"
    cells[1].text = "[33]"
    d.save(path)


def read_odt(path):
    from odf import teletype
    from odf.namespaces import FONS, STYLENS, TEXTNS
    from odf.opendocument import load

    with zipfile.ZipFile(path) as z:
        first = z.infolist()[0]
        print("first entry:", first.filename, "stored" if first.compress_type == 0 else
              "compressed", "extra" if first.extra else "plain")
    doc = load(path)
    breaks = set()
    for style in doc.automaticstyles.childNodes:
        for props in style.childNodes:
            if props.qname == (STYLENS, "paragraph-properties") and \
                    props.attributes.get((FONS, "break-before")) == "page":
                breaks.add(style.attributes.get((STYLENS, "name")))
    for p in doc.text.childNodes:
        if p.qname != (TEXTNS, "p"):
            continue
        if p.attributes.get((TEXTNS, "style-name")) in breaks:
            print("=== page ===")
        print("|".join(n.data if n.nodeType == n.TEXT_NODE else teletype.extractText(n)
                       for n in p.childNodes))


def read_docx(path):
    import docx

    d = docx.Document(path)
    for p in d.paragraphs:
        if p._p.xpath('.//w:br[@w:type="page"]'):
            print("=== page ===")
        print("|".join("".join(t.text or "" for t in r._r.xpath("./w:t")) for r in p.runs))
    for table in d.tables:
        for cell in table.rows[0].cells:
            print("cell:", len(cell.paragraphs), "|".join(p.text for p in cell.paragraphs))
    for p in d.sections[0].header.paragraphs:
        print("header:", p.text)


def main():
    if sys.argv[1] == "make":
        (make_odt if sys.argv[2] == "odt" else make_docx)(sys.argv[3])
    elif sys.argv[1] == "read":
        (read_odt if sys.argv[2].endswith(".odt") else read_docx)(sys.argv[2])
    else:
        with open(sys.argv[2], newline="", encoding="utf-8") as f:
            for row in csv.reader(f, strict=True):
                print(json.dumps(row, ensure_ascii=False))


main()
