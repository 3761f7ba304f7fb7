#!/usr/bin/env python3
"""Genera da questa cartella le definizioni di data/ e i campi dei quadri per il programma.

Sorgente (formato in README.md):
- quadri/*.txt: un file per quadro della dichiarazione, con la sua tabella (colonne con IdMask, tipo
  input, nome C++, codice e formato del telematico, casella di stampa), i dati del quadro per la
  tabella dei quadri del programma e, quando c'e', la sua maschera;
- tabelle/*.txt: le tabelle che non sono quadri;
- edizioni.txt: i file ".inf" con le tabelle che non sono quadri (i quadri vi entrano da soli);
- maschere/*.txt: le maschere che non sono di un quadro (anagrafica centrale);
- albero.txt: l'albero dei quadri.
Scrive in data/ gli .inf, i .res, i .TRC, le .MSK, le mappe .DEF e l'albero; in src/sections/core/campi/
un header per quadro con i suoi campi come handle tipizzati e la tabella dei quadri (campi.py); in
src/app/core/servizi/registroquadri.h/.cpp il registro dei quadri: menu, telematico, stampa, spunte (registro.py).
Uso: python3 tools/definizioni/genera.py [cartella di destinazione dei dati, default data/]
"""
import copy
import os
import re
import sys

import campi
import catalogo
import edizione
import mappe
import maschere
import registro
import riporto

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))
CARTELLA_CAMPI = os.path.join(RADICE, "src", "sections", "core", "campi")
HEADER_REGISTRO = os.path.join(RADICE, *registro.PERCORSO_HEADER)
# I file di data/ che vengono da qui: ogni altro file con queste estensioni e' di un'edizione di prima.
ESTENSIONI_GENERATE = (".inf", ".res", ".msk", ".trc", ".def")

TIPI = "ANS$DME"
INPUT_AMMESSI = set(range(0, 17)) | {19, 20, 23, 24, 25, 26, 50, 60, 65, 66} | set(range(100, 123))
PAROLE_SQL = {"at", "is", "check"}
NOME_VALIDO = re.compile(r"^[0-9_a-z]+$")
# Nome C++ di una colonna: maiuscola iniziale, lettere e cifre ({n} e {id} nelle macro).
NOME_CPP = re.compile(r"^[A-Z][A-Za-z0-9]*$")
CODICE_TELEMATICO = re.compile(r"^[A-Z]{2}\d{3}[0-9A-Z]{3}$")
# Chiavi della sezione [quadro] oltre a quelle della tabella.
CHIAVI_QUADRO = {"numero", "nome", "sigla", "versione", "dipendenze", "istruzioni", "ricalcolo", "calcolato", "precondizione",
                 "maschera", "mappa", "mappa_righe", "modello", "non_trasmesse", "nascosti",
                 # colonne che il riporto non copia mai nell'edizione dopo (chiudi.py le segna in precedente/)
                 "mai_riportate"} | registro.CHIAVI
