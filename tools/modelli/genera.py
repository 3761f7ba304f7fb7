#!/usr/bin/env python3
"""Generates the form templates (PDF) and their field maps (.ini) of data/ from the layout sources
of this folder (page sizes, printed texts and the template's own boxes, "campo") and the print boxes of the sections' columns
(tools/definizioni/quadri: "stampa=" of a column of a section whose "modello" is the template):
each box becomes a labelled box on the page and a text form field named after its column, and a
key "name=Left;Top;Width;Height;" (points from the top-left corner, decimal comma) in the page's
section of the map, boxes in reading order. An official template can replace a generated one
later, with its own map, without changes to the program.

    python3 tools/modelli/genera.py            # rewrites data/<modello>.pdf and .ini
    python3 tools/modelli/genera.py --verifica # fails when data/ differs from the sources
"""
import pathlib
import sys

QUI = pathlib.Path(__file__).resolve().parent
DATI = QUI.parent.parent / "data"
sys.path.insert(0, str(QUI.parent / "definizioni"))
import genera as definizioni  # noqa: E402


def caselle(modello):
    """The print boxes of the columns of the sections printed on the template, by page in reading order."""
    per_pagina = {}
    _, quadri = definizioni.leggi_sorgenti()
    for q in quadri.values():
        if q.meta.get("modello") != modello:
            continue
        for c in q.colonne_complete():
            if c.stampa:
                pagina, l, t, w, h = c.stampa
                per_pagina.setdefault(pagina, []).append((c.nome, l, t, w, h, c.etichetta or c.descr))
    return {p: sorted(b, key=lambda b: (b[2], b[1])) for p, b in per_pagina.items()}


def leggi(sorgente):
    modello, pagine = None, []
    for numero, riga in enumerate(sorgente.read_text(encoding="utf-8").splitlines(), 1):
        riga = riga.strip()
        if not riga or riga.startswith("#"):
            continue
        testa, _, etichetta = riga.partition("|")
        parti = testa.split()
        tipo = parti[0]
        if tipo == "modello":
            modello = parti[1]
        elif tipo == "pagina":
            pagine.append({"misura": (float(parti[1]), float(parti[2])), "testi": [], "campi": []})
        elif tipo == "testo":
            pagine[-1]["testi"].append((float(parti[1]), float(parti[2]), float(parti[3]), etichetta.strip()))
        elif tipo == "campo":
            # a box of the template's own, not of a column: name left top width height | label
            pagine[-1].setdefault("propri", []).append(
                (parti[1], float(parti[2]), float(parti[3]), float(parti[4]), float(parti[5]), etichetta.strip()))
        else:
            sys.exit(f"{sorgente.name}:{numero}: riga non riconosciuta")
    if not modello or not pagine:
        sys.exit(f"{sorgente.name}: modello o pagina mancante")
    per_pagina = caselle(modello)
    for numero, pagina in enumerate(pagine, 1):
        pagina["campi"] = sorted(per_pagina.pop(numero, []) + pagina.pop("propri", []), key=lambda b: (b[2], b[1]))
    if per_pagina:
        sys.exit(f"{sorgente.name}: caselle su pagine che il modello non ha: {sorted(per_pagina)}")
    return modello, pagine


def n(v):
    t = f"{v:.2f}".rstrip("0").rstrip(".")
    return t if t != "-0" else "0"


def stringa(testo):
    b = testo.encode("cp1252")
    out = bytearray(b"(")
    for c in b:
        if c in b"()\\":
            out += b"\\" + bytes([c])
        elif c < 32 or c > 126:
            out += b"\\%03o" % c
        else:
            out.append(c)
    return bytes(out + b")")


def pdf(pagine):
    oggetti = []  # bodies, object number = index + 1

    def nuovo(corpo=b""):
        oggetti.append(corpo)
        return len(oggetti)

    catalogo, albero, font, acroform = nuovo(), nuovo(), nuovo(), nuovo()
    oggetti[font - 1] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    figli, campi = [], []
    for pagina in pagine:
        larghezza, altezza = pagina["misura"]
        comandi = []
        for x, y, dim, testo in pagina["testi"]:
            comandi.append(b"BT /Helv %s Tf %s %s Td %s Tj ET" % (n(dim).encode(), n(x).encode(), n(altezza - y - dim).encode(), stringa(testo)))
        for nome, l, t, w, h, etichetta in pagina["campi"]:
            comandi.append(b"0.55 G 0.5 w %s %s %s %s re S" % tuple(n(v).encode() for v in (l, altezza - t - h, w, h)))
            comandi.append(b"BT /Helv 6 Tf 0.3 g %s %s Td %s Tj ET" % (n(l).encode(), n(altezza - t + 2).encode(), stringa(etichetta)))
        flusso = b"\n".join(comandi)
        contenuto = nuovo(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(flusso), flusso))
        numeroPagina = nuovo()
        annotazioni = []
        for nome, l, t, w, h, _ in pagina["campi"]:
            rett = " ".join(n(v) for v in (l, altezza - t - h, l + w, altezza - t))
            campo = nuovo(b"<< /Type /Annot /Subtype /Widget /FT /Tx /T %s /Rect [%s] /F 4 /P %d 0 R /DA (/Helv 0 Tf 0 g) >>"
                          % (stringa(nome), rett.encode(), numeroPagina))
            annotazioni.append(campo)
            campi.append(campo)
        oggetti[numeroPagina - 1] = (
            b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %s %s] /Resources << /Font << /Helv %d 0 R >> >> /Contents %d 0 R /Annots [%s] >>"
            % (albero, n(larghezza).encode(), n(altezza).encode(), font, contenuto, b" ".join(b"%d 0 R" % a for a in annotazioni)))
        figli.append(numeroPagina)
    oggetti[albero - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % f for f in figli), len(figli))
    oggetti[acroform - 1] = b"<< /Fields [%s] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv %d 0 R >> >> >>" % (
        b" ".join(b"%d 0 R" % c for c in campi), font)
    oggetti[catalogo - 1] = b"<< /Type /Catalog /Pages %d 0 R /AcroForm %d 0 R >>" % (albero, acroform)
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    posizioni = []
    for i, corpo in enumerate(oggetti, 1):
        posizioni.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (i, corpo)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(oggetti) + 1)
    for p in posizioni:
        out += b"%010d 00000 n \n" % p
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(oggetti) + 1, catalogo, xref)
    return bytes(out)


def mappa(pagine):
    righe = []
    for i, pagina in enumerate(pagine, 1):
        righe.append(f"[Pagina{i}]")
        for nome, l, t, w, h, _ in pagina["campi"]:
            righe.append(f"{nome}=" + "".join(n(v).replace(".", ",") + ";" for v in (l, t, w, h)))
        righe.append("")
    return "\r\n".join(righe).encode("utf-8")


def main():
    verifica = "--verifica" in sys.argv
    diversi = []
    for sorgente in sorted(QUI.glob("*.txt")):
        modello, pagine = leggi(sorgente)
        for estensione, dati in ((".pdf", pdf(pagine)), (".ini", mappa(pagine))):
            file = DATI / (modello + estensione)
            if verifica:
                if not file.exists() or file.read_bytes() != dati:
                    diversi.append(file.name)
            else:
                file.write_bytes(dati)
    if diversi:
        sys.exit("Da rigenerare con tools/modelli/genera.py: " + ", ".join(diversi))


if __name__ == "__main__":
    main()
