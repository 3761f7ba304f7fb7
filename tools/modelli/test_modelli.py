#!/usr/bin/env python3
"""Tests of the form generator: the kind of each column and what it prints, and the check that
stops on a box without the form's wording.

    python3 tools/modelli/test_modelli.py
"""
import importlib.util
import pathlib
import unittest

QUI = pathlib.Path(__file__).resolve().parent
_spec = importlib.util.spec_from_file_location("modelli_genera", QUI / "genera.py")
genera = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(genera)
from impagina import Casella, Impaginazione, Rigo  # noqa: E402  (genera.py put this folder on the path)


class Colonna:
    """A column of the definitions as the generator reads it: its mask's input kind."""

    def __init__(self, tinput):
        self.tinput = tinput


def pagina_di(caselle):
    """The one page laid out for a line of these boxes."""
    pagine = Impaginazione("QUADRO XX - Prova", genera.TESTA_QUADRO, nota=genera.NOTA_PAGINA).aggiungi(
        [Rigo("XX1", "Rigo di prova", caselle)])
    return pagine[0]


class TipiDiColonna(unittest.TestCase):
    def test_dalle_definizioni_alla_pagina(self):
        # format, input kind of the mask, wording -> kind, layout format, printed tail, characters of the box
        casi = [
            ("NP", 3, "Reddito agrario", "importo", 8, ",00", None),
            ("NU", 5, "Reddito o perdita", "importo", 8, ",00", None),
            ("NP", 0, "Giorni di possesso", "giorni", 0, None, 3),
            ("NP", 23, "Mesi", "mesi", 0, None, 2),
            ("NP", 15, "Periodo", "mesi", 0, None, 2),
            ("NP", 9, "Capi allevati", "numero", 0, None, None),
            ("NP", 0, "N. di rigo", "numero", 0, None, None),
            ("NP", 0, "Fabbricati strumentali - Numero", "numero", 0, None, None),
            ("DA", 0, "Anno di presentazione", "anno", 0, None, 4),
            ("NP", 0, "Anno", "anno", 0, None, 4),
            ("PC", 6, "Quota di partecipazione", "percentuale", 0, "%", 6),
            ("NP", 0, "Ricerca e sviluppo: numero dei neo assunti fino a 35 anni", "numero", 0, None, None),
            ("N2", 23, "Utilizzo", "codice", 9, None, None),
            ("CB", 12, "Continuazione", "casella", 4, None, None),
            ("DT", 7, "Data di nascita", "data", 5, None, None),
            ("AN", 1, "Codice comune", "testo", 1, None, None),
        ]
        for formato, tinput, testo, tipo, dpd, coda, cifre in casi:
            with self.subTest(testo=testo, formato=formato):
                self.assertEqual(genera.tipo_casella(formato, Colonna(tinput), testo), tipo)
                self.assertEqual(genera.tipo_campo(tipo), dpd)
                casella = Casella("XX001001", "1 " + testo, tipo, genera.caratteri(formato, None))
                p = pagina_di([casella])
                nome, left, top, w, h, _ = next(c for c in p.campi if c[0] == "XX001001")
                code = [t for t in p.testi if t[3] in (",00", "%")]
                # a count, a number of days or a year prints no ",00"; an amount and a percentage
                # print their tail at the box's right end, outside the value's field
                self.assertEqual([t[3] for t in code], [coda] if coda else [])
                if coda:
                    self.assertGreaterEqual(code[0][0], left + w)
                if cifre:
                    # the value's digits and their margins, no more
                    self.assertLessEqual(w, max(24.0, cifre * genera.impagina.CARATTERE_VALORE + 8))

    def test_la_generazione_si_ferma_su_un_tipo_sbagliato(self):
        # a count printed as an amount, a two-digit code printed as a number without its zeros
        casi = [
            (Casella("XX001001", "B1 Numero dei neo assunti", "importo"), "NP"),
            (Casella("XX001002", "1 Giorni di possesso", "importo"), "NP"),
            (Casella("XX001003", "1 Codice", "numero"), "N2"),
        ]
        for casella, formato in casi:
            with self.subTest(casella=casella.nome):
                with self.assertRaises(SystemExit) as e:
                    genera.verifica_tipi("XX", [Rigo("XX1", "Rigo", [casella])], {casella.nome: formato})
                self.assertIn(casella.nome, str(e.exception))
        genera.verifica_tipi("XX", [Rigo("XX1", None, [Casella("XX001001", "1 Numero", "numero"),
                                                       Casella("XX001002", "2 Codice", "codice")])],
                             {"XX001001": "NP", "XX001002": "N2"})

    def test_ogni_pagina_porta_la_riga_breve(self):
        p = pagina_di([Casella("XX001001", "1 Reddito", "importo")])
        self.assertIn(genera.NOTA_PAGINA, [t[3] for t in p.testi])