# Perche' una colonna di un quadro non va nel telematico (notel=MOTIVO, o non_trasmesse = MOTIVO per
# ogni colonna del quadro che non dice altro).
MOTIVI_NON_TRASMESSA = {
    "calcolo": "valore di lavoro dei calcoli del programma, non una casella del modello",
    "scelta": "scelta della maschera che guida la compilazione, non una casella del modello",
    "stampa": "testo che si stampa soltanto",
    "scheda": "dato che il telematico prende dalla scheda anagrafica",
    "recordb": "scritto nel record B, per posizione",
    "prospetto": "dato di un prospetto (un calcolo delle istruzioni, le quote dei soci) che il modello non riporta",
    "legame": "colonna che lega la riga a quella di un'altra tabella",
    "edizione": "campo di un'altra edizione del programma, che questa non usa",
    "campo": "il telematico ne scrive i campi uno per uno (tools/modelli/quadri/quadri.txt), non con la mappa",
}
CHIAVI_TABELLA = {"file", "tabella", "titolo", "lenkey1", "descrkey1", "elementi", "stato", "index", "trc", "nome",
                  "numero", "vista", "vista_dettaglio",
                  # le tabelle dell'anno precedente (precedente/, vedi riporto.py)
                  "riporto", "non_riportate", "rinominate"}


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
        self.cpp = None        # nome dell'handle C++
        self.tel = None        # (codice, formato) nella mappa del telematico (il primo, quando sono piu')
        self.caselle = []      # (codice, valore): le caselle CB di una colonna che tiene un codice fra piu'
        self.nontel = None     # perche' la colonna non va nel telematico (MOTIVI_NON_TRASMESSA)
        self.stampa = None     # (pagina, left, top, width, height) nel modello di stampa
        self.etichetta = None  # testo della casella di stampa, quando non e' la descrizione
        self.riga = 0          # riga della sorgente

    def codici(self):
        """(codice, formato, valore) di ogni campo del telematico della colonna; valore e' None per la
        colonna che va in un campo solo, altrimenti il valore della colonna che spunta quella casella."""
        if self.caselle:
            return [(codice, "CB", valore) for codice, valore in self.caselle]
        return [(self.tel[0], self.tel[1], None)] if self.tel else []


