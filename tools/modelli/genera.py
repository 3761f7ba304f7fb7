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


def pdf(pagine, numerati=False):
    """numerati: the form fields of pages after the first take "_p<n>" (a box repeated on every page)."""
    oggetti = []  # bodies, object number = index + 1

    def nuovo(corpo=b""):
        oggetti.append(corpo)
        return len(oggetti)

    catalogo, albero, font, acroform = nuovo(), nuovo(), nuovo(), nuovo()
    oggetti[font - 1] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    figli, campi = [], []
    for indice, pagina in enumerate(pagine, 1):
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
                          % (stringa(nome + (f"_p{indice}" if numerati and indice > 1 else "")), rett.encode(), numeroPagina))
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


NUMERI = {"NU", "NP", "N", "$", "PC", "Q", "QU", "VP", "VN", "NV", "O", "FZ"} | {"N%d" % i for i in range(1, 12)}


def tipo_campo(formato):
    """The print format of a telematic format: 0 number, 4 check box, 5 date, 1 text."""
    if formato in NUMERI:
        return 0
    if formato == "CB":
        return 4
    if formato in ("D", "DT"):
        return 5
    return 1


def leggi_quadri():
    """The sections of quadri/quadri.txt: code, layout, template, title, codes and record-B boxes."""
    sorgente = QUI / "quadri" / "quadri.txt"
    quadri = []
    for numero, riga in enumerate(sorgente.read_text(encoding="utf-8").splitlines(), 1):
        riga = riga.strip()
        if not riga or riga.startswith("#"):
            continue
        testa, _, titolo = riga.partition("|")
        parti = testa.split()
        tipo = parti[0]
        if tipo == "quadro":
            quadri.append({"codice": parti[1], "layout": parti[2], "template": parti[3], "titolo": titolo.strip(),
                           "codici": [], "posizioni": [], "calcoli": []})
            continue
        if not quadri:
            sys.exit(f"quadri.txt:{numero}: riga prima del primo quadro")
        q = quadri[-1]
        if tipo == "mappa":
            for linea in (DATI / parti[1]).read_text(encoding="ascii").splitlines():
                campi = linea.split("|")
                if len(campi) >= 3 and campi[0].strip():
                    q["codici"].append((campi[0], campi[2].strip()))
        elif tipo == "righe":
            for rigo in range(int(parti[2]), int(parti[3]) + 1):
                for colonna in parti[4:]:
                    c, _, formato = colonna.partition(":")
                    q["codici"].append((f"{parti[1]}{rigo:03d}{c}", formato))
        elif tipo == "codice":
            q["codici"].append((parti[1], parti[2] if len(parti) > 2 else ""))
        elif tipo == "posizione":
            q["posizioni"].append((parti[1], int(parti[2]), int(parti[3]), int(parti[4])))
        elif tipo == "calcolo":
            q["calcoli"].append((parti[1], parti[2]))
        else:
            sys.exit(f"quadri.txt:{numero}: riga non riconosciuta")
    for q in quadri:
        visti = set()
        for codice, _ in q["codici"]:
            if len(codice) != 8 or codice in visti:
                sys.exit(f"quadri.txt: codice {codice!r} del quadro {q['codice']} non valido o ripetuto")
            visti.add(codice)
        q["codici"].sort()
    return quadri


def pagine_quadro(q):
    """The stand-in pages of a section: its title, the tax code and module boxes, one labelled box per code."""
    colonne, larghezza, altezza, passo, primo, ultimo = (40, 170, 300, 430), 125, 16, 27, 100, 800
    per_pagina = len(colonne) * ((ultimo - primo) // passo + 1)
    codici = q["codici"]
    pagine = []
    for inizio in range(0, max(len(codici), 1), per_pagina):
        gruppo = codici[inizio:inizio + per_pagina]
        numero = len(pagine) + 1
        testi = [(40, 34, 12, q["titolo"]),
                 (40, 52, 7, "Modello sostitutivo: un riquadro per ogni campo trasmesso, con il suo codice"
                  + (f" - pagina {numero}" if len(codici) > per_pagina else ""))]
        campi = [("CF", 330, 34, 150, altezza, "Codice fiscale"), ("NMOD", 495, 34, 60, altezza, "Mod. N.")]
        for i, (codice, _) in enumerate(gruppo):
            riga, colonna = divmod(i, len(colonne))
            campi.append((codice, colonne[colonna], primo + riga * passo, larghezza, altezza, codice))
        pagine.append({"misura": (595.0, 842.0), "testi": testi, "campi": campi})
    return pagine


def layout_dpd(q):
    """The layout of a section: the computed boxes, then record B's boxes, then one entry per code."""
    righe = []

    def voce(nome, **chiavi):
        righe.append(f"[{nome}]")
        righe.extend(f"{k}={v}" for k, v in chiavi.items())
        righe.append("")

    if q["template"] == "=":
        for nome, casella in q["calcoli"]:
            voce(nome, **{"Tipo Record": 2, "Nome Campo PDF": casella, "Tipo Campo": 1, "Test": "N"})
    else:
        voce("CF", **{"Tipo Record": 2, "Nome Campo PDF": "CF", "Tipo Campo": 1, "Test": "N"})
        voce("NMOD", **{"Tipo Record": 2, "Nome Campo PDF": "NMOD", "Tipo Campo": 1, "Test": "N"})
    for casella, inizio, lunghezza, tipo in q["posizioni"]:
        voce(casella, **{"Tipo Record": 1, "Pos Tipo": "B", "Pos Start": inizio, "Pos Len": lunghezza,
                         "Tipo Campo": tipo, "Nome Campo PDF": casella})
    for codice, formato in q["codici"]:
        voce(codice, **{"Tipo Record": 0, "Pos Tipo": "C", "Tipo Campo": tipo_campo(formato), "Nome Campo PDF": codice})
    return "\r\n".join(righe).encode("utf-8")


def file_quadri():
    """Every file the sections' print needs: (name in data/, bytes)."""
    for q in leggi_quadri():
        yield q["layout"].lower() + ".dpd", layout_dpd(q)
        if q["template"] != "=":
            pagine = pagine_quadro(q)
            yield q["template"].lower() + ".pdf", pdf(pagine, numerati=True)
            yield q["template"].lower() + ".ini", mappa(pagine)


def main():
    verifica = "--verifica" in sys.argv
    diversi = []
    generati = []
    for sorgente in sorted(QUI.glob("*.txt")):
        modello, pagine = leggi(sorgente)
        generati += [(modello + ".pdf", pdf(pagine)), (modello + ".ini", mappa(pagine))]
    generati += list(file_quadri())
    for nome, dati in generati:
        file = DATI / nome
        if verifica:
            if not file.exists() or file.read_bytes() != dati:
                diversi.append(file.name)
        else:
            file.write_bytes(dati)
    if diversi:
        sys.exit("Da rigenerare con tools/modelli/genera.py: " + ", ".join(diversi))


if __name__ == "__main__":
    main()
