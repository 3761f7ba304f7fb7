#!/usr/bin/env python3
"""Prove della sorgente di un quadro: la stessa tabella di una sorgente di tabelle/, la mappa del
telematico, gli handle C++ e la riga della tabella dei quadri, e gli errori che il generatore trova."""
import filecmp
import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import campi  # noqa: E402
import catalogo  # noqa: E402
import edizione  # noqa: E402
import genera  # noqa: E402
import mappe  # noqa: E402
import maschere  # noqa: E402
import registro  # noqa: E402
import verifica  # noqa: E402

QUADRO = """; Prova
[quadro]
numero = 40
nome = xx
sigla = XX parte 2
versione = 1.2.3
dipendenze = 22 -40
istruzioni = edizione
ricalcolo = 0
file = prova.res
tabella = prova
elementi = si
mappa = PROVA.DEF
[colonne]
@chiave key2 Elemento
testo A 10 1 101 Testo tel=XX001002 | Testo
importo N 0 5 102 Importo tel=XX001001:NU | Importo
data D 0 7 103 Data | Data
numero S 0 9 104 | Numero
senzaid N 0 5 0 SoloColonna | Senza controllo
@nomi c{n} N 0 3 1-2 110 Colonna{n} | Colonna {n}
@gruppo Colonne c1 c2
@prodotto Prodotti c1 c2 56.389
@voci Codici 1 "primo; con | e ’"
@voci Codici 2 " secondo, con lo spazio in testa"
"""
TABELLA = """[tabella]
file = prova.res
tabella = prova
elementi = si
[colonne]
testo A 10 1 101 | Testo
importo N 0 5 102 | Importo
data D 0 7 103 | Data
numero S 0 9 104 | Numero
senzaid N 0 5 0 | Senza controllo
@nomi c{n} N 0 3 1-2 110 | Colonna {n}
"""