class Tabella:
    """Una tabella di tabelle/ o un quadro di quadri/ (sezione [quadro], con la maschera dopo le
    colonne)."""

    def __init__(self, percorso):
        self.percorso = percorso
        self.meta = {}
        self.colonne = []
        self.chiavi = {}           # key1/key2 -> Colonna con gli attributi di @chiave
        self.gruppi = []           # (riga, nome, [colonne])
        self.voci = {}             # nome -> [(codice, testo)] di @voci, nell'ordine scritto
        self.prodotti = {}         # nome -> [(riga, quantita, prodotto, coefficiente)] di @prodotto
        self.righe_maschera = []   # (riga, testo) delle sezioni della maschera
        self.quadro = False
        self.leggi()

    def errore(self, riga, msg):
        raise ErroreSorgente("%s:%d: %s" % (self.percorso, riga, msg))

    def aggiungi(self, riga, nome, tipo, lung, tinput, idmask, descr, attributi=()):
        tipo = tipo.upper()
        if tipo not in TIPI:
            self.errore(riga, "tipo non valido: " + tipo)
        if tipo not in "AM":
            lung = 0
        etichetta = None
        if "|" in descr:
            descr, etichetta = (x.strip() for x in descr.split("|", 1))
        c = Colonna(nome, tipo, int(lung), int(tinput), int(idmask), descr)
        c.etichetta, c.riga = etichetta, riga
        self.attributi(riga, c, attributi)
        self.colonne.append(c)

    def attributi(self, riga, c, attributi):
        """Gli attributi dopo le colonne fisse: il nome C++, tel=CODICE:FORMATO o notel=MOTIVO,
        stampa=[p:]l,t,w,h. Una colonna che tiene uno fra piu' codici (O opzione, R revoca) dove il
        modello ha una casella per codice ne ha una per valore: tel=CODICE:CB=VALORE, ripetuto."""
        for a in attributi:
            if a.startswith("tel="):
                codice, _, formato = a[4:].partition(":")
                formato, uguale, valore = formato.partition("=")
                if not CODICE_TELEMATICO.match(codice):
                    self.errore(riga, "codice telematico non valido: " + codice)
                if uguale and (formato != "CB" or not re.fullmatch(r"[A-Z0-9]+", valore)):
                    self.errore(riga, "solo una casella (CB) prende il valore che la spunta: " + a)
                if c.tel and not (uguale and c.caselle):
                    self.errore(riga, "piu' codici telematici per %s: solo caselle con il valore che le spunta" % c.nome)
                if uguale:
                    if valore in {v for _, v in c.caselle}:
                        self.errore(riga, "due caselle di %s per il valore %s" % (c.nome, valore))
                    c.caselle.append((codice, valore))
                c.tel = c.tel or (codice, formato)
            elif a.startswith("notel="):
                if a[6:] not in MOTIVI_NON_TRASMESSA:
                    self.errore(riga, "motivo sconosciuto: %s (%s)" % (a[6:], ", ".join(sorted(MOTIVI_NON_TRASMESSA))))
                c.nontel = a[6:]
            elif a.startswith("stampa="):
                testo = a[7:]
                pagina = 1
                if ":" in testo:
                    p, testo = testo.split(":", 1)
                    pagina = int(p)
                misure = testo.split(",")
                if len(misure) != 4:
                    self.errore(riga, "stampa vuole left,top,width,height")
                c.stampa = (pagina,) + tuple(float(m) for m in misure)
            elif NOME_CPP.match(a):
                if c.cpp:
                    self.errore(riga, "due nomi C++ per %s" % c.nome)
                c.cpp = a
            else:
                self.errore(riga, "attributo non riconosciuto: " + a)
            if (c.tel or c.nontel or c.stampa) and not self.quadro:
                self.errore(riga, "codici telematici e caselle di stampa solo nei quadri")
            if c.tel and c.nontel:
                self.errore(riga, "una colonna ha il codice telematico o il motivo per cui non lo ha, non tutti e due")
            if c.cpp and "nome" not in self.meta:
                self.errore(riga, "nomi C++ solo nei quadri e nelle tabelle con nome e numero")

    def leggi(self):
        sezione = None
        with open(self.percorso, encoding="utf-8") as f:
            for n, riga in enumerate(f, 1):
                testo = riga.rstrip("\n")
                if sezione == "maschera":
                    self.righe_maschera.append((n, testo))
                    continue
                if not testo.strip() or testo.lstrip().startswith(";"):
                    continue
                pulita = testo.strip()
                if pulita in ("[tabella]", "[quadro]", "[colonne]"):
                    sezione = pulita
                    self.quadro = self.quadro or pulita == "[quadro]"
                    continue
                if pulita.startswith("[") and sezione == "[colonne]" and self.quadro:
                    # la maschera del quadro: le sue sezioni fino in fondo
                    sezione = "maschera"
                    self.righe_maschera.append((n, testo))
                    continue
                if sezione in ("[tabella]", "[quadro]"):
                    if "=" not in testo:
                        self.errore(n, "atteso chiave = valore")
                    k, v = (x.strip() for x in testo.split("=", 1))
                    if k not in CHIAVI_TABELLA and (sezione == "[tabella]" or k not in CHIAVI_QUADRO):
                        self.errore(n, "chiave sconosciuta: " + k)
                    # i nomi che portano l'anno sono composti dall'edizione
                    self.meta[k] = edizione.componi(v)
                    continue
                if sezione != "[colonne]":
                    self.errore(n, "riga fuori sezione")
                self.leggi_colonna(n, testo)

    def leggi_colonna(self, n, testo):
        if testo.split()[0] == "@voci":
            # @voci Nome codice "testo": una voce di un elenco di codici, con il testo esatto fra
            # virgolette (spazi in testa compresi)
            parti = testo.split(None, 3)
            resto = parti[3].strip() if len(parti) == 4 else ""
            if len(parti) != 4 or not NOME_CPP.match(parti[1]) or len(resto) < 2 or resto[0] != '"' or resto[-1] != '"':
                self.errore(n, '@voci vuole: nome codice "testo"')
            voci = self.voci.setdefault(parti[1], [])
            if any(c == parti[2] for c, _ in voci):
                self.errore(n, "codice ripetuto nell'elenco %s: %s" % (parti[1], parti[2]))
            voci.append((parti[2], resto[1:-1]))
            return
        descr = ""
        if "|" in testo:
            testo, descr = testo.split("|", 1)
            descr = descr.strip()
        parti = testo.split()
        if parti[0] == "@ids":
            # @ids PREFISSO TIPO LUNG INPUT elenco-id [Nome{id}]
            if len(parti) not in (6, 7):
                self.errore(n, "@ids vuole: prefisso tipo lung input elenco [nome]")
            _, pref, tipo, lung, tinput, elenco = parti[:6]
            for i in espandi_id(elenco):
                self.aggiungi(n, "%s%d" % (pref, i), tipo, lung, tinput, i, descr.replace("{id}", str(i)),
                              [p.replace("{id}", str(i)) for p in parti[6:]])
        elif parti[0] == "@coppie":
            # @coppie NOMECODICE NOMEIMPORTO da-a id-iniziale [NomeCodice{n} NomeImporto{n}]: coppie
            # codice (A 3, lista) e importo (N) con id consecutivi; {n} e' il numero della coppia
            if len(parti) not in (5, 7):
                self.errore(n, "@coppie vuole: nome-codice nome-importo da-a id [nome-codice nome-importo]")
            ncod, nimp, intervallo, inizio = parti[1:5]
            cpp = parti[5:7] or [None, None]
            a, b = (int(x) for x in intervallo.split("-"))
            for k in range(a, b + 1):
                idc = int(inizio) + 2 * (k - a)
                for nome, tipo, lung, tinput, idm, cosa, c in ((ncod, "A", 3, 23, idc, "codice", cpp[0]),
                                                               (nimp, "N", 0, 5, idc + 1, "importo", cpp[1])):
                    self.aggiungi(n, nome.replace("{n}", str(k)).replace("{id}", str(idm)), tipo, lung, tinput, idm,
                                  descr.replace("{n}", str(k)) + ": " + cosa,
                                  [c.replace("{n}", str(k))] if c else [])
        elif parti[0] == "@nomi":
            # @nomi MODELLO TIPO LUNG INPUT primo-ultimo [id-iniziale] [Nome{n}]: nomi da modello con {n}
            if len(parti) not in (6, 7, 8):
                self.errore(n, "@nomi vuole: modello tipo lung input da-a [id] [nome]")
            modello, tipo, lung, tinput, intervallo = parti[1:6]
            resto = parti[6:]
            idm = int(resto.pop(0)) if resto and resto[0].isdigit() else 0
            a, b = (int(x) for x in intervallo.split("-"))
            for k in range(a, b + 1):
                self.aggiungi(n, modello.replace("{n}", str(k)), tipo, lung, tinput, idm + (k - a) if idm else 0,
                              descr.replace("{n}", str(k)), [p.replace("{n}", str(k)) for p in resto])
        elif parti[0] == "@chiave":
            # @chiave key1|key2 attributi: nome C++ e caselle delle colonne chiave, che non si scrivono
            if len(parti) < 3 or parti[1] not in ("key1", "key2"):
                self.errore(n, "@chiave vuole: key1 o key2 e gli attributi")
            c = Colonna(parti[1], "", 0, 0, 0, "")
            c.etichetta = descr or None
            self.attributi(n, c, parti[2:])
            self.chiavi[parti[1]] = c
        elif parti[0] == "@prodotto":
            # @prodotto Nome quantita prodotto coefficiente: il campo prodotto vale la quantita per il
            # coefficiente (numero esatto con il punto); l'header ne fa una tabella per i cicli
            if len(parti) != 5 or not NOME_CPP.match(parti[1]) or not re.fullmatch(r"\d+(\.\d+)?", parti[4]):
                self.errore(n, "@prodotto vuole: nome quantita prodotto coefficiente")
            self.prodotti.setdefault(parti[1], []).append((n, parti[2], parti[3], parti[4]))
        elif parti[0] == "@gruppo":
            # @gruppo Nome colonna colonna ...: le colonne in un array C++, nell'ordine scritto
            if len(parti) < 3 or not NOME_CPP.match(parti[1]):
                self.errore(n, "@gruppo vuole: nome e colonne")
            self.gruppi.append((n, parti[1], parti[2:]))
        else:
            if len(parti) < 5:
                self.errore(n, "colonna: nome tipo lung input idmask [attributi] | descrizione")
            self.aggiungi(n, *parti[:5], descr, parti[5:])

    def variante(self, nome):
        """La stessa tabella con "{v}" di file e tabella sostituito da nome (tabelle annuali dell'archivio F24).
        Le tabelle dell'anno precedente non sono varianti: hanno le loro sorgenti in precedente/."""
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
        for c in chiave:
            attributi = self.chiavi.get(c.nome)
            if attributi:
                c.cpp, c.tel, c.stampa, c.etichetta = attributi.cpp, attributi.tel, attributi.stampa, attributi.etichetta
        coda = []
        if self.meta.get("stato", "si") == "si":
            coda = [Colonna("newstatus", "A", 5, 0, 0, "Stato della riga"),
                    Colonna("ultmoddate", "A", 12, 0, 0, "Ultima modifica"),
                    Colonna("username", "A", 50, 0, 0, "Utente")]
        return chiave + self.colonne + coda

    def verifica(self):
        visti, idvisti, cppvisti = set(), {}, set()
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
            if c.cpp:
                if c.cpp in cppvisti:
                    raise ErroreSorgente("%s: nome C++ ripetuto %s" % (self.percorso, c.cpp))
                cppvisti.add(c.cpp)
        mai_riportate = self.meta.get("mai_riportate", "").split()
        if mai_riportate and "trc" not in self.meta:
            raise ErroreSorgente("%s: mai_riportate in un quadro senza la mappa trc" % self.percorso)
        for nome in mai_riportate:
            if nome not in visti or nome in riporto.STATO:
                raise ErroreSorgente("%s: mai_riportate nomina una colonna che il quadro non ha: %s" % (self.percorso, nome))
        tipi = {c.nome: c.tipo for c in self.colonne}
        for nome, voci in self.prodotti.items():
            if nome in cppvisti:
                self.errore(voci[0][0], "nome C++ ripetuto " + nome)
            cppvisti.add(nome)
            for riga, quantita, prodotto, _ in voci:
                for colonna in (quantita, prodotto):
                    if tipi.get(colonna, "N") not in "N$E":
                        self.errore(riga, "non è un importo: " + colonna)
                    if colonna not in visti:
                        self.errore(riga, "colonna sconosciuta: " + colonna)
        for riga, nome, elenco in self.gruppi:
            if nome in cppvisti:
                self.errore(riga, "nome C++ ripetuto " + nome)
            cppvisti.add(nome)
            for colonna in elenco:
                if colonna not in visti:
                    self.errore(riga, "colonna sconosciuta: " + colonna)
        nome = self.meta["tabella"]
        # il modello delle varianti ("{v}") si controlla su ciascuna variante
        if "{v}" not in nome and (len(nome) > 28 or nome[0].isdigit() or "-" in nome or nome != nome.lower()):
            raise ErroreSorgente("%s: nome tabella non valido %s" % (self.percorso, nome))
        if ("nome" in self.meta) != ("numero" in self.meta):
            self.errore(0, "nome e numero vanno insieme")
        if "nome" in self.meta and not re.fullmatch(r"[a-z][a-z0-9]*", self.meta["nome"]):
            self.errore(0, "nome non valido: " + self.meta["nome"])
        if self.quadro:
            for k in ("numero", "nome", "sigla", "versione"):
                if k not in self.meta:
                    self.errore(0, "manca %s nella sezione [quadro]" % k)
            if self.righe_maschera and "maschera" not in self.meta:
                self.errore(0, "la maschera vuole maschera = <nome>.MSK nella sezione [quadro]")
            if any(c.tel for c in self.colonne_complete()) != ("mappa" in self.meta):
                self.errore(0, "i codici telematici vogliono mappa = <nome>.DEF, e viceversa")
            if "mappa_righe" in self.meta and not re.fullmatch(r"\d+-\d+", self.meta["mappa_righe"]):
                self.errore(0, "mappa_righe vuole i righi che il telematico numera: DA-A")
            if self.meta.get("non_trasmesse", "calcolo") not in MOTIVI_NON_TRASMESSA:
                self.errore(0, "motivo sconosciuto in non_trasmesse: " + self.meta["non_trasmesse"])
            if any(c.stampa for c in self.colonne_complete()) and "modello" not in self.meta:
                self.errore(0, "le caselle di stampa vogliono modello = <nome>")

    def testo_res(self):
        righe = ["[globale]", "FileDBF=" + self.meta["tabella"]]
        if "vista" in self.meta:
            righe.append("ViewListaNomeCampi=" + self.meta["vista"])
        if "vista_dettaglio" in self.meta:
            righe.append("ViewListaDetail=" + self.meta["vista_dettaglio"])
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


