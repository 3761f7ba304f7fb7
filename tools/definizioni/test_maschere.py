#!/usr/bin/env python3
"""Prove del generatore delle maschere (maschere.py) su una tabella e maschere scritte qui."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogo  # noqa: E402
import genera  # noqa: E402
import maschere  # noqa: E402

TABELLA = """[tabella]
file = prova.res
tabella = prova
[colonne]
testo A 10 1 101 | Testo
importo N 0 5 102 | Importo
nascosto A 1 0 0 | Senza controllo
casella A 1 23 103 | Casella
"""


class ProvaMaschere(unittest.TestCase):
    def setUp(self):
        self.cartella = tempfile.TemporaryDirectory()
        percorso = os.path.join(self.cartella.name, "prova.txt")
        with open(percorso, "w", encoding="utf-8") as f:
            f.write(TABELLA)
        self.tabelle = {"prova": genera.Tabella(percorso)}

    def tearDown(self):
        self.cartella.cleanup()

    def maschera(self, righe, altre=""):
        percorso = os.path.join(self.cartella.name, "maschera.txt")
        with open(percorso, "w", encoding="utf-8") as f:
            f.write("[maschera]\nfile = PROVA.MSK\ntabella = prova\n[Pagina 1]\nTitolo = Prima\n###\n" + righe + altre)
        return maschere.Maschera(percorso, self.tabelle)

    def test_segnaposto_diventano_marcatori_con_lo_spazio_del_controllo(self):
        m = self.maschera("~Titolo~\nTesto {101} Importo {importo}\n  Casella {103}   dopo\n"
                          "Calcolo {#1}\n", "[#1]\nTipoInput=66\nIdMask=400\n[I101]\nMaxViewChar=3\n")
        righe = m.testo().split("\r\n")
        self.assertEqual(righe[1:4], ["[Pagina 1]", "Titolo=Prima", "###"])
        # 3 caratteri visibili: 27 pixel e il margine; in fondo alla riga nessuno spazio
        self.assertEqual(righe[5], "Testo :" + " " * 12 + " Importo :")
        self.assertTrue(righe[6].startswith("  Casella :" + " " * 14))
        self.assertEqual(righe[7], "Calcolo #1")
        self.assertIn("[#1]", righe)

    def test_campi_fuori_ordine(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"importo \(102\) e' fuori dall'ordine.*testo \(101\)"):
            self.maschera("Importo {102} Testo {101} Casella {103}\n").testo()

    def test_campo_senza_posto(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"senza posto nella maschera: casella \(103\)"):
            self.maschera("Testo {101} Importo {102}\n").testo()

    def test_campo_senza_controllo(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"nascosto non prende un controllo"):
            self.maschera("Testo {101} {nascosto}\n").testo()

    def test_caratteri_dei_marcatori_nel_testo(self):
        for testo in ("Testo: {101} {102} {103}\n", "Nota #1 {101} {102} {103}\n", "a = b {101} {102} {103}\n"):
            with self.assertRaises(maschere.ErroreMaschera, msg=testo):
                self.maschera(testo).testo()

    def test_etichette_generiche_rifiutate(self):
        # (righe della pagina, chiavi della maschera, campi in attesa, errore atteso o None)
        casi = [
            ("Testo {101}\nImporto del rigo {102}\nCasella da spuntare {103}\n", "", set(), None),
            ("RT4 col. 1 {101}  col. 2 {102}\nRF2 col. 2 – Codice {103}\n", "", set(), None),
            ("Rigo {101} {102}  Casella da spuntare {103}\n", "", set(), None),  # le colonne di un rigo
            ("Rigo {101}  importo {102}  Casella da spuntare {103}\n", "", set(), None),
            ("Rigo {101}\n     {102}\nCasella da spuntare {103}\n", "", set(), None),  # a capo sotto il rigo
            ("Testo {101}\ncampo 102 {102}\nCasella da spuntare {103}\n", "", set(), r"importo \(102\).*maschera: 'campo 102'"),
            ("Testo {101}\nImporto {102}\nAltra casella {103}\n", "", set(), r"importo \(102\).*'Importo'"),
            ("Testo {101}\nImporto del rigo {102}\nAltra casella del rigo {103}\n", "", set(), r"casella \(103\)"),
            ("{101}\nImporto del rigo {102}\nCasella da spuntare {103}\n", "", set(), r"testo \(101\).*maschera: ''"),
            ("{101}\nImporto del rigo {102}\nCasella da spuntare {103}\n", "nascosti = 101\n", set(), None),
            ("Testo {101}\nImporto (campo 102) {102}\nCasella da spuntare {103}\n", "", set(), r"'Importo \(campo 102\)'"),
            ("Testo {101}\nImporto {102}\nCasella da spuntare {103}\n", "", {102}, None),
            ("Testo {101}\nImporto del rigo {102}\nCasella da spuntare {103}\n", "", {102}, r"102 non e' piu' da scrivere"),
        ]
        tabella = os.path.join(self.cartella.name, "descritta.txt")
        with open(tabella, "w", encoding="utf-8") as f:
            f.write(TABELLA.replace("| Importo", "| Importo del rigo").replace("| Casella", "| Casella da spuntare"))
        tabelle = {"prova": genera.Tabella(tabella)}
        for righe, chiavi, attesa, errore in casi:
            percorso = os.path.join(self.cartella.name, "maschera.txt")
            with open(percorso, "w", encoding="utf-8") as f:
                f.write("[maschera]\nfile = PROVA.MSK\ntabella = prova\n" + chiavi + "[Pagina 1]\n###\n" + righe)
            m = maschere.Maschera(percorso, tabelle)
            if errore is None:
                m.controlla_etichette(attesa)
            else:
                with self.assertRaisesRegex(maschere.ErroreMaschera, errore, msg=righe):
                    m.controlla_etichette(attesa)

    def test_descrizione_generica_rifiutata(self):
        # la colonna 103 della tabella di prova ha la descrizione "Casella"
        m = self.maschera("Testo {101}\nImporto del rigo {102}\nCasella da spuntare {103}\n")
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"casella \(103\).*descrizione: 'Casella'"):
            m.controlla_etichette()

    def test_pagine_numerate_senza_salti(self):
        with self.assertRaisesRegex(maschere.ErroreMaschera, r"senza salti"):
            self.maschera("{101} {102} {103}\n", "[Pagina 3]\n###\n<>\n").testo()

    def test_il_rigo_dell_etichetta_e_quello_del_telematico(self):
        # il quadro RF com'e' passa; con le etichette o le descrizioni che nominano un altro rigo (RF17
        # e RF18 scambiati, RF46 per RF50, una riga rientrata che eredita il rigo della riga sopra) no
        sorgente = os.path.join(genera.QUI, "quadri", "004-rf.txt")
        with open(sorgente, encoding="utf-8") as f:
            testo = f.read()
        casi = [
            ("com'e'", testo, None),
            ("maschera, RF17 e RF18 scambiati",
             testo.replace("RF18 – Spese per mezzi di trasporto indeducibili (art. 164) {1130}",
                           "RF17 – Spese per mezzi di trasporto indeducibili (art. 164) {1130}"),
             r"rf_1130 \(1130\) e' nel rigo RF18 del telematico, la maschera nomina il rigo RF17"),
            ("descrizione",
             testo.replace("| RF17 col. 1 – Erogazioni liberali", "| RF18 col. 1 – Erogazioni liberali"),
             r"rf_131 \(131\) e' nel rigo RF17 del telematico, la descrizione nomina il rigo RF18"),
            ("riga rientrata",
             testo.replace("RF50 Reddito esente o detassato   col. 1", "RF46 Reddito esente o detassato   col. 1"),
             r"rf_159 \(159\) e' nel rigo RF50 del telematico, la maschera nomina il rigo RF46"),
        ]
        for caso, contenuto, errore in casi:
            with self.subTest(caso=caso):
                percorso = os.path.join(self.cartella.name, "004-rf.txt")
                with open(percorso, "w", encoding="utf-8") as f:
                    f.write(contenuto)
                q = genera.Tabella(percorso)
                q.verifica()
                m = maschere.Maschera.del_quadro(q)
                if errore is None:
                    m.controlla_righi()
                else:
                    with self.assertRaisesRegex(maschere.ErroreMaschera, errore):
                        m.controlla_righi()

    def maschera_di(self, nome, sostituzioni=()):
        """La maschera di una copia della sorgente quadri/nome, con le sostituzioni (testo, nuovo testo)
        fatte: ogni testo deve esserci una volta, perche' la prova non passi a vuoto."""
        with open(os.path.join(genera.QUI, "quadri", nome), encoding="utf-8") as f:
            testo = f.read()
        for vecchio, nuovo in sostituzioni:
            self.assertEqual(testo.count(vecchio), 1, vecchio)
            testo = testo.replace(vecchio, nuovo)
        percorso = os.path.join(self.cartella.name, nome)
        with open(percorso, "w", encoding="utf-8") as f:
            f.write(testo)
        q = genera.Tabella(percorso)
        q.verifica()
        return maschere.Maschera.del_quadro(q)

    def controlla_righi_di(self, nome, sostituzioni=()):
        self.maschera_di(nome, sostituzioni).controlla_righi()

    def controlla_diciture_di(self, nome, sostituzioni=(), diciture=None):
        """controlla_diciture con le parole della stampa di tools/modelli, o con quelle date (codice ->
        parole)."""
        del_modello, righi = catalogo.diciture_modelli()
        self.maschera_di(nome, sostituzioni).controlla_diciture(del_modello if diciture is None else diciture, righi)

    def test_ogni_quadro_nomina_il_rigo_del_telematico_con_le_parole_della_stampa(self):
        quadri = sorted(n for n in os.listdir(os.path.join(genera.QUI, "quadri")) if n.endswith(".txt"))
        self.assertGreater(len(quadri), 20)
        for nome in quadri:
            with self.subTest(quadro=nome):
                self.controlla_righi_di(nome)
                self.controlla_diciture_di(nome)

    def test_righi_che_il_controllo_legge(self):
        # (sorgente, sostituzioni, errore atteso o None): ogni forma in cui le etichette e le
        # descrizioni nominano un rigo, letta giusta e con un rigo sbagliato
        casi = [
            # una casella per valore in due righi (VO16 opzione, VO17 revoca): vale ciascuno dei due
            ("079-vo.txt", [("| VO16 – Vendite tramite strumenti elettronici, Belgio",
                             "| VO17 – Vendite tramite strumenti elettronici, Belgio")], None),
            ("079-vo.txt", [("| VO16 – Vendite tramite strumenti elettronici, Belgio",
                             "| VO18 – Vendite tramite strumenti elettronici, Belgio")],
             r"vo_22000 \(22000\) e' in uno dei righi VO16 o VO17 del telematico, la descrizione nomina il rigo VO18"),
            # un rigo per elemento (mappa_righe = 4-8): il fornitore va in uno dei righi da AC4 ad AC8
            ("096-ac-fornitori.txt", [("AC col. 1 – Codice fiscale {201}", "AC5 col. 1 – Codice fiscale {201}")], None),
            ("096-ac-fornitori.txt", [("AC col. 1 – Codice fiscale {201}", "AC9 col. 1 – Codice fiscale {201}")],
             r"ac004001 \(201\) e' in uno dei righi AC4-AC8 del telematico, la maschera nomina il rigo AC9"),
            # una colonna con la lettera (RL005A01, RG04100A): il rigo e' quello del codice
            ("012-rl.txt", [("| RL5 col. A01 Redditi", "| RL6 col. A01 Redditi")],
             r"rl_210 \(210\) e' nel rigo RL5 del telematico, la descrizione nomina il rigo RL6"),
            ("005-rg.txt", [("RG41 col. A – Casella art. 167, comma 5 {99202}",
                             "RG31 col. A – Casella art. 167, comma 5 {99202}")],
             r"rg_99202 \(99202\) e' nel rigo RG41 del telematico, la maschera nomina il rigo RG31"),
            # piu' righi in una riga della maschera: ogni campo prende il rigo del tratto davanti a se'
            ("005-rg.txt", [("RG33 – Deduzione ACE {1148}  RG34 – Reddito {147}",
                             "RG33 – Deduzione ACE {1148}  RG33 – Reddito {147}")],
             r"g28_2 \(147\) e' nel rigo RG34 del telematico, la maschera nomina il rigo RG33"),
            ("012-rl.txt", [("RL7   col. A1 – Importo {120}  RL6 – Redditi {1201}",
                             "RL7   col. A1 – Importo {120}  col. 2 – Redditi {1201}")],
             r"rl_1201 \(1201\) e' nel rigo RL6 del telematico, la maschera nomina il rigo RL7"),
            # il rigo e la colonna con cui comincia la descrizione, non un altro rigo che nomina dopo
            ("004-rf.txt", [("| RF23 col. 2 – Spese degli artt. 108 e 109: di cui (il 75% al più nel rigo RF38)",
                             "| RF23 col. 2 – Spese degli artt. 108 e 109: di cui (RF38 col. 1)")], None),
            ("004-rf.txt", [("| RF23 col. 2 – Spese degli artt. 108 e 109: di cui (il 75% al più nel rigo RF38)",
                             "| RF38 col. 2 – Spese degli artt. 108 e 109: di cui (il 75% al più nel rigo RF23)")],
             r"rf_2136 \(2136\) e' nel rigo RF23 del telematico, la descrizione nomina il rigo RF38"),
            # un campo il cui rigo del modello non e' accertato (VO, mostrato con il suo numero) non ha
            # un rigo con cui confrontare l'etichetta
            ("079-vo.txt", [("Opzione o revoca, campo 11403 {11403}", "VO5 Opzione o revoca, campo 11403 {11403}")], None),
            # un campo delle caselle in testa al quadro (RF000007) non e' in un rigo
            ("004-rf.txt", [("| Altre attività agricole (art. 56-bis del TUIR): codice", "| RF2 col. 2 Codice")],
             r"rf_3109 \(3109\) e' nelle caselle in testa al quadro RF del telematico \(RF000007\), la descrizione nomina il rigo RF2"),
            # la colonna: quella che segue il rigo nella descrizione (RH001007 e' la col. 7 di RH1)
            ("013-rh.txt", [("| RH1 col. 7 Ritenute", "| RH1 col. 6 Ritenute")],
             r"rh_108 \(108\) e' nella col. 7 del rigo RH1 del telematico, la descrizione nomina la col. 6"),
            # una colonna con la lettera (RH0010A4): col. A4, o 4A come la scrive il catalogo
            ("013-rh.txt", [("| RH1 col. A4 Quota", "| RH1 col. 4A Quota")], None),
            ("013-rh.txt", [("| RH1 col. A4 Quota", "| RH1 col. 8 Quota")],
             r"rh_110 \(110\) e' nella col. A4 \(4A\) del rigo RH1 del telematico, la descrizione nomina la col. 8"),
            # una colonna del modello in parti (AC002A06, numeratore della particella): anche col. 6
            ("095-ac-condominio.txt", [("AC2 col. 6 – Particella {110}", "AC2 col. A06 – Particella {110}")], None),
            ("095-ac-condominio.txt", [("AC2 col. 6 – Particella {110}", "AC2 col. 5 – Particella {110}")],
             r"ac002b06 \(110\) e' nella col. A06 \(6\) del rigo AC2 del telematico, la maschera nomina la col. 5"),
            # un intervallo di colonne comprende la colonna del campo o no
            ("013-rh.txt", [("| RH1 col. 6 Reddito minimo", "| RH1 col. 5-8 Reddito minimo")], None),
            ("013-rh.txt", [("| RH1 col. 6 Reddito minimo", "| RH1 col. 1–5 Reddito minimo")],
             r"rh_107 \(107\) e' nella col. 6 del rigo RH1 del telematico, la descrizione nomina la col. 1-5"),
            # nella maschera: le colonne sotto il titolo che nomina il rigo, quella dopo il rigo nominato
            # prima nella riga, quella di una riga rientrata
            ("013-rh.txt", [("col. 7 – Ritenute {108}", "col. 6 – Ritenute {108}")],
             r"rh_108 \(108\) e' nella col. 7 del rigo RH1 del telematico, la maschera nomina la col. 6"),
            ("013-rh.txt", [("col. 2 – Reddito {154}", "col. 1 – Reddito {154}")],
             r"rh_154 \(154\) e' nella col. 2 del rigo RH9 del telematico, la maschera nomina la col. 1"),
            ("089-ru.txt", [("col. B2 {110}", "col. C2 {110}")],
             r"ru_110 \(110\) e' nella col. B2 \(2B\) del rigo RU5 del telematico, la maschera nomina la col. C2"),
            # la colonna che due spazi separano dal testo, non una nominata nel testo ("nella col. 3")
            ("089-ru.txt", [("compreso nella col. 3 –  col. 1 {108}", "compreso nella col. 1 –  col. 3 {108}")],
             r"ru_108 \(108\) e' nella col. 1 del rigo RU5 del telematico, la maschera nomina la col. 3"),
            ("012-rl.txt", [("| RL5 col. A01 Redditi", "| RL5 col. A02 Redditi")],
             r"rl_210 \(210\) e' nella col. A01 del rigo RL5 del telematico, la descrizione nomina la col. A02"),
            ("025-rx.txt", [("| Rigo RX17: colonna 1", "| Rigo RX17: colonna 3")],
             r"rx017001 \(179\) e' nella col. 1 del rigo RX17 del telematico, la descrizione nomina la col. 3"),
            # una casella per valore (VO002001 opzione, VO002002 revoca): vale ciascuna delle sue colonne
            ("079-vo.txt", [("| VO2 – Art. 7: opzione o revoca", "| VO2 col. 2 – Art. 7: opzione o revoca")], None),
            ("079-vo.txt", [("| VO2 – Art. 7: opzione o revoca", "| VO2 col. 3 – Art. 7: opzione o revoca")],
             r"vo_1401 \(1401\) e' in una delle col. 1 o 2 del rigo VO2 del telematico, la descrizione nomina la col. 3"),
            # un rigo per elemento: la colonna del codice in ognuno dei righi della mappa
            ("096-ac-fornitori.txt", [("AC col. 1 – Codice fiscale {201}", "AC5 col. 1 – Codice fiscale {201}")], None),
            ("096-ac-fornitori.txt", [("AC col. 1 – Codice fiscale {201}", "AC5 col. 2 – Codice fiscale {201}")],
             r"ac004001 \(201\) e' nella col. 1 del rigo AC5 del telematico, la maschera nomina la col. 2"),
        ]
        for nome, sostituzioni, errore in casi:
            with self.subTest(quadro=nome, sostituzioni=sostituzioni):
                if errore is None:
                    self.controlla_righi_di(nome, sostituzioni)
                else:
                    with self.assertRaisesRegex(maschere.ErroreMaschera, errore):
                        self.controlla_righi_di(nome, sostituzioni)

    def test_rigo_senza_parole_dove_la_stampa_le_ha(self):
        # (sorgente, sostituzioni, parole della stampa o None per quelle di tools/modelli, errore o None)
        casi = [
            # il solo rigo nella maschera o una parola generica nella descrizione: la stampa dice il rigo
            ("005-rg.txt", [("RG15 – Costi per l'acquisto di materie prime e sussidiarie, semilavorati e merci {131}",
                             "RG15 {131}")], None,
             r"005-rg.txt:\d+: il campo rg_131 \(131, RG015001\) ha nella maschera 'RG15', senza le parole che la "
             r"stampa gli da': \"RG15 – Costi per l'acquisto"),
            ("005-rg.txt", [("| RG18 – Quote di ammortamento", "| RG18 Importo")], {"RG018001": "Quote di ammortamento"},
             r"rg_134 \(134, RG018001\) ha la descrizione 'RG18 Importo', senza le parole che la stampa gli da': "
             r"'Quote di ammortamento'"),
            # le parole di una dicitura della stampa che la descrizione non ha
            ("016-tr.txt", [("TR3  col. 1 – Redditi {108}", "TR3  col. 1 {108}")], {"TR003001": "Redditi"},
             r"tr003001 \(108, TR003001\) ha nella maschera 'TR3  col. 1', senza le parole che la stampa gli da': 'Redditi'"),
            # una colonna dopo un'altra senza parole, in una riga che non le da' al rigo
            ("005-rg.txt", [("col. 2 – Altro componente positivo {1120}", "col. 2 {1120}")], None,
             r"rg_1120 \(1120, RG004002\) ha nella maschera 'col. 2'"),
            # la colonna prende le parole che la riga da' al rigo prima della prima colonna, anche da una
            # riga rientrata che ne ha, o dalla riga sopra
            ("005-rg.txt", [("col. 2 – art. 93 {7129}", "col. 2 {7129}")], None, None),
            ("021-cp.txt", [("Importi minimi   col. 3 {129}  col. 4 {130}", "col. 3 {129}  col. 4 {130}")], None,
             r"cp007002 \(129, CP007003\) ha nella maschera 'col. 3'"),
            ("004-rf.txt", [("RF19 – Svalutazioni, minusvalenze, sopravvenienze passive e perdite non deducibili\n",
                             "RF19\n")], None, r"rf_132 \(132, RF019002\) ha nella maschera 'col. 2'"),
            # la coppia di una griglia prende le parole del titolo che nomina il suo rigo, non di un altro
            ("005-rg.txt", [], None, None),
            ("005-rg.txt", [("~RG22 – ALTRI COMPONENTI NEGATIVI (CODICE E IMPORTO)~", "~RG21 – ALTRI COMPONENTI NEGATIVI~")],
             None, r"rg_8243 \(8243, RG022001\) ha nella maschera '1 –'"),
            ("005-rg.txt", [("~RG22 – ALTRI COMPONENTI NEGATIVI (CODICE E IMPORTO)~", "~RG22~")],
             None, r"rg_8243 \(8243, RG022001\) ha nella maschera '1 –'"),
            # un campo nascosto dal modulo non ha etichetta
            ("005-rg.txt", [("RG15 – Costi per l'acquisto di materie prime e sussidiarie, semilavorati e merci {131}",
                             "RG15 {131}"),
                            ("precondizione = impresa\n", "precondizione = impresa\nnascosti = 131\n")], None, None),
        ]
        for nome, sostituzioni, diciture, errore in casi:
            with self.subTest(quadro=nome, sostituzioni=sostituzioni):
                if errore is None:
                    self.controlla_diciture_di(nome, sostituzioni, diciture)
                else:
                    with self.assertRaisesRegex(maschere.ErroreMaschera, errore):
                        self.controlla_diciture_di(nome, sostituzioni, diciture)


if __name__ == "__main__":
    unittest.main()
