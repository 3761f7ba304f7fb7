"""Dove sta ogni quadro fuori dalla sua tabella, come lo dichiara la sua sorgente (sezione [quadro]):
il nome della costante, il nodo dell'albero dei quadri, il passo nel file telematico, la pagina nella
stampa e la spunta del frontespizio. Da qui il generatore fa l'albero (KQW-2025-SQ.MSK, con
albero.txt) e il registro dei quadri (src/app/core/servizi/registroquadri.h e .cpp), che il menu,
il telematico, la stampa e il frontespizio leggono; tools/modelli ne prende le pagine da stampare.

Ogni quadro dichiara tutte le voci (`no` dove non ha quel posto); due quadri non possono prendere lo
stesso posto.
"""
import os
import re

import campi

CHIAVI = {"costante", "menu", "flag", "fornitura", "stampa", "spunta"}
OBBLIGATORIE = ("costante", "menu", "fornitura", "stampa", "spunta")
# flag = X: la casella del frontespizio ("Tipo dichiarazione") senza la quale il quadro non si apre e
# non va nel file telematico; il valore e' il nome del tipo in flagfrontespizio.h
FLAG = {"rw": "FlagRW", "vo": "FlagVO", "ac": "FlagAC"}
# Come il telematico scrive il quadro: con la sua mappa; con la mappa e poi i campi che il suo
# scrittore aggiunge; con il suo scrittore, che usa la mappa; campo per campo con il suo scrittore.
MODI = {"mappa": "Mappa", "mappa+campi": "MappaECampi", "scrittore": "Scrittore", "campi": "Campi"}
MODI_CON_MAPPA = {"mappa", "mappa+campi", "scrittore"}
COSTANTE = re.compile(r"^Quadro[A-Z][A-Za-z0-9]*$")
GRUPPO = re.compile(r"^[a-z]+$")
ETICHETTA = re.compile(r"^[A-Z]{2}#$")
CODICE_STAMPA = re.compile(r"^[A-Z]{2}$")
NOME_FILE = re.compile(r"^[A-Za-z0-9-]+$")
PERCORSO_HEADER = ("src", "app", "core", "servizi", "registroquadri.h")


def percorso_sorgente(header):
    """Il sorgente accanto all'header con le liste che portano i nomi dei file (l'anno): una nuova
    edizione ricompila lui, non chi include l'header."""
    return os.path.splitext(header)[0] + ".cpp"