# Il gruppo di edizioni.txt che prende le tabelle di precedente/.
PRECEDENTE = "PRECEDENTE"


def leggi_edizioni():
    """edizioni.txt: righe "INF nome-file" seguite da righe "IdRes tabella-sorgente [variante]"; i nomi
    dei file portano l'anno dall'edizione. Un gruppo con la sola riga PRECEDENTE ha IdRes None: le sue
    voci sono le tabelle di precedente/ (genera le aggiunge)."""
    edizioni, corrente = [], None
    with open(os.path.join(QUI, "edizioni.txt"), encoding="utf-8") as f:
        for riga in f:
            riga = riga.split(";")[0].strip()
            if not riga:
                continue
            parti = edizione.componi(riga).split()
            if parti[0] == "INF":
                corrente = (parti[1], [])
                edizioni.append(corrente)
            elif parti[0] == "RES":
                corrente = (None, [])
                edizioni.append(corrente)
            elif parti[0] == PRECEDENTE:
                corrente[1].append((None, PRECEDENTE, None))
            else:
                corrente[1].append((int(parti[0]), parti[1], parti[2] if len(parti) > 2 else None))
    return edizioni


def inf_edizione():
    """Il file .inf dell'edizione, i cui quadri entrano da soli."""
    return edizione.nome("{sigla}-{anno}.INF")