class ProvaQuadri(unittest.TestCase):
    def setUp(self):
        self.cartella = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.cartella.cleanup()

    def sorgente(self, testo, nome="040-xx.txt"):
        percorso = os.path.join(self.cartella.name, nome)
        with open(percorso, "w", encoding="utf-8") as f:
            f.write(testo)
        t = genera.Tabella(percorso)
        t.verifica()
        return t

    def test_la_tabella_non_cambia_mappa_e_handle(self):
        q = self.sorgente(QUADRO)
        self.assertEqual(q.testo_res(), self.sorgente(TABELLA, "tabella.txt").testo_res())
        # per codice, con la posizione della colonna (key1, key2, testo, importo, ...)
        self.assertEqual(mappe.testo_def(q), "XX001001|4|NU|\r\nXX001002|3||\r\n")
        h = campi.testo_header(q)
        for riga in ('inline constexpr TColonna<Quadro, int> Elemento{"key2"};',
                     'inline constexpr TCampoQuadro<Quadro, QString> Testo{101, "testo"};',
                     'inline constexpr TCampoQuadro<Quadro, TDecimale> Importo{102, "importo"};',
                     'inline constexpr TCampoQuadro<Quadro, QDate> Data{103, "data"};',
                     'inline constexpr TColonna<Quadro, TDecimale> SoloColonna{"senzaid"};',
                     'inline constexpr TCampoQuadro<Quadro, TDecimale> Colonna2{111, "c2"};',
                     'inline constexpr std::array<TCampoQuadro<Quadro, TDecimale>, 2> Colonne{',
                     "    static constexpr int Numero = 40;", "namespace campi::xx {",
                     "inline constexpr TVoceLista Codici[] = {",
                     "inline constexpr TProdottoCoefficiente<Quadro> Prodotti[] = {",
                     '    {Colonna1, Colonna2, "56.389"},',
                     '    {"1", "primo; con | e ’"},', '    {"2", " secondo, con lo spazio in testa"},'):
            self.assertIn(riga, h)
        self.assertNotIn("numero", h.split("struct")[1])  # a column without a name has no handle
        self.assertIn('{.Numero = 40, .Sigla = QStringLiteral("XX parte 2"), .Versione = QStringLiteral("1.2.3"), '
                      '.RelazioniDipendenze = {22, -40}, .IndiceIstruzioni = IndiceIstruzioniEdizione, .Ricalcolabile = true},',
                      campi.testo_tabella({"040-xx": q}))
        calcolato = self.sorgente(QUADRO.replace("ricalcolo = 0\n", "ricalcolo = 0\ncalcolato = si\n"))
        self.assertIn(".Ricalcolabile = true, .Calcolato = true}", campi.testo_tabella({"040-xx": calcolato}))
        with self.assertRaisesRegex(genera.ErroreSorgente, "calcolato"):
            campi.testo_tabella({"040-xx": self.sorgente(QUADRO.replace("ricalcolo = 0\n", "calcolato = si\n"))})

    def test_anno_precedente_non_e_una_variante(self):
        # last year's tables have their own frozen sources (precedente/): this year's source never
        # makes one, so a column added this year cannot move last year's table
        q = self.sorgente(QUADRO.replace("file = prova.res", "file = kqw-{anno}-xx.res")
                          .replace("tabella = prova\n", "tabella = kqw_{anno}_xx\ntrc = KQW-{anno}-XX.TRC\n"))
        with self.assertRaisesRegex(genera.ErroreSorgente, "variante %s senza" % edizione.PRECEDENTE):
            q.variante(edizione.PRECEDENTE)

    def test_errori(self):
        casi = [
            (QUADRO.replace("mappa = PROVA.DEF\n", ""), "mappa"),
            (QUADRO.replace("Data | Data", "Testo | Data"), "nome C\\+\\+ ripetuto Testo"),
            (QUADRO.replace("tel=XX001001:NU", "tel=XX001002:NU"), None),
            (QUADRO.replace("@gruppo Colonne c1 c2", "@gruppo Colonne c1 c3"), "colonna sconosciuta: c3"),
            (QUADRO.replace("Importo tel", "Importo colore=rosso tel"), "attributo non riconosciuto"),
            (QUADRO.replace("numero = 40\n", ""), "nome e numero vanno insieme"),
            (TABELLA.replace("testo A 10 1 101 |", "testo A 10 1 101 Testo |"), "nomi C\\+\\+ solo"),
            (QUADRO.replace('@voci Codici 2 "', '@voci Codici 1 "'), "codice ripetuto"),
            (QUADRO.replace("@prodotto Prodotti c1 c2 56.389", "@prodotto Prodotti c1 c2 56,389"), "@prodotto vuole"),
            (QUADRO.replace("@prodotto Prodotti c1 c2", "@prodotto Prodotti c1 testo"), "non è un importo"),
            (QUADRO.replace("@prodotto Prodotti c1 c2", "@prodotto Prodotti c1 c9"), "colonna sconosciuta: c9"),
            (QUADRO.replace('@voci Codici 2 " secondo, con lo spazio in testa"', "@voci Codici 2 senza virgolette"), "@voci vuole"),
            (QUADRO.replace("tel=XX001002 |", "tel=XX001002:AN=O |"), "solo una casella"),
            (QUADRO.replace("tel=XX001002 |", "tel=XX001002:CB=o |"), "solo una casella"),
            (QUADRO.replace("tel=XX001002 |", "tel=XX001002:CB tel=XX001003:CB=R |"), "piu' codici"),
            (QUADRO.replace("tel=XX001002 |", "tel=XX001002:CB=O tel=XX001003:AN |"), "piu' codici"),
            (QUADRO.replace("tel=XX001002 |", "tel=XX001002:CB=O tel=XX001003:CB=O |"), "due caselle"),
            (QUADRO.replace("tel=XX001002 |", "tel=XX001002:CB=O tel=XX001001:CB=R |"), None),
        ]
        for testo, atteso in casi:
            with self.assertRaisesRegex(genera.ErroreSorgente, atteso or "codice telematico ripetuto"):
                q = self.sorgente(testo)
                mappe.testo_def(q)
        q = self.sorgente(QUADRO.replace("@gruppo Colonne c1 c2", "@gruppo Colonne c1 importo testo"))
        with self.assertRaisesRegex(genera.ErroreSorgente, "mescola tipi"):
            campi.testo_header(q)

    def test_una_casella_per_valore(self):
        # a column holding one of several codes: one box of the map per value, each held to the catalog
        q = self.sorgente(QUADRO.replace("tel=XX001002 |", "tel=XX002001:CB=O tel=XX002002:CB=R |"))
        self.assertEqual(mappe.testo_def(q).split("\r\n")[:3], ["XX001001|4|NU|", "XX002001|3|CB|O|", "XX002002|3|CB|R|"])
        confronto = catalogo.Confronto({"XX001001": "NU", "XX002001": "CB", "XX002002": "AN"}, {})
        problemi = [p for p in verifica.problemi_catalogo(q, confronto) if "colonna testo" in p]
        self.assertEqual(problemi, ["040-xx.txt, colonna testo: XX002002: formato CB, il catalogo dice AN"])

    def test_catalogo(self):
        # the catalog the sources are held against, and our exceptions to it
        cat = {"XX001001": "NU", "XX001002": "AN", "XX001003": "DT", "XX001005": "CF", "XX010004": "NP", "XX011004": "NP"}
        eccezioni = os.path.join(self.cartella.name, "eccezioni.txt")
        with open(eccezioni, "w", encoding="utf-8") as f:
            f.write("; prova\nXX001009 NP | colonna 9 del rigo XX1 del modello precedente\n"
                    "XX001008 NP | colonna che nessun codice usa\n")
        confronto = catalogo.Confronto(cat, catalogo.leggi_eccezioni(eccezioni))
        senza_motivo = "data D 0 7 103 Data | Data"
        buono = QUADRO.replace(senza_motivo, "data D 0 7 103 Data tel=XX001003:DT | Data") \
            .replace("numero S 0 9 104 |", "numero S 0 9 104 tel=XX001009:NP |") \
            .replace("[colonne]", "non_trasmesse = calcolo\n[colonne]").replace("tel=XX001002 ", "tel=XX001002:AN ")
        self.assertEqual(verifica.problemi_catalogo(self.sorgente(buono), confronto), [])
        self.assertEqual(confronto.eccezioni_inutili(), ["XX001008: eccezione che nessun codice usa"])
        casi = [
            (buono.replace("tel=XX001001:NU", "tel=XX001001:NP"), "XX001001: formato NP, il catalogo dice NU"),
            (buono.replace("tel=XX001002:AN", "tel=XX002002:AN"), "XX002002: codice fuori dal catalogo"),
            (buono.replace("tel=XX001009:NP", "tel=XX001009:NU"), "XX001009: formato NU, l'eccezione dice NP"),
            (buono.replace("non_trasmesse = calcolo\n", ""), "la colonna senzaid non ha"),
            (buono.replace("tel=XX001003:DT", "notel=stampa"), None),
            (buono.replace("tel=XX001001:NU", "tel=XX001005:CF"), "la colonna importo (tipo N) non puo' tenere il formato CF"),
        ]
        for testo, atteso in casi:
            problemi = verifica.problemi_catalogo(self.sorgente(testo), confronto)
            if atteso is None:
                self.assertEqual(problemi, [])
            else:
                self.assertTrue(any(atteso in p for p in problemi), (atteso, problemi))
        # the columns of a compared section whose line is still to be established: only those may lack
        # a code, and the list names no column that has one or that the section lacks
        senza = buono.replace("non_trasmesse = calcolo\n", "")
        casi = [
            ({"senzaid": "", "c1": "", "c2": ""}, []),
            ({"senzaid": "", "c1": ""}, ["040-xx.txt: la colonna c2 non ha"]),
            ({"senzaid": "", "c1": "", "c2": "", "importo": ""}, ["040-xx.txt: la colonna importo ha ormai codice"]),
            ({"senzaid": "", "c1": "", "c2": "", "c9": ""}, ["040-xx.txt: COLONNE_DA_ACCERTARE nomina la colonna c9"]),
        ]
        originale = catalogo.COLONNE_DA_ACCERTARE
        try:
            for colonne, attesi in casi:
                catalogo.COLONNE_DA_ACCERTARE = {"040-xx": colonne}
                problemi = verifica.problemi_catalogo(self.sorgente(senza), confronto)
                self.assertEqual(len(problemi), len(attesi), (colonne, problemi))
                for atteso, p in zip(attesi, problemi):
                    self.assertIn(atteso, p)
        finally:
            catalogo.COLONNE_DA_ACCERTARE = originale
        # a one-line map is held against the catalog on every line the writer numbers
        righe = buono.replace("mappa = PROVA.DEF", "mappa = PROVA.DEF\nmappa_righe = 10-11") \
            .replace("importo N 0 5 102 Importo tel=XX001001:NU", "importo N 0 5 102 Importo tel=XX000004:NP")
        def importo(testo):
            return [p for p in verifica.problemi_catalogo(self.sorgente(testo), confronto) if "colonna importo" in p]
        self.assertEqual(importo(righe), [])
        self.assertEqual(importo(righe.replace("10-11", "10-12")), ["040-xx.txt, colonna importo: XX012004: codice fuori dal catalogo"])
        with self.assertRaisesRegex(genera.ErroreSorgente, "motivo sconosciuto"):
            self.sorgente(QUADRO.replace("Data | Data", "Data notel=boh | Data"))
        with self.assertRaisesRegex(genera.ErroreSorgente, "non tutti e due"):
            self.sorgente(QUADRO.replace("tel=XX001001:NU", "tel=XX001001:NU notel=calcolo"))