class Registrazione:
    """Le voci di un quadro lette dalla sua sorgente."""

    def __init__(self, quadro):
        self.quadro = quadro
        meta = quadro.meta
        self.numero = int(meta["numero"])
        for k in OBBLIGATORIE:
            if k not in meta:
                quadro.errore(0, "manca %s nella sezione [quadro]: ogni quadro dichiara il suo posto (o no)" % k)
        self.costante = meta["costante"]
        if not COSTANTE.match(self.costante):
            quadro.errore(0, "costante vuole un nome Quadro...: " + self.costante)
        self.flag = meta.get("flag")
        if self.flag is not None and self.flag not in FLAG:
            quadro.errore(0, "flag sconosciuto: %s (%s)" % (self.flag, ", ".join(sorted(FLAG))))
        self.menu = self._menu(meta["menu"])
        self.fornitura = self._fornitura(meta["fornitura"])
        self.stampa = self._stampa(meta["stampa"])
        self.spunta = None if meta["spunta"] == "no" else meta["spunta"]

    def errore(self, msg):
        self.quadro.errore(0, msg)

    def _menu(self, testo):
        """IDMENU NOME GRUPPO ORDINE | Descrizione: il nodo nel gruppo GRUPPO di albero.txt."""
        if testo == "no":
            return None
        testa, _, descr = testo.partition("|")
        parti = testa.split()
        if len(parti) != 4 or not parti[0].isdigit() or not GRUPPO.match(parti[2]) or not parti[3].isdigit() \
                or not descr.strip():
            self.errore("menu vuole: id-menu nome gruppo ordine | descrizione (o no)")
        return {"id": int(parti[0]), "nome": parti[1], "gruppo": parti[2], "ordine": int(parti[3]),
                "descrizione": descr.strip()}

    def _fornitura(self, testo):
        """ORDINE ETICHETTA MODO [coda]: il passo della dichiarazione nel file telematico."""
        if testo == "no":
            return None
        parti = testo.split()
        if len(parti) not in (3, 4) or not parti[0].isdigit() or not ETICHETTA.match(parti[1]) \
                or parti[2] not in MODI or parti[3:] not in ([], ["coda"]):
            self.errore("fornitura vuole: ordine etichetta (XX#) modo (%s) [coda] (o no)" % ", ".join(MODI))
        if parti[2] in MODI_CON_MAPPA and "mappa" not in self.quadro.meta:
            self.errore("fornitura %s vuole mappa = <nome>.DEF" % parti[2])
        mappa = self.quadro.meta["mappa"][:-4] if parti[2] in MODI_CON_MAPPA else None
        return {"ordine": int(parti[0]), "etichetta": parti[1], "modo": parti[2], "coda": len(parti) == 4,
                "mappa": mappa, "elementi": self.quadro.meta.get("elementi") == "si"}

    def _stampa(self, testo):
        """ORDINE CODICE LAYOUT TEMPLATE una|moduli | Titolo (TEMPLATE "=": il modello della sorgente),
        in CODICE (sulle pagine di un altro quadro) o no."""
        if testo == "no":
            return None
        testa, _, titolo = testo.partition("|")
        parti = testa.split()
        if len(parti) == 2 and parti[0] == "in" and CODICE_STAMPA.match(parti[1]) and not titolo:
            return {"in": parti[1]}
        if len(parti) != 5 or not parti[0].isdigit() or not CODICE_STAMPA.match(parti[1]) \
                or not NOME_FILE.match(parti[2]) or not (parti[3] == "=" or NOME_FILE.match(parti[3])) \
                or parti[4] not in ("una", "moduli") or not titolo.strip():
            self.errore("stampa vuole: ordine codice layout template una|moduli | titolo, in CODICE o no")
        if parti[3] == "=" and self.quadro.meta.get("modello") != parti[2]:
            self.errore("stampa con template = vuole modello = " + parti[2])
        return {"ordine": int(parti[0]), "codice": parti[1], "layout": parti[2], "template": parti[3],
                "moduli": parti[4] == "moduli", "titolo": titolo.strip()}


def leggi(quadri):
    """Le registrazioni di tutti i quadri, per numero; fallisce su due quadri in un posto."""
    registro = {}
    for q in quadri.values():
        r = Registrazione(q)
        registro[r.numero] = r
    fr = [q for q in quadri.values() if q.meta["nome"] == "fr"]
    spunte = {c.cpp: c for c in fr[0].colonne_complete() if c.cpp} if fr else {}
    posti = {}

    def prendi(posto, r):
        if posto in posti:
            r.errore("%s e' gia' del quadro %d" % (" ".join(str(p) for p in posto), posti[posto]))
        posti[posto] = r.numero

    for r in sorted(registro.values(), key=lambda x: x.numero):
        prendi(("costante", r.costante), r)
        if r.menu:
            prendi(("menu", r.menu["id"]), r)
            prendi(("nodo", r.menu["nome"]), r)
            prendi(("ordine nel gruppo", r.menu["gruppo"], r.menu["ordine"]), r)
        if r.fornitura:
            prendi(("ordine nella fornitura", r.fornitura["ordine"]), r)
        if r.stampa and "in" not in r.stampa:
            prendi(("ordine nella stampa", r.stampa["ordine"]), r)
            prendi(("pagina di stampa", r.stampa["codice"]), r)
        if r.spunta and r.spunta not in spunte:
            r.errore("spunta sconosciuta: %s non e' un campo del frontespizio" % r.spunta)
    codici = {r.stampa["codice"] for r in registro.values() if r.stampa and "in" not in r.stampa}
    for r in registro.values():
        if r.stampa and "in" in r.stampa and r.stampa["in"] not in codici:
            r.errore("stampa in %s: nessun quadro apre quella pagina" % r.stampa["in"])
    return registro