def albero_edizione():
    return edizione.nome("{sigla}-{anno}-SQ.MSK")


def voci_edizione(voci, quadri, precedenti):
    """Le voci di un gruppo di edizioni.txt con i quadri (nell'.inf dell'edizione) e le tabelle di
    precedente/ (al posto di PRECEDENTE, con l'IdRes del quadro in cui si riportano)."""
    if any(s == PRECEDENTE for _, s, _ in voci):
        voci = [v for v in voci if v[1] != PRECEDENTE] + \
               [(int(quadri[t.meta["riporto"]].meta["numero"]), nome, None) for nome, t in precedenti.items()]
    return voci


def testo_albero(registro_quadri):
    """albero.txt: "# gruppo | Intestazione" apre un gruppo, poi righe "Nome|Descrizione|Value|IdRes"; i
    quadri del gruppo (la loro riga menu) vengono prima delle righe scritte qui."""
    gruppi = []  # (chiave, intestazione, [(nome, descrizione, id, IdRes)])
    with open(os.path.join(QUI, "albero.txt"), encoding="utf-8") as f:
        for riga in f:
            riga = riga.rstrip("\n")
            if not riga.strip() or riga.startswith(";"):
                continue
            if riga.startswith("# "):
                chiave, _, intestazione = (x.strip() for x in riga[2:].partition("|"))
                if not intestazione or any(g[0] == chiave for g in gruppi):
                    raise ErroreSorgente("albero.txt: gruppo senza intestazione o ripetuto: " + chiave)
                gruppi.append((chiave, intestazione, registro.righe_albero(registro_quadri, chiave)))
                continue
            if not gruppi:
                raise ErroreSorgente("albero.txt: riga prima del primo gruppo")
            gruppi[-1][2].append(tuple(x.strip() for x in riga.split("|")))
    sconosciuti = registro.gruppi_usati(registro_quadri) - {g[0] for g in gruppi}
    if sconosciuti:
        raise ErroreSorgente("albero.txt: gruppi dei quadri che l'albero non ha: " + " ".join(sorted(sconosciuti)))
    righe, visti = [], set()
    for _, intestazione, nodi in gruppi:
        if righe:
            righe.append("")
        righe.append("[%s]" % intestazione)
        for n, (nome, descr, valore, idres) in enumerate(nodi, 1):
            for chiave in (("nome", nome), ("id di menu", str(valore))):
                if chiave in visti:
                    raise ErroreSorgente("albero.txt: %s ripetuto: %s" % chiave)
                visti.add(chiave)
            righe += ["Name%d=%s" % (n, nome), "Descr%d=%s" % (n, descr),
                      "Value%d=%s" % (n, valore), "IdRes%d=%s" % (n, idres)]
    return "\r\n".join(righe) + "\r\n"


