#!/usr/bin/env python3
"""Genera le definizioni delle tabelle (.inf/.res), le maschere dei quadri e l'albero dei quadri
(.MSK) in data/.

Sorgente: un file per tabella in tabelle/ (formato descritto in README.md) e edizioni.txt,
che elenca i file ".inf" con le loro tabelle, un file per maschera in maschere/ (maschere.py) e
albero.txt per l'albero dei quadri.
Uso: python3 tools/definizioni/genera.py [cartella di destinazione, default data/]
"""
import copy
import os
import re
import sys

import maschere

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))

TIPI = "ANS$DME"
INPUT_AMMESSI = set(range(0, 17)) | {19, 20, 23, 24, 25, 26, 50, 60, 65, 66} | set(range(100, 123))
PAROLE_SQL = {"at", "is", "check"}
NOME_VALIDO = re.compile(r"^[0-9_a-z]+$")


class ErroreSorgente(Exception):
    pass


def espandi_id(testo):
    """"118,119,120-143,8143-8177/2" -> lista di interi nell'ordine scritto."""
    ids = []
    for parte in testo.split(","):
        parte = parte.strip()
        if not parte:
            continue
        passo = 1
        if "/" in parte:
            parte, p = parte.split("/")
            passo = int(p)
        if "-" in parte:
            a, b = parte.split("-")
            ids.extend(range(int(a), int(b) + 1, passo))
        else:
            ids.append(int(parte))
    return ids


class Colonna:
    def __init__(self, nome, tipo, lung, tinput, idmask, descr):
        self.nome, self.tipo, self.lung = nome, tipo, lung
        self.tinput, self.idmask, self.descr = tinput, idmask, descr


