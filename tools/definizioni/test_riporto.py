#!/usr/bin/env python3
"""Prove del riporto dall'anno precedente: la mappa va per nome di colonna, una colonna vecchia senza
posto e senza segno ferma il generatore, una colonna aggiunta a un quadro non tocca le tabelle
dell'anno precedente."""
import filecmp
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import edizione  # noqa: E402
import genera  # noqa: E402
import riporto  # noqa: E402

QUADRO = """[quadro]
numero = 40
nome = xx
sigla = XX
versione = 1
file = kqw-{anno}-xx.res
tabella = kqw_{anno}_xx
elementi = si
trc = KQW-{anno}-XX.TRC
[colonne]
testo A 10 1 101 | Testo
nuova N 0 5 104 | Colonna nuova di quest'anno
importo N 0 5 102 | Importo
data D 0 7 103 | Data
"""
# last year's layout, written by hand: another order, a column renamed since, one dropped
VECCHIA = """[tabella]
file = kqw-{precedente}-xx.res
tabella = kqw_{precedente}_xx
elementi = si
riporto = 040-xx
non_riportate = tolta
rinominate = descrizione>testo
[colonne]
importo N 0 5 102 | Importo
descrizione A 10 1 101 | Testo
tolta A 1 0 0 | Casella tolta quest'anno
data D 0 7 103 | Data
"""