# I file scritti da questa esecuzione.
SCRITTI = set()


def scrivi(percorso, testo):
    # testo UTF-8: il file store lo legge come tale, così le lettere accentate restano tali
    SCRITTI.add(percorso)
    # un file uguale non si riscrive: la compilazione non rifa' cio' che lo include
    if os.path.exists(percorso):
        with open(percorso, "rb") as f:
            if f.read() == testo.encode("utf-8"):
                return
    with open(percorso, "w", encoding="utf-8", newline="") as f:
        f.write(testo)


def leggi_cartella(cartella):
    """Le sorgenti di una cartella per nome (senza .txt), ognuna verificata."""
    sorgenti = {}
    percorso = os.path.join(QUI, cartella)
    for nome in sorted(os.listdir(percorso)):
        if nome.endswith(".txt") and not (cartella == "precedente" and nome == riporto.SEGNO_EDIZIONE):
            t = Tabella(os.path.join(percorso, nome))
            t.verifica()
            sorgenti[nome[:-4]] = t
    return sorgenti


def leggi_sorgenti():
    """Tabelle e quadri per nome di sorgente; i quadri anche per numero."""
    tabelle = leggi_cartella("tabelle")
    quadri = leggi_cartella("quadri")
    for nome, q in quadri.items():
        if not q.quadro:
            raise ErroreSorgente("%s: un quadro comincia con [quadro]" % q.percorso)
        if nome in tabelle:
            raise ErroreSorgente("%s: la tabella e' anche in tabelle/" % nome)
    numeri, nomi = {}, {}
    for nome, q in list(quadri.items()) + [(n, t) for n, t in tabelle.items() if "nome" in t.meta]:
        for chiave, visti in (("numero", numeri), ("nome", nomi)):
            if q.meta[chiave] in visti:
                raise ErroreSorgente("%s: %s %s gia' di %s" % (q.percorso, chiave, q.meta[chiave], visti[q.meta[chiave]]))
            visti[q.meta[chiave]] = nome
    return tabelle, quadri


