#!/usr/bin/env python3
"""Genera le mappe dei campi del file telematico (".DEF") in data/ da mappe/*.txt.

Una mappa sorgente nomina le colonne per nome; qui diventano la posizione della colonna nella riga
della tabella ("select *"), come le legge il programma. Cosi' una colonna aggiunta o spostata nella
definizione sposta la mappa con se', e una colonna sparita ferma la generazione.

Sorgente: sezione [mappa] con "file" (il .DEF scritto in data/), "tabella" (la sorgente in
tabelle/ senza .txt) e facoltativo "righe = si" (mappa di un solo rigo, numerato quando le righe
vengono scritte); sezione [campi] con righe "CODICE colonna formato [parametri...]" (formato "-"
per il formato vuoto).
Uso: python3 tools/definizioni/mappe.py [--verifica]
"""
import os
import sys

import genera

SORGENTI = os.path.join(genera.QUI, "mappe")
DATA = os.path.join(genera.RADICE, "data")


def leggi_mappa(percorso):
    meta, campi, sezione = {}, [], None
    with open(percorso, encoding="utf-8") as f:
        for n, riga in enumerate(f, 1):
            testo = riga.split(";")[0].strip()
            if not testo:
                continue
            if testo in ("[mappa]", "[campi]"):
                sezione = testo
            elif sezione == "[mappa]":
                k, v = testo.split("=", 1)
                meta[k.strip()] = v.strip()
            elif sezione == "[campi]":
                parti = testo.split()
                if len(parti) < 3 or len(parti[0]) != 8:
                    raise genera.ErroreSorgente("%s:%d: atteso CODICE colonna formato" % (percorso, n))
                campi.append((n, parti))
            else:
                raise genera.ErroreSorgente("%s:%d: riga fuori sezione" % (percorso, n))
    return meta, campi


def testo_def(percorso):
    meta, campi = leggi_mappa(percorso)
    tabella = genera.Tabella(os.path.join(genera.QUI, "tabelle", meta["tabella"] + ".txt"))
    posizioni = {c.nome: i for i, c in enumerate(tabella.colonne_complete(), 1)}
    codici, righe = set(), []
    for n, (codice, colonna, formato, *parametri) in campi:
        if colonna not in posizioni:
            raise genera.ErroreSorgente("%s:%d: colonna %s assente in %s" % (percorso, n, colonna, meta["tabella"]))
        if codice in codici:
            raise genera.ErroreSorgente("%s:%d: codice ripetuto %s" % (percorso, n, codice))
        codici.add(codice)
        formato = "" if formato == "-" else formato
        righe.append("|".join([codice, str(posizioni[colonna]), formato] + parametri) + "|")
    return meta["file"], "\r\n".join(righe) + "\r\n"


def main():
    verifica = "--verifica" in sys.argv[1:]
    problemi = []
    try:
        for nome in sorted(os.listdir(SORGENTI)):
            if not nome.endswith(".txt"):
                continue
            file, testo = testo_def(os.path.join(SORGENTI, nome))
            destinazione = os.path.join(DATA, file)
            if verifica:
                try:
                    with open(destinazione, encoding="ascii", newline="") as f:
                        attuale = f.read()
                except OSError:
                    attuale = None
                if attuale != testo:
                    problemi.append("%s non corrisponde a mappe/%s: rigenerare con mappe.py" % (file, nome))
            else:
                genera.scrivi(destinazione, testo)
    except genera.ErroreSorgente as e:
        sys.exit("errore: %s" % e)
    if problemi:
        sys.exit("\n".join(problemi))


if __name__ == "__main__":
    main()