def spunta_idmask(quadri, nome):
    fr = next(q for q in quadri.values() if q.meta["nome"] == "fr")
    return next(c.idmask for c in fr.colonne_complete() if c.cpp == nome)


def righe_albero(registro, gruppo):
    """I nodi dei quadri di un gruppo dell'albero, nel loro ordine: (nome, descrizione, id, IdRes)."""
    nodi = sorted((r for r in registro.values() if r.menu and r.menu["gruppo"] == gruppo),
                  key=lambda r: r.menu["ordine"])
    return [(r.menu["nome"], r.menu["descrizione"], r.menu["id"], r.numero) for r in nodi]


def gruppi_usati(registro):
    return {r.menu["gruppo"] for r in registro.values() if r.menu}


def pagine_stampa(registro):
    """Le pagine della stampa aperte dai quadri, in ordine: la registrazione e le mappe che porta
    (la sua e quelle dei quadri stampati "in" essa, per numero)."""
    pagine = []
    for r in sorted((r for r in registro.values() if r.stampa and "in" not in r.stampa),
                    key=lambda r: r.stampa["ordine"]):
        membri = [r] + sorted((x for x in registro.values() if x.stampa and x.stampa.get("in") == r.stampa["codice"]),
                              key=lambda x: x.numero)
        mappe = [m.fornitura["mappa"] + ".DEF" for m in membri if m.fornitura and m.fornitura["mappa"]]
        pagine.append((r, mappe))
    return pagine


def testo_header(quadri, registro):
    s = campi.stringa_cpp
    ordinati = sorted(registro.values(), key=lambda r: r.numero)
    righe = [campi.INTESTAZIONE % "quadri/*.txt",
             "#pragma once",
             "/// @file",
             "/// The return's sections as their sources register them: the constant each is named by, its node",
             "/// in the tree of sections, its step in the supply file, its pages in the print run and its",
             "/// cover-page tick. The menu, the telematic writer, the print and the cover page read these lists.",
             "",
             '#include "app/core/servizi/flagfrontespizio.h"',
             "",
             "// Section numbers (also table numbers, IdRes).",
             "enum : int {"]
    righe += ["    %s = %d," % (r.costante, r.numero) for r in ordinati]
    righe += ["};", "", "/// Every registered section, by number.", "inline constexpr int QuadriRegistrati[] = {"]
    righe += ["    %s," % r.costante for r in ordinati]
    righe += ["};", "",
              "/// A node of the tree that opens a section, with the cover-page flag that must be set first.",
              "struct TMenuQuadro {",
              "    int IdMenu;",
              "    int Quadro;",
              "    int Flag;",
              "};",
              "inline constexpr TMenuQuadro MenuQuadriRegistrati[] = {"]
    righe += ["    {%d, %s, %s}," % (r.menu["id"], r.costante, FLAG[r.flag] if r.flag else "NessunFlag")
              for r in ordinati if r.menu]
    righe += ["};", "",
              "/// How the writer files a section: its field map; the map, then the fields its writer adds; its",
              "/// writer, with the map; its writer, field by field.",
              "enum class TModoFornitura { Mappa, MappaECampi, Scrittore, Campi };",
              "/// A step of the declaration's records in the supply file: the tag of the selection, the section,",
              "/// its map (without \".DEF\"), one map per element, how it is written, the cover-page flag it needs",
              "/// and whether it follows the declaration's C records.",
              "struct TPassoFornitura {",
              "    const char *Etichetta;",
              "    int Quadro;",
              "    const char *Mappa;",
              "    bool PerElemento;",
              "    TModoFornitura Modo;",
              "    int Flag;",
              "    bool DopoRecordC;",
              "};",
              "/// In the order of the file.",
              "extern const TPassoFornitura PassiFornitura[%d];" % len(voci_passi(registro)),
              "",
              "/// A page of the print run opened by a section: its position among the pages (the pages of land",
              "/// and buildings have theirs), its code in the selection, layout and template, and whether it is",
              "/// printed once per module of the declaration's detail records.",
              "struct TPaginaStampa {",
              "    int Ordine;",
              "    const char *Codice;",
              "    const char *Layout;",
              "    const char *Template;",
              "    bool PerModulo;",
              "    int Quadro;",
              "};",
              "/// In the order of the print.",
              "extern const TPaginaStampa PagineStampa[%d];" % len(voci_pagine(registro)),
              "",
              "/// The cover-page tick (the field's IdMask) set when the section is compiled.",
              "struct TSpuntaQuadroRegistrata {",
              "    int Spunta;",
              "    int Quadro;",
              "};",
              "inline constexpr TSpuntaQuadroRegistrata SpunteQuadriRegistrate[] = {"]
    righe += ["    {%d, %s}," % (spunta_idmask(quadri, r.spunta), r.costante) for r in ordinati if r.spunta]
    righe += ["};", "",
              "/// The carry-over of last year's table into a section: the map (\".TRC\") from last year's",
              "/// columns to the section's, built by column name.",
              "struct TRiportoQuadro {",
              "    int Quadro;",
              "    const char *Mappa;",
              "};",
              "extern const TRiportoQuadro RiportiRegistrati[%d];" % len(voci_riporti(registro)),
              ""]
    return "\n".join(righe)