# A section of its own: its source alone registers it in the menu, the supply file and the print.
NUOVO = """[quadro]
numero = 41
nome = zz
sigla = ZZ
versione = 1.0.0
file = kqw-{anno}-zz.res
tabella = kqw_{anno}_zz
titolo = Quadro ZZ - Prova
elementi = si
mappa = KQW-{anno}-zz.DEF
costante = QuadroZZ
menu = 141 ZZ impresa 6 | Quadro di prova
fornitura = 145 ZZ# mappa
stampa = 175 ZZ KQW-{anno}-ZZ kqw-{anno}-zz moduli | QUADRO ZZ - Prova
spunta = SpuntaRD
[colonne]
zz001001 N 0 5 101 Importo tel=ZZ001001:NP | Importo
"""


def registro_intero(header):
    """L'header del registro dei quadri e il suo sorgente, di seguito."""
    testi = []
    for percorso in (header, registro.percorso_sorgente(header)):
        with open(percorso, encoding="utf-8") as f:
            testi.append(f.read())
    return "\n".join(testi)


def conta(testo, lista):
    """Le voci di una lista del sorgente del registro."""
    righe = testo.split("\n")
    inizio = righe.index(next(r for r in righe if r.startswith("const ") and " %s[] = {" % lista in r))
    return righe.index("};", inizio) - inizio - 1