class Tabella:
    def __init__(self, percorso):
        self.percorso = percorso
        self.meta = {}
        self.colonne = []
        self.leggi()

    def errore(self, riga, msg):
        raise ErroreSorgente("%s:%d: %s" % (self.percorso, riga, msg))

    def aggiungi(self, riga, nome, tipo, lung, tinput, idmask, descr):
        tipo = tipo.upper()
        if tipo not in TIPI:
            self.errore(riga, "tipo non valido: " + tipo)
        if tipo not in "AM":
            lung = 0
        self.colonne.append(Colonna(nome, tipo, int(lung), int(tinput), int(idmask), descr))

    def leggi(self):
        sezione = None
        with open(self.percorso, encoding="utf-8") as f:
            for n, riga in enumerate(f, 1):
                testo = riga.rstrip("\n")
                if not testo.strip() or testo.lstrip().startswith(";"):
                    continue
                if testo.strip() in ("[tabella]", "[colonne]"):
                    sezione = testo.strip()
                    continue
                if sezione == "[tabella]":
                    if "=" not in testo:
                        self.errore(n, "atteso chiave = valore")
                    k, v = testo.split("=", 1)
                    self.meta[k.strip()] = v.strip()
                    continue
                if sezione != "[colonne]":
                    self.errore(n, "riga fuori sezione")
                descr = ""
                if "|" in testo:
                    testo, descr = testo.split("|", 1)
                    descr = descr.strip()
                parti = testo.split()
                if parti[0] == "@ids":
                    # @ids PREFISSO TIPO LUNG INPUT elenco-id
                    if len(parti) != 6:
                        self.errore(n, "@ids vuole: prefisso tipo lung input elenco")
                    _, pref, tipo, lung, tinput, elenco = parti
                    for i in espandi_id(elenco):
                        self.aggiungi(n, "%s%d" % (pref, i), tipo, lung, tinput, i,
                                      descr.replace("{id}", str(i)))
                elif parti[0] == "@coppie":
                    # @coppie NOMECODICE NOMEIMPORTO da-a id-iniziale: coppie codice (A 3, lista) e
                    # importo (N) con id consecutivi; {n} nei nomi e' il numero della coppia, {id} l'id
                    if len(parti) != 5:
                        self.errore(n, "@coppie vuole: nome-codice nome-importo da-a id")
                    ncod, nimp, intervallo, inizio = parti[1:5]
                    a, b = (int(x) for x in intervallo.split("-"))
                    for k in range(a, b + 1):
                        idc = int(inizio) + 2 * (k - a)
                        for nome, tipo, lung, tinput, idm, cosa in ((ncod, "A", 3, 23, idc, "codice"),
                                                                     (nimp, "N", 0, 5, idc + 1, "importo")):
                            self.aggiungi(n, nome.replace("{n}", str(k)).replace("{id}", str(idm)),
                                          tipo, lung, tinput, idm,
                                          descr.replace("{n}", str(k)) + ": " + cosa)
                elif parti[0] == "@nomi":
                    # @nomi MODELLO TIPO LUNG INPUT primo-ultimo [id-iniziale]: nomi da modello con {n}
                    if len(parti) not in (6, 7):
                        self.errore(n, "@nomi vuole: modello tipo lung input da-a [id]")
                    modello, tipo, lung, tinput, intervallo = parti[1:6]
                    a, b = (int(x) for x in intervallo.split("-"))
                    idm = int(parti[6]) if len(parti) == 7 else 0
                    for k in range(a, b + 1):
                        self.aggiungi(n, modello.replace("{n}", str(k)), tipo, lung, tinput,
                                      idm + (k - a) if idm else 0, descr.replace("{n}", str(k)))
                else:
                    if len(parti) != 5:
                        self.errore(n, "colonna: nome tipo lung input idmask | descrizione")
                    self.aggiungi(n, *parti, descr)

    def variante(self, nome):
        """La stessa tabella con "{v}" di file e tabella sostituito da nome (tabelle annuali dell'archivio F24)."""
        if "{v}" not in self.meta["file"] or "{v}" not in self.meta["tabella"]:
            raise ErroreSorgente("%s: variante %s senza {v} in file e tabella" % (self.percorso, nome))
        copia = copy.copy(self)
        copia.meta = {k: v.replace("{v}", nome) for k, v in self.meta.items()}
        copia.verifica()
        return copia

    def colonne_complete(self):
        chiave = [Colonna("key1", "A", int(self.meta.get("lenkey1", "20")), 0, 0,
                          self.meta.get("descrkey1", "Codice fiscale"))]
        if self.meta.get("elementi", "no") == "si":
            chiave.append(Colonna("key2", "S", 0, 0, 0, "Numero elemento"))
        coda = []
        if self.meta.get("stato", "si") == "si":
            coda = [Colonna("newstatus", "A", 5, 0, 0, "Stato della riga"),
                    Colonna("ultmoddate", "A", 12, 0, 0, "Ultima modifica"),
                    Colonna("username", "A", 50, 0, 0, "Utente")]
        return chiave + self.colonne + coda

    def verifica(self):
        visti, idvisti = set(), {}
        for c in self.colonne_complete():
            if c.nome in visti:
                raise ErroreSorgente("%s: colonna ripetuta %s" % (self.percorso, c.nome))
            visti.add(c.nome)
            if not NOME_VALIDO.match(c.nome) or c.nome in PAROLE_SQL:
                raise ErroreSorgente("%s: nome di colonna non valido %s" % (self.percorso, c.nome))
            if c.tinput not in INPUT_AMMESSI:
                raise ErroreSorgente("%s: TipoInput non ammesso %d (%s)" % (self.percorso, c.tinput, c.nome))
            if c.tipo == "A" and c.lung < 1:
                raise ErroreSorgente("%s: lunghezza mancante %s" % (self.percorso, c.nome))
            if c.idmask:
                if c.idmask in idvisti:
                    raise ErroreSorgente("%s: IdMask %d ripetuta (%s, %s)"
                                         % (self.percorso, c.idmask, idvisti[c.idmask], c.nome))
                idvisti[c.idmask] = c.nome
        nome = self.meta["tabella"]
        if "{v}" in nome:
            return  # modello delle varianti: il nome si controlla su ciascuna
        if len(nome) > 28 or nome[0].isdigit() or "-" in nome or nome != nome.lower():
            raise ErroreSorgente("%s: nome tabella non valido %s" % (self.percorso, nome))

    def testo_res(self):
        righe = ["[globale]", "FileDBF=" + self.meta["tabella"]]
        if "titolo" in self.meta:
            righe.append("Titolo=" + self.meta["titolo"])
        if "index" in self.meta:
            righe.append("Index=" + self.meta["index"])
        if "maschera" in self.meta:
            righe.append("FileMSK=" + self.meta["maschera"])
        for pos, c in enumerate(self.colonne_complete(), 1):
            righe += ["", "[%s]" % c.nome, "Posizione=%d" % pos, "TipoCampo=" + c.tipo]
            if c.tipo in "AM":
                righe.append("LenCampo=%d" % c.lung)
            if c.tinput:
                righe.append("TipoInput=%d" % c.tinput)
            if c.idmask:
                righe.append("IdMask=%d" % c.idmask)
            if c.descr:
                righe.append("Descrizione=" + c.descr)
        return "\r\n".join(righe) + "\r\n"

    def testo_trc(self):
        """Mappa del riporto dall'anno precedente: ogni colonna nella stessa posizione ("n>n"),
        tranne le colonne di stato (le copia il riporto stesso) e quelle di trc_escludi."""
        escluse = {"newstatus", "ultmoddate", "username"} | set(self.meta.get("trc_escludi", "").split())
        righe = ["%d>%d" % (pos, pos) for pos, c in enumerate(self.colonne_complete(), 1) if c.nome not in escluse]
        return "\r\n".join(righe) + "\r\n"


