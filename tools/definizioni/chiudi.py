#!/usr/bin/env python3
"""Chiude l'edizione: le tabelle dei quadri che il riporto copia, come questa edizione le rilascia,
diventano le tabelle dell'anno precedente della prossima (precedente/, nel formato di tabelle/).

Per ogni quadro con la mappa del riporto (trc) scrive precedente/<file della tabella>.txt: il nome del
file e della tabella, il titolo, le chiavi e le colonne del quadro di quest'anno, con `riporto` che
nomina il quadro e in `non_riportate` le sue colonne `mai_riportate`; toglie le tabelle dell'edizione
di prima e scrive in precedente/edizione.txt l'anno dell'edizione chiusa. Poi si porta avanti
edizione.txt di un anno e si rigenera (README.md).
Uso: python3 tools/definizioni/chiudi.py
"""
import os
import sys
import tempfile

import edizione
import genera
import riporto

# Le chiavi di una tabella che il riporto e il caricatore leggono, copiate dal quadro.
CHIAVI_COPIATE = ("file", "tabella", "titolo", "lenkey1", "descrkey1", "elementi", "stato", "index")


def tabella_res(t):
    """Il ".res" di una tabella senza cio' che e' della sua maschera e dei suoi elenchi."""
    return [r for r in t.testo_res().split("\r\n") if not r.startswith(("FileMSK=", "ViewLista"))]


def testo_precedente(nome_quadro, quadro):
    righe = ["; La tabella come l'ha rilasciata l'edizione %s (scritta da chiudi.py): non segue le sorgenti"
             % edizione.ANNO,
             "; dell'edizione. La mappa del riporto va per nome di colonna.",
             "[tabella]"]
    righe += ["%s = %s" % (k, quadro.meta[k]) for k in CHIAVI_COPIATE if k in quadro.meta]
    righe.append("riporto = " + nome_quadro)
    if quadro.meta.get("mai_riportate"):
        # cio' che il quadro non riporta mai resta fuori anche dal riporto dell'edizione dopo
        righe += ["; le colonne che il quadro non riporta mai (mai_riportate)",
                  "non_riportate = " + " ".join(quadro.meta["mai_riportate"].split())]
    righe.append("[colonne]")
    for c in quadro.colonne:
        righe.append("%s %s %d %d %d | %s" % (c.nome, c.tipo, c.lung, c.tinput, c.idmask, c.descr))
    return "\n".join(righe) + "\n"


def chiudi(cartella=os.path.join(genera.QUI, "precedente")):
    _, quadri = genera.leggi_sorgenti()
    scritti = []
    for nome, q in sorted(quadri.items()):
        if "trc" not in q.meta:
            continue
        file = os.path.splitext(q.meta["file"])[0] + ".txt"
        testo = testo_precedente(nome, q)
        # cio' che si scrive si rilegge come le sorgenti: la tabella e' quella del quadro
        with tempfile.TemporaryDirectory() as prova:
            with open(os.path.join(prova, file), "w", encoding="utf-8") as f:
                f.write(testo)
            t = genera.Tabella(os.path.join(prova, file))
            t.verifica()
            if tabella_res(t) != tabella_res(q):
                raise genera.ErroreSorgente("%s: la tabella scritta non e' quella del quadro %s" % (file, nome))
        scritti.append((file, testo))
    for vecchio in os.listdir(cartella):
        if vecchio.endswith(".txt"):
            os.remove(os.path.join(cartella, vecchio))
    for file, testo in scritti:
        with open(os.path.join(cartella, file), "w", encoding="utf-8") as f:
            f.write(testo)
    with open(os.path.join(cartella, riporto.SEGNO_EDIZIONE), "w", encoding="utf-8") as f:
        f.write("; Le tabelle di questa cartella sono quelle che ha rilasciato l'edizione di questo anno "
                "(scritto da chiudi.py).\nanno = %s\n" % edizione.ANNO)
    return [f for f, _ in scritti]


if __name__ == "__main__":
    try:
        for f in chiudi():
            print("precedente/" + f)
    except (genera.ErroreSorgente, riporto.ErroreRiporto) as e:
        sys.exit("errore: %s" % e)
