#!/usr/bin/env python3
"""Prove della sorgente di un quadro: la stessa tabella di una sorgente di tabelle/, la mappa del
telematico, gli handle C++ e la riga della tabella dei quadri, e gli errori che il generatore trova."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import campi  # noqa: E402
import catalogo  # noqa: E402
import genera  # noqa: E402
import mappe  # noqa: E402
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
                     'inline constexpr TCampo<Quadro, QString> Testo{101, "testo"};',
                     'inline constexpr TCampo<Quadro, TDecimale> Importo{102, "importo"};',
                     'inline constexpr TCampo<Quadro, QDate> Data{103, "data"};',
                     'inline constexpr TColonna<Quadro, TDecimale> SoloColonna{"senzaid"};',
                     'inline constexpr TCampo<Quadro, TDecimale> Colonna2{111, "c2"};',
                     'inline constexpr std::array<TCampo<Quadro, TDecimale>, 2> Colonne{',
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
        q = self.sorgente(QUADRO.replace("file = prova.res", "file = kqw-2025-xx.res")
                          .replace("tabella = prova\n", "tabella = kqw_2025_xx\ntrc = KQW-2025-XX.TRC\n"))
        with self.assertRaisesRegex(genera.ErroreSorgente, "variante 2024 senza"):
            q.variante("2024")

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
        ]
        for testo, atteso in casi:
            with self.assertRaisesRegex(genera.ErroreSorgente, atteso or "codice telematico ripetuto"):
                q = self.sorgente(testo)
                mappe.testo_def(q)
        q = self.sorgente(QUADRO.replace("@gruppo Colonne c1 c2", "@gruppo Colonne c1 importo testo"))
        with self.assertRaisesRegex(genera.ErroreSorgente, "mescola tipi"):
            campi.testo_header(q)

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


if __name__ == "__main__":
    unittest.main()