def voci_passi(registro):
    s, b = campi.stringa_cpp, booleano
    voci = []
    for r in sorted((r for r in registro.values() if r.fornitura), key=lambda r: r.fornitura["ordine"]):
        f = r.fornitura
        voci.append("    {%s, %s, %s, %s, TModoFornitura::%s, %s, %s}," % (
            s(f["etichetta"]), r.costante, s(f["mappa"]) if f["mappa"] else "nullptr", b(f["elementi"]),
            MODI[f["modo"]], FLAG[r.flag] if r.flag else "NessunFlag", b(f["coda"])))
    return voci


def voci_pagine(registro):
    s, b = campi.stringa_cpp, booleano
    voci = []
    for r, _ in pagine_stampa(registro):
        p = r.stampa
        template = p["layout"] if p["template"] == "=" else p["template"]
        voci.append("    {%d, %s, %s, %s, %s, %s}," % (p["ordine"], s(p["codice"]), s(p["layout"]), s(template),
                                                      b(p["moduli"]), r.costante))
    return voci


def voci_riporti(registro):
    return ["    {%s, %s}," % (r.costante, campi.stringa_cpp(r.quadro.meta["trc"]))
            for r in sorted(registro.values(), key=lambda r: r.numero) if "trc" in r.quadro.meta]


def booleano(v):
    return "true" if v else "false"


def testo_sorgente(registro):
    """Le liste dell'header che portano i nomi dei file delle mappe, dei modelli e del riporto."""
    return "\n".join([campi.INTESTAZIONE % "quadri/*.txt",
                      '#include "app/core/servizi/registroquadri.h"',
                      "",
                      "// The lists that name the edition's files: a new edition compiles this file, not the",
                      "// header's includers.",
                      "",
                      "const TPassoFornitura PassiFornitura[] = {"] + voci_passi(registro) +
                     ["};", "", "const TPaginaStampa PagineStampa[] = {"] + voci_pagine(registro) +
                     ["};", "", "const TRiportoQuadro RiportiRegistrati[] = {"] + voci_riporti(registro) + ["};", ""])
