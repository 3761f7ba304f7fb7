#!/usr/bin/env python3
"""Writes prova.xlsx, a small workbook made by hand with Python's standard library (zip and XML
text), so that the workbook wrapper's tests read a file no library of ours wrote.

Run once from this folder: python3 genera_prova_xlsx.py
"""
import zipfile

# (reference, kind, value[, formula]); kinds: s shared string, n number, d date (serial with a
# date style), is inline string, f formula with its number.
DATI = [
    ("A1", "s", "12,5"),
    ("A2", "s", "12.5"),
    ("A3", "s", "2025-03-31"),
    ("A4", "s", "31-03-2025"),
    ("A5", "n", "45747"),
    ("A6", "s", "45747"),
    ("A7", "s", "31/02/2025"),
    ("A8", "s", "abc"),
    ("A9", "d", "45747"),
    ("A10", "s", "2025/03/31 10:30:00"),
    ("A11", "is", "  Città di Castello  "),
    ("A12", "s", "1.234"),
    ("A13", "s", "-7"),
    ("B1", "n", "1001"),
    ("B2", "n", "12.5"),
    ("B3", "f", "2002", "B1*2"),
]
SECONDO = [("A1", "s", "solo")]


def foglio(celle, condivise):
    righe = {}
    for c in celle:
        rif = c[0]
        righe.setdefault(int(rif[1:]), []).append(c)
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r in sorted(righe):
        out.append('<row r="%d">' % r)
        for c in righe[r]:
            rif, tipo, valore = c[0], c[1], c[2]
            if tipo == "s":
                if valore not in condivise:
                    condivise.append(valore)
                out.append('<c r="%s" t="s"><v>%d</v></c>' % (rif, condivise.index(valore)))
            elif tipo == "is":
                out.append('<c r="%s" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (rif, valore))
            elif tipo == "d":
                out.append('<c r="%s" s="1"><v>%s</v></c>' % (rif, valore))
            elif tipo == "f":
                out.append('<c r="%s"><f>%s</f><v>%s</v></c>' % (rif, c[3], valore))
            else:
                out.append('<c r="%s"><v>%s</v></c>' % (rif, valore))
        out.append('</row>')
    out.append('</sheetData></worksheet>')
    return "".join(out)


def main():
    condivise = []
    fogli = [foglio(DATI, condivise), foglio(SECONDO, condivise)]
    sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
           % (len(condivise), len(condivise)) + "".join("<si><t>%s</t></si>" % t for t in condivise) + "</sst>")
    parti = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
            '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
            '</Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>',
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
            '<sheet name="Dati" sheetId="1" r:id="rId1"/><sheet name="Secondo" sheetId="2" r:id="rId2"/>'
            '</sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>'
            '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
            '<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
            '</Relationships>',
        "xl/styles.xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs>'
            '</styleSheet>',
        "xl/worksheets/sheet1.xml": fogli[0],
        "xl/worksheets/sheet2.xml": fogli[1],
        "xl/sharedStrings.xml": sst,
    }
    with zipfile.ZipFile("prova.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
        for nome, testo in parti.items():
            info = zipfile.ZipInfo(nome, date_time=(2025, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, testo.encode("utf-8"))


if __name__ == "__main__":
    main()