def leggi_edizioni():
    """edizioni.txt: righe "INF nome-file" seguite da righe "IdRes tabella-sorgente [variante]"."""
    edizioni, corrente = [], None
    with open(os.path.join(QUI, "edizioni.txt"), encoding="utf-8") as f:
        for riga in f:
            riga = riga.split(";")[0].strip()
            if not riga:
                continue
            parti = riga.split()
            if parti[0] == "INF":
                corrente = (parti[1], [])
                edizioni.append(corrente)
            elif parti[0] == "RES":
                corrente = (None, [])
                edizioni.append(corrente)
            else:
                corrente[1].append((int(parti[0]), parti[1], parti[2] if len(parti) > 2 else None))
    return edizioni


def testo_albero():
    """albero.txt: "# Intestazione" apre un gruppo, poi righe "Nome|Descrizione|Value|IdRes"."""
    righe, n = [], 0
    with open(os.path.join(QUI, "albero.txt"), encoding="utf-8") as f:
        for riga in f:
            riga = riga.rstrip("\n")
            if not riga.strip() or riga.startswith(";"):
                continue
            if riga.startswith("# "):
                if righe:
                    righe.append("")
                righe.append("[%s]" % riga[2:].strip())
                n = 0
                continue
            nome, descr, valore, idres = (x.strip() for x in riga.split("|"))
            n += 1
            righe += ["Name%d=%s" % (n, nome), "Descr%d=%s" % (n, descr),
                      "Value%d=%s" % (n, valore), "IdRes%d=%s" % (n, idres)]
    return "\r\n".join(righe) + "\r\n"


def scrivi(percorso, testo):
    # testo UTF-8: il file store lo legge come tale, così le lettere accentate restano tali
    with open(percorso, "w", encoding="utf-8", newline="") as f:
        f.write(testo)


def genera(dest):
    os.makedirs(dest, exist_ok=True)
    tabelle = {}
    for nome in sorted(os.listdir(os.path.join(QUI, "tabelle"))):
        if nome.endswith(".txt"):
            t = Tabella(os.path.join(QUI, "tabelle", nome))
            t.verifica()
            tabelle[nome[:-4]] = t
    # le maschere prima delle tabelle: ognuna da' il suo FileMSK alla tabella che edita
    definizioni_maschere = maschere.leggi(os.path.join(QUI, "maschere"), tabelle)
    scritti = set()
    for inf, voci in leggi_edizioni():
        righe = []
        for idres, sorgente, variante in voci:
            if sorgente not in tabelle:
                raise ErroreSorgente("edizioni.txt: tabella sconosciuta " + sorgente)
            t = tabelle[sorgente].variante(variante) if variante else tabelle[sorgente]
            if inf:
                righe += ["[%d]" % idres, "FileRes=" + t.meta["file"], ""]
            if t.meta["file"] not in scritti:
                scrivi(os.path.join(dest, t.meta["file"]), t.testo_res())
                scritti.add(t.meta["file"])
                if "trc" in t.meta:
                    scrivi(os.path.join(dest, t.meta["trc"]), t.testo_trc())
        if inf:
            scrivi(os.path.join(dest, inf), "\r\n".join(righe))
    scrivi(os.path.join(dest, "KQW-2025-SQ.MSK"), testo_albero())
    for m in definizioni_maschere:
        scrivi(os.path.join(dest, m.meta["file"]), m.testo())
    return tabelle


if __name__ == "__main__":
    destinazione = sys.argv[1] if len(sys.argv) > 1 else os.path.join(RADICE, "data")
    try:
        genera(destinazione)
    except (ErroreSorgente, maschere.ErroreMaschera) as e:
        sys.exit("errore: %s" % e)
