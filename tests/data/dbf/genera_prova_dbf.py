#!/usr/bin/env python3
"""Writes prova.dbf, a small dBase III file made byte by byte with Python's struct module, so that
the dBase reader's tests read a file no library of ours wrote. Texts are in Windows-1252.

Run once from this folder: python3 genera_prova_dbf.py
"""
import struct

# name, type, width, decimals
CAMPI = [
    ("KEY1", b"C", 16, 0),
    ("NOME", b"C", 30, 0),
    ("NASCITA", b"D", 8, 0),
    ("NOTE", b"M", 10, 0),
    ("ATTIVO", b"L", 1, 0),
    ("GIORNI", b"N", 4, 0),
    ("QUOTA", b"N", 5, 2),
    ("REDDITO", b"N", 12, 2),
    ("RATA", b"F", 7, 0),
]

# deleted flag, values as texts (numbers right-aligned by the writer)
RIGHE = [
    (False, ["RSSMRA80A01H501U", "Società Forlì & C. – è", "19800101", "         1", "T", "365", "50.00", "1234567.89", "12"]),
    (True, ["CANCELLATO000000", "Riga cancellata", "20000101", "", "F", "1", "1.00", "1.00", "1"]),
    (False, ["", "Senza codice", "20000101", "", "F", "1", "1.00", "1.00", "1"]),
    (False, ["VRDLGU70B02F205X", "Verdi Luigi", "        ", "", "?", "", "", "-0.50", ""]),
    (False, ["BNCNNA75C43L219K", "Bianchi Anna", "20250231", "", "N", "9999", "99.99", "99999999.99", "1234567"]),
]


def campo(valore, tipo, larghezza):
    dati = valore.encode("cp1252")
    if tipo in (b"N", b"F"):
        return dati.rjust(larghezza, b" ")
    return dati.ljust(larghezza, b" ")[:larghezza]


def main():
    lunghezza_record = 1 + sum(c[2] for c in CAMPI)
    lunghezza_testata = 32 + 32 * len(CAMPI) + 1
    out = bytearray()
    # version 3 with a memo file, date of last update 2025-01-01, records, header and record length;
    # language driver 0x57 (Windows ANSI).
    out += struct.pack("<BBBBIHH", 0x83, 125, 1, 1, len(RIGHE), lunghezza_testata, lunghezza_record)
    out += bytes(17) + bytes([0x57]) + bytes(2)
    for nome, tipo, larghezza, decimali in CAMPI:
        out += nome.encode("ascii").ljust(11, b"\0") + tipo + bytes(4) + struct.pack("BB", larghezza, decimali) + bytes(14)
    out += b"\r"
    for cancellata, valori in RIGHE:
        out += b"*" if cancellata else b" "
        for (nome, tipo, larghezza, decimali), valore in zip(CAMPI, valori):
            out += campo(valore, tipo, larghezza)
    out += b"\x1a"
    with open("prova.dbf", "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