def genera(dest, dest_campi=CARTELLA_CAMPI, dest_registro=None):
    os.makedirs(dest, exist_ok=True)
    tabelle, quadri = leggi_sorgenti()
    registro_quadri = registro.leggi(quadri)
    # le maschere prima delle tabelle: ognuna da' il suo FileMSK alla tabella che edita
    definizioni_maschere = maschere.leggi(os.path.join(QUI, "maschere"), tabelle)
    definizioni_maschere += [maschere.Maschera.del_quadro(q) for q in quadri.values() if q.righe_maschera]
    precedenti = leggi_precedenti(quadri)
    for nome in precedenti:
        if nome in tabelle or nome in quadri:
            raise ErroreSorgente("%s: la tabella dell'anno precedente ha il nome di una sorgente dell'edizione" % nome)
    tutte = dict(tabelle, **quadri, **precedenti)
    scritti = set()
    for inf, voci in leggi_edizioni():
        voci = voci_edizione(voci, quadri, precedenti)
        if inf == inf_edizione():
            # i quadri sono tabelle dell'edizione, per numero
            voci = voci + [(int(q.meta["numero"]), nome, None) for nome, q in quadri.items()]
        voci = sorted(voci, key=lambda v: (v[0], v[1])) if inf else voci
        righe = []
        for idres, sorgente, variante in voci:
            if sorgente not in tutte:
                raise ErroreSorgente("edizioni.txt: tabella sconosciuta " + sorgente)
            t = tutte[sorgente].variante(variante) if variante else tutte[sorgente]
            if inf:
                righe += ["[%d]" % idres, "FileRes=" + t.meta["file"], ""]
            if t.meta["file"] not in scritti:
                scrivi(os.path.join(dest, t.meta["file"]), t.testo_res())
                scritti.add(t.meta["file"])
        if inf:
            scrivi(os.path.join(dest, inf), "\r\n".join(righe))
    for t in precedenti.values():
        q = quadri[t.meta["riporto"]]
        scrivi(os.path.join(dest, q.meta["trc"]), riporto.testo_trc(t, q))
    scrivi(os.path.join(dest, albero_edizione()), testo_albero(registro_quadri))
    if dest_registro:
        scrivi(dest_registro, registro.testo_header(quadri, registro_quadri))
        scrivi(registro.percorso_sorgente(dest_registro), registro.testo_sorgente(registro_quadri))
    in_attesa = maschere.leggi_in_attesa(os.path.join(QUI, "etichette-da-scrivere.txt"))
    sconosciute = set(in_attesa) - {os.path.basename(m.percorso) for m in definizioni_maschere}
    if sconosciute:
        raise ErroreSorgente("etichette-da-scrivere.txt: maschere sconosciute: " + " ".join(sorted(sconosciute)))
    diciture, righi = catalogo.diciture_modelli()
    for m in definizioni_maschere:
        m.controlla_etichette(in_attesa.get(os.path.basename(m.percorso), frozenset()))
        m.controlla_righi()
        m.controlla_diciture(diciture, righi)
        scrivi(os.path.join(dest, m.meta["file"]), m.testo())
    for q in quadri.values():
        if "mappa" in q.meta:
            with open(os.path.join(dest, q.meta["mappa"]), "w", encoding="ascii", newline="") as f:
                f.write(mappe.testo_def(q))
            SCRITTI.add(os.path.join(dest, q.meta["mappa"]))
    if dest_campi:
        campi.genera(quadri, {n: t for n, t in tabelle.items() if "nome" in t.meta}, dest_campi,
                     catalogo.QUADRI_DA_CONFRONTARE | set(catalogo.COLONNE_DA_ACCERTARE))
    togli_superati(dest)
    return tabelle, quadri


def leggi_precedenti(quadri):
    """Le tabelle di precedente/, che devono essere dell'edizione precedente a quella del descrittore."""
    riporto.controlla_anno_precedente(os.path.join(QUI, "precedente"), edizione.PRECEDENTE)
    precedenti = leggi_cartella("precedente")
    riporto.controlla_precedenti(precedenti, quadri)
    return precedenti


def togli_superati(dest):
    """Toglie da dest i file di definizione che non sono stati scritti ora: quelli di un'edizione di
    prima, o di una sorgente che non c'e' piu'."""
    for nome in sorted(os.listdir(dest)):
        percorso = os.path.join(dest, nome)
        if nome.lower().endswith(ESTENSIONI_GENERATE) and os.path.isfile(percorso) and percorso not in SCRITTI:
            os.remove(percorso)


if __name__ == "__main__":
    destinazione = sys.argv[1] if len(sys.argv) > 1 else os.path.join(RADICE, "data")
    try:
        genera(destinazione, dest_registro=HEADER_REGISTRO)
    except (ErroreSorgente, maschere.ErroreMaschera, riporto.ErroreRiporto) as e:
        sys.exit("errore: %s" % e)