class ProvaRegistro(unittest.TestCase):
    def setUp(self):
        self.cartella = tempfile.TemporaryDirectory()
        self.sorgenti = os.path.join(self.cartella.name, "definizioni")
        shutil.copytree(genera.QUI, self.sorgenti, ignore=shutil.ignore_patterns("__pycache__"))
        self.qui = genera.QUI
        genera.QUI = self.sorgenti

    def tearDown(self):
        genera.QUI = self.qui
        self.cartella.cleanup()

    def scrivi(self, nome, testo):
        with open(os.path.join(self.sorgenti, "quadri", nome), "w", encoding="utf-8") as f:
            f.write(testo)

    def genera(self):
        uscita = os.path.join(self.cartella.name, "uscita")
        dati, campi_, header = (os.path.join(uscita, x) for x in ("data", "campi", "registroquadri.h"))
        genera.genera(dati, campi_, header)
        return dati, registro_intero(header)

    def test_un_quadro_nuovo_e_la_sua_sorgente(self):
        self.scrivi("041-zz.txt", NUOVO)
        dati, nuovo = self.genera()
        reale = registro_intero(genera.HEADER_REGISTRO)
        # in every list of the register, at the place its source says; nothing else moves
        aggiunte = [r for r in nuovo.split("\n") if "QuadroZZ" in r]
        self.assertEqual([r.strip() for r in aggiunte], [
            "QuadroZZ = 41,", "QuadroZZ,",
            "{141, QuadroZZ, NessunFlag},", "{5111, QuadroZZ},",
            edizione.componi('{"ZZ#", QuadroZZ, "KQW-{anno}-zz", true, TModoFornitura::Mappa, NessunFlag, false},'),
            edizione.componi('{175, "ZZ", "KQW-{anno}-ZZ", "kqw-{anno}-zz", true, QuadroZZ},')])
        righe = nuovo.split("\n")
        for prima, dopo in (("QuadroRateizzazione,", "QuadroZZ,"), ('{"RD#"', '{"ZZ#"'), ('{"ZZ#"', '{"RS#", QuadroRS,'), ('{170, "RD"', '{175, "ZZ"'),
                            ('{175, "ZZ"', '{180, "RS"')):
            self.assertEqual(next(i for i, r in enumerate(righe) if r.strip().startswith(prima)) + 1,
                             next(i for i, r in enumerate(righe) if r.strip().startswith(dopo)), (prima, dopo))
        # the header declares the lists of the source with their lengths, one more
        self.assertIn("extern const TPassoFornitura PassiFornitura[%d];" % (conta(reale, "PassiFornitura") + 1), nuovo)
        self.assertIn("extern const TPaginaStampa PagineStampa[%d];" % (conta(reale, "PagineStampa") + 1), nuovo)
        togli = lambda t: [r for r in t.split("\n") if "QuadroZZ" not in r and "extern const" not in r]  # noqa: E731
        self.assertEqual(togli(nuovo), togli(reale))
        # the tree: sixth node of its group
        with open(os.path.join(dati, edizione.nome("KQW-{anno}-SQ.MSK")), encoding="utf-8", newline="") as f:
            albero = f.read().split("\r\n")
        gruppo = albero.index("[Redditi d'impresa e di lavoro autonomo]")
        self.assertEqual(albero[gruppo + 21:gruppo + 25], ["Name6=ZZ", "Descr6=Quadro di prova", "Value6=141", "IdRes6=41"])
        self.assertTrue(albero[gruppo + 25] == "" and albero[gruppo + 26].startswith("["))
        # the printed page, with the codes of its map
        origine = importlib.util.spec_from_file_location(
            "modelli_genera", os.path.join(genera.RADICE, "tools", "modelli", "genera.py"))
        modelli = importlib.util.module_from_spec(origine)
        origine.loader.exec_module(modelli)
        modelli.DATI = modelli.pathlib.Path(dati)
        pagine = {q["codice"]: q for q in modelli.leggi_quadri()}
        self.assertEqual((pagine["ZZ"]["layout"], pagine["ZZ"]["template"], pagine["ZZ"]["codici"]),
                         (edizione.nome("KQW-{anno}-ZZ"), edizione.nome("kqw-{anno}-zz"), [("ZZ001001", "NP")]))
        self.assertEqual(len(pagine["RS"]["codici"]) > 0 and pagine["RS"]["titolo"], "QUADRO RS - Prospetti vari")
        # the other generated files are those of the real sources, but the edition's list of tables
        reali = os.path.join(genera.RADICE, "data")
        diversi = [n for n in os.listdir(dati)
                   if not os.path.exists(os.path.join(reali, n)) or not filecmp.cmp(os.path.join(dati, n), os.path.join(reali, n), shallow=False)]
        self.assertEqual(sorted(diversi), sorted(edizione.nome(n) for n in ("KQW-{anno}-SQ.MSK", "KQW-{anno}-zz.DEF",
                                                                             "KQW-{anno}.INF", "kqw-{anno}-zz.res")))

    def test_ogni_quadro_ha_il_suo_posto(self):
        casi = [
            (NUOVO.replace("spunta = SpuntaRD\n", ""), "manca spunta"),
            (NUOVO.replace("costante = QuadroZZ\n", ""), "manca costante"),
            (NUOVO.replace("menu = 141 ", "menu = 107 "), "menu 107 e' gia' del quadro 4"),
            (NUOVO.replace("ZZ impresa 6", "RF impresa 6"), "nodo RF e' gia' del quadro 4"),
            (NUOVO.replace("impresa 6", "impresa 1"), "ordine nel gruppo impresa 1 e' gia' del quadro 4"),
            (NUOVO.replace("fornitura = 145", "fornitura = 150"), "ordine nella fornitura 150 e' gia' del quadro 20"),
            (NUOVO.replace("stampa = 175 ZZ", "stampa = 180 ZZ"), "ordine nella stampa 180 e' gia' del quadro 20"),
            (NUOVO.replace("stampa = 175 ZZ", "stampa = 175 RS"), "pagina di stampa RS e' gia' del quadro 20"),
            (NUOVO.replace("costante = QuadroZZ", "costante = QuadroRF"), "costante QuadroRF e' gia' del quadro 4"),
            (NUOVO.replace("spunta = SpuntaRD", "spunta = SpuntaZZ"), "spunta sconosciuta"),
            (NUOVO.replace("stampa = 175 ZZ KQW-{anno}-ZZ kqw-{anno}-zz moduli | QUADRO ZZ - Prova", "stampa = in ZX"),
             "nessun quadro apre quella pagina"),
            (NUOVO.replace("mappa = KQW-{anno}-zz.DEF\n", "").replace(" tel=ZZ001001:NP", ""), "fornitura mappa vuole mappa"),
            (NUOVO.replace("fornitura = 145 ZZ# mappa", "fornitura = 145 ZZ mappa"), "fornitura vuole"),
            (NUOVO.replace("spunta = SpuntaRD", "spunta = SpuntaRD\nflag = iva"), "flag sconosciuto"),
            (NUOVO.replace("impresa 6", "altro 6"), "gruppi dei quadri che l'albero non ha: altro"),
        ]
        for testo, atteso in casi:
            self.scrivi("041-zz.txt", testo)
            with self.assertRaisesRegex(genera.ErroreSorgente, atteso):
                self.genera()
        # no place at all is said so
        self.scrivi("041-zz.txt", NUOVO.replace("menu = 141 ZZ impresa 6 | Quadro di prova", "menu = no")
                    .replace("fornitura = 145 ZZ# mappa", "fornitura = no").replace("spunta = SpuntaRD", "spunta = no")
                    .replace("stampa = 175 ZZ KQW-{anno}-ZZ kqw-{anno}-zz moduli | QUADRO ZZ - Prova", "stampa = in RS"))
        _, generato = self.genera()
        self.assertEqual([r.strip() for r in generato.split("\n") if "QuadroZZ" in r], ["QuadroZZ = 41,", "QuadroZZ,"])

    def test_il_generatore_confronta_i_righi_di_ogni_quadro(self):
        # not only RF's: an RE caption that names another line than its field's code stops the generator
        with open(os.path.join(self.sorgenti, "quadri", "006-re.txt"), encoding="utf-8") as f:
            testo = f.read()
        self.assertEqual(testo.count("RE21 – Reddito o perdita {131}"), 1)
        self.scrivi("006-re.txt", testo.replace("RE21 – Reddito o perdita {131}", "RE20 – Reddito o perdita {131}"))
        with self.assertRaisesRegex(maschere.ErroreMaschera,
                                    r"e20 \(131\) e' nel rigo RE21 del telematico, la maschera nomina il rigo RE20"):
            self.genera()


if __name__ == "__main__":
    unittest.main()