class AreaStampabile(unittest.TestCase):
    def test_un_rigo_piu_alto_di_una_pagina_continua(self):
        # 60 code and amount pairs and their total: more than a page
        caselle = []
        for n in range(1, 121, 2):
            caselle += [Casella(f"XX001{n:03d}", f"{n} Codice", "codice", 2),
                        Casella(f"XX001{n + 1:03d}", f"{n + 1} Importo", "importo")]
        caselle.append(Casella("XX001121", "121 Totale delle altre variazioni", "importo"))
        impaginazione = Impaginazione("QUADRO XX - Prova", genera.TESTA_QUADRO, nota=genera.NOTA_PAGINA)
        impaginazione.aggiungi([Rigo("XX0", "Rigo prima", [Casella("XX000001", "", "importo")])] * 20
                               + [Rigo("XX1", "Altre variazioni", caselle)])
        pagine = impaginazione.fine()
        self.assertGreaterEqual(len(pagine), 3)
        self.assertEqual(genera.impagina.fuori_area(pagine), [])
        posti = {c[0]: (pagina, c) for pagina, p in enumerate(pagine) for c in p.campi}
        self.assertEqual(len([k for k in posti if k.startswith("XX001")]), 121)
        for n in range(1, 121, 2):
            with self.subTest(codice=n):
                pagina_codice, codice = posti[f"XX001{n:03d}"]
                pagina_importo, importo = posti[f"XX001{n + 1:03d}"]
                # the amount beside its code, on the same page and row
                self.assertEqual((pagina_codice, codice[2]), (pagina_importo, importo[2]))
                self.assertGreater(importo[1], codice[1])
        # the page where the line goes on says so
        self.assertTrue(any(t[3] == "(segue)" for p in pagine[1:] for t in p.testi))

    def test_la_generazione_si_ferma_fuori_area(self):
        p = pagina_di([Casella("XX001001", "1 Reddito", "importo")])
        genera.impagina.verifica_area("XX", [p])
        for riquadro in [(212.0, 800.0, 110.0, 15.0), (500.0, 100.0, 110.0, 15.0), (10.0, 100.0, 20.0, 15.0)]:
            with self.subTest(riquadro=riquadro):
                fuori = genera.impagina.Pagina()
                fuori.riquadri.append(riquadro)
                with self.assertRaises(SystemExit):
                    genera.impagina.verifica_area("XX", [p, fuori])


class DidascalieDelModello(unittest.TestCase):
    def test_controllo_delle_didascalie(self):
        buone = ["1 Rendita catastale", "9 Mesi", "Codice fiscale", "Quadro RW", "A05 Numero", "Sesso"]
        cattive = ["1", "12", "A05", "RX001001", "RF0", "col. 4", "fr_b0106", "key12",
                   "Casella del record B, posizione 106", "Caselle trasmesse nel record B alle posizioni 104",
                   "Casella di sola lettura", "Sezione 70", "", "Importo", "3 Importo"]
        for d in buone:
            with self.subTest(d=d):
                self.assertTrue(genera.didascalia_valida(d))
        for d in cattive:
            with self.subTest(d=d):
                self.assertFalse(genera.didascalia_valida(d))

    def test_la_generazione_si_ferma(self):
        # a box planted with a number or with "record B" for caption stops the generator
        for didascalia in ("4", "3 Casella del record B, posizione 91"):
            with self.subTest(didascalia=didascalia):
                righi = [Rigo("XX1", None, [Casella("XX001001", "1 Reddito", "importo"),
                                            Casella("XX001004", didascalia, "casella")])]
                with self.assertRaises(SystemExit) as e:
                    genera.verifica_didascalie("XX", righi)
                self.assertIn("XX001004", str(e.exception))
        # a box alone on its line takes the line's wording, which must say it
        genera.verifica_didascalie("XX", [Rigo("XX2", "Utile", [Casella("XX002001", "", "importo")])])
        for rigo in [Rigo("XX3", "Importo", [Casella("XX003001", "", "importo")]),
                     Rigo("XX4", None, [Casella("XX004001", "", "importo")]),
                     Rigo("XX5", None, [Casella("XX005001", "1 Importo", "importo"),
                                        Casella("XX005002", "2 Importo non inferiore alla col. 1", "importo")])]:
            with self.subTest(rigo=rigo.numero):
                with self.assertRaises(SystemExit):
                    genera.verifica_didascalie("XX", [rigo])
        # "Importo" beside its code under the line's wording says what it is
        genera.verifica_didascalie("XX", [Rigo("XX6", "Altre variazioni in aumento", [
            Casella("XX006001", "1 Codice", "codice"), Casella("XX006002", "2 Importo", "importo")])])

    def test_una_didascalia_non_ripete_il_suo_codice(self):
        self.assertEqual(genera.testo_del_rigo("RO col. 7 – Occupazione prevalente"), "Occupazione prevalente")
        self.assertEqual(genera.testo_del_rigo("RF4 col. 2 – Utile"), "Utile")
        self.assertEqual(genera.testo_del_rigo("Rigo RX1: credito"), "credito")
        self.assertEqual(genera.testo_del_rigo("IC dovuta"), "IC dovuta")

    def test_titoli_in_un_solo_stile(self):
        self.assertEqual(genera.titolo_pagina("Quadro RX - Compensazioni e rimborsi"), "QUADRO RX - Compensazioni e rimborsi")
        self.assertEqual(genera.titolo_pagina("QUADRO RF – Reddito d'impresa"), "QUADRO RF - Reddito d'impresa")


if __name__ == "__main__":
    unittest.main()