class ProvaRiporto(unittest.TestCase):
    def setUp(self):
        self.cartella = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.cartella.cleanup()

    def sorgente(self, testo, nome):
        percorso = os.path.join(self.cartella.name, nome)
        with open(percorso, "w", encoding="utf-8") as f:
            f.write(testo)
        t = genera.Tabella(percorso)
        t.verifica()
        return t

    @staticmethod
    def copia(righe, vecchia, nuova, valori):
        """The row TrascoFiles writes: the old row's values by the map's positions, by new name."""
        vecchie = [c.nome for c in vecchia.colonne_complete()]
        nuove = [c.nome for c in nuova.colonne_complete()]
        riga = [valori[n] for n in vecchie]
        return {nuove[n - 1]: riga[v - 1] for v, n in righe}

    def test_ogni_valore_nella_colonna_del_suo_nome(self):
        q = self.sorgente(QUADRO, "040-xx.txt")
        v = self.sorgente(VECCHIA, edizione.nome("kqw-{precedente}-xx.txt"))
        valori = {"key1": "CF", "key2": "3", "importo": "12,5", "descrizione": "testo vecchio", "tolta": "X",
                  "data": "31/12/2024", "newstatus": "C", "ultmoddate": "d", "username": "u"}
        atteso = {"key1": "CF", "key2": "3", "importo": "12,5", "testo": "testo vecchio", "data": "31/12/2024"}
        self.assertEqual(self.copia(riporto.righe_mappa(v, q), v, q, valori), atteso)
        # the layouts differ: column by column at the same position would put the values elsewhere
        posizioni = [(n, n) for n in range(1, len(v.colonne_complete()) - 2)]
        self.assertNotEqual(self.copia(posizioni, v, q, valori), atteso)
        self.assertEqual(riporto.testo_trc(v, q), "1>1\r\n2>2\r\n3>5\r\n4>3\r\n6>6\r\n")

    def test_colonna_senza_posto_ferma_il_generatore(self):
        casi = [
            (VECCHIA.replace("non_riportate = tolta\n", ""), edizione.nome("la colonna tolta non ha posto in kqw_{anno}_xx")),
            (VECCHIA.replace("rinominate = descrizione>testo\n", ""), "la colonna descrizione non ha posto"),
            (VECCHIA.replace("descrizione>testo", "descrizione>altra"), "la colonna descrizione non ha posto"),
            (VECCHIA.replace("non_riportate = tolta", "non_riportate = tolta assente"), "segno su una colonna .*assente"),
            (VECCHIA.replace("descrizione>testo", "descrizione>testo data>testo"), "entrambe in testo"),
            (VECCHIA.replace("descrizione>testo", "descrizione>testo tolta>nuova"), "sia non riportata sia rinominata"),
            (VECCHIA.replace("descrizione>testo", "descrizione"), "rinominate vuole coppie"),
        ]
        q = self.sorgente(QUADRO, "040-xx.txt")
        for testo, atteso in casi:
            with self.subTest(atteso=atteso), self.assertRaisesRegex(riporto.ErroreRiporto, atteso):
                riporto.testo_trc(self.sorgente(testo, edizione.nome("kqw-{precedente}-xx.txt")), q)

    def test_mai_riportate_nomina_colonne_del_quadro(self):
        casi = [
            (QUADRO.replace("[colonne]", "mai_riportate = data colore\n[colonne]"), "colonna che il quadro non ha: colore"),
            (QUADRO.replace("[colonne]", "mai_riportate = username\n[colonne]"), "colonna che il quadro non ha: username"),
            (QUADRO.replace("trc = KQW-{anno}-XX.TRC\n", "mai_riportate = data\n"), "senza la mappa trc"),
        ]
        self.sorgente(QUADRO.replace("[colonne]", "mai_riportate = key2 data\n[colonne]"), "040-xx.txt")
        for testo, atteso in casi:
            with self.subTest(atteso=atteso), self.assertRaisesRegex(genera.ErroreSorgente, atteso):
                self.sorgente(testo, "040-xx.txt")

    def test_ogni_mappa_con_la_sua_tabella_precedente(self):
        q = self.sorgente(QUADRO, "040-xx.txt")
        v = self.sorgente(VECCHIA, edizione.nome("kqw-{precedente}-xx.txt"))
        riporto.controlla_precedenti({edizione.nome("kqw-{precedente}-xx"): v}, {"040-xx": q})
        with self.assertRaisesRegex(riporto.ErroreRiporto, edizione.nome("KQW-{anno}-XX.TRC non ha la tabella dell'anno precedente")):
            riporto.controlla_precedenti({}, {"040-xx": q})
        with self.assertRaisesRegex(riporto.ErroreRiporto, "riporto deve nominare un quadro"):
            riporto.controlla_precedenti({edizione.nome("kqw-{precedente}-xx"): self.sorgente(VECCHIA.replace("040-xx", "041-yy"), "v.txt")},
                                         {"040-xx": q})

    def test_colonna_aggiunta_a_un_quadro(self):
        # the real sources with one column inserted near the top of RF, regenerated
        sorgenti = os.path.join(self.cartella.name, "definizioni")
        shutil.copytree(genera.QUI, sorgenti, ignore=shutil.ignore_patterns("__pycache__"))
        rf = os.path.join(sorgenti, "quadri", "004-rf.txt")
        with open(rf, encoding="utf-8") as f:
            righe = f.read().split("\n")
        colonne = righe.index("[colonne]")
        prima = next(i for i in range(colonne + 1, len(righe)) if righe[i] and righe[i][0].islower())
        righe.insert(prima, "rfnuova N 0 0 0 | Colonna aggiunta")
        with open(rf, "w", encoding="utf-8") as f:
            f.write("\n".join(righe))
        dati = os.path.join(self.cartella.name, "data")
        qui = genera.QUI
        genera.QUI = sorgenti
        try:
            _, quadri = genera.genera(dati, None)
        finally:
            genera.QUI = qui
        reali = os.path.join(genera.RADICE, "data")
        # last year's tables and their list are as shipped
        precedenti = [n for n in os.listdir(dati) if n.startswith(edizione.nome("kqw-{precedente}"))]
        self.assertEqual(len(precedenti), 12)
        for nome in precedenti:
            self.assertTrue(filecmp.cmp(os.path.join(dati, nome), os.path.join(reali, nome), shallow=False), nome)
        # the map sends every column where it went before: to the column of the same name
        nuove = [c.nome for c in quadri["004-rf"].colonne_complete()]
        self.assertIn("rfnuova", nuove)
        vecchie = [c.nome for c in genera.Tabella(os.path.join(qui, "precedente", edizione.nome("kqw-{precedente}-rf.txt"))).colonne_complete()]

        def coppie(cartella):
            with open(os.path.join(cartella, edizione.nome("KQW-{anno}-RF.TRC")), encoding="utf-8") as f:
                return [tuple(int(x) for x in r.split(">")) for r in f.read().split()]
        adesso = coppie(dati)
        self.assertEqual([vecchie[v - 1] for v, _ in adesso], [vecchie[v - 1] for v, _ in coppie(reali)])
        for v, n in adesso:
            self.assertEqual(vecchie[v - 1], nuove[n - 1])


if __name__ == "__main__":
    unittest.main()
