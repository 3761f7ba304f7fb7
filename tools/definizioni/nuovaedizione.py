#!/usr/bin/env python3
"""La prossima edizione con un comando, in una copia: le sorgenti copiate in una cartella, l'edizione
si chiude (chiudi.py), il descrittore va avanti di un anno, i dati dell'anno scritti a mano prendono
il nome nuovo e ogni generatore gira. L'albero di partenza non si tocca.

Uso: python3 tools/definizioni/nuovaedizione.py CARTELLA [--programma]
       python3 tools/definizioni/nuovaedizione.py --sul-posto
Senza --programma copia cio' che i generatori leggono e scrivono; con --programma tutto cio' che
serve a compilare e provare il programma (scripts/prova-nuova-edizione.sh). Con --sul-posto porta
avanti questo albero stesso: la copia si fa a parte e qui tornano solo i file cambiati (gli altri
tengono la loro data, e una compilazione gia' fatta rifa' solo cio' che porta l'anno); per un clone
che poi si butta.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.dirname(os.path.dirname(QUI))
sys.path.insert(0, QUI)
import edizione  # noqa: E402

# Cio' che i generatori leggono e scrivono: le sorgenti, i dati, il programma (le larghezze dei
# caratteri, le voci senza quadro, i file generati, i letterali con l'anno che edizione.py controlla).
GENERATORI = ["tools/definizioni", "tools/modelli", "data", "src"]
# In piu', per compilare e provare il programma.
PROGRAMMA = ["CMakeLists.txt", "cmake", "tests", "tools", "scripts"]
GENERATORI_DA_ESEGUIRE = ["tools/definizioni/edizione.py", "tools/definizioni/genera.py", "tools/modelli/genera.py"]


def esegui(radice, *comando, atteso=0):
    r = subprocess.run([sys.executable] + [os.path.join(radice, c) if c.endswith(".py") else c for c in comando],
                       cwd=radice, capture_output=True, text=True)
    if atteso is not None and r.returncode != atteso:
        raise RuntimeError("%s: uscita %d\n%s%s" % (" ".join(comando), r.returncode, r.stdout[-3000:], r.stderr[-3000:]))
    return r.stdout + r.stderr


def file_di(cartella):
    return sorted(os.path.relpath(os.path.join(b, f), cartella)
                  for b, _, fs in os.walk(cartella) for f in fs if "__pycache__" not in b)


def copia(percorsi, destinazione):
    """Copia i percorsi con le loro date: un file che i generatori non cambiano resta piu' vecchio
    degli oggetti di una compilazione fatta prima, che Ninja non rifa'."""
    for p in percorsi:
        sorgente, arrivo = os.path.join(RADICE, p), os.path.join(destinazione, p)
        if os.path.isdir(sorgente):
            shutil.copytree(sorgente, arrivo, dirs_exist_ok=True,
                            ignore=shutil.ignore_patterns("__pycache__", "build", ".git"))
        else:
            os.makedirs(os.path.dirname(arrivo), exist_ok=True)
            shutil.copy2(sorgente, arrivo)


def prepara(cartella, percorsi=GENERATORI):
    """Copia i percorsi in cartella e vi porta l'edizione un anno avanti; rende le uscite dei
    generatori, per nome."""
    copia(percorsi, cartella)
    vecchio = edizione.EDIZIONE["anno"]
    nuovo = str(int(vecchio) + 1)
    # l'edizione si chiude: le sue tabelle diventano quelle dell'anno precedente
    esegui(cartella, "tools/definizioni/chiudi.py")
    # il descrittore un anno avanti
    descrittore = os.path.join(cartella, "tools", "definizioni", "edizione.txt")
    with open(descrittore, encoding="utf-8") as f:
        testo = f.read()
    testo = re.sub(r"(?m)^anno = .*$", "anno = " + nuovo, testo)
    testo = re.sub(r"(?m)^precedente = .*$", "precedente = " + vecchio, testo)
    testo = re.sub(r"(?m)^fornitura = (.*)\d\d$", lambda m: "fornitura = " + m.group(1) + nuovo[-2:], testo)
    with open(descrittore, "w", encoding="utf-8") as f:
        f.write(testo)
    # i dati dell'edizione scritti a mano (le righe delle tabelle annuali F24, i testi dei codici,
    # le regole di coerenza, nelle sottocartelle di data/) si rinnovano: qui hanno solo il nome nuovo
    dati = os.path.join(cartella, "data")
    for nome in file_di(dati):
        if (nome.startswith("f24-" + vecchio) or os.sep in nome) and vecchio in nome:
            os.rename(os.path.join(dati, nome), os.path.join(dati, nome.replace(vecchio, nuovo)))
    return {c: esegui(cartella, c) for c in GENERATORI_DA_ESEGUIRE}


def riporta(copia, albero, percorsi):
    """Porta in albero i file dei percorsi che in copia hanno byte diversi o sono nuovi, e toglie
    quelli che copia non ha piu'; un file uguale non si tocca. Rende i nomi cambiati e tolti."""
    cambiati, tolti = [], []
    for p in percorsi:
        da, a = os.path.join(copia, p), os.path.join(albero, p)
        if os.path.isdir(da):
            nuovi = set(file_di(da))
            vecchi = {f for f in file_di(a) if not ({"build", ".git"} & set(f.split(os.sep)[:-1]))}
            coppie = [(os.path.join(da, f), os.path.join(a, f), os.path.join(p, f)) for f in sorted(nuovi)]
            for f in sorted(vecchi - nuovi):
                os.remove(os.path.join(a, f))
                tolti.append(os.path.join(p, f))
        else:
            coppie = [(da, a, p)]
        for sorgente, arrivo, nome in coppie:
            with open(sorgente, "rb") as f:
                dati = f.read()
            if os.path.isfile(arrivo):
                with open(arrivo, "rb") as f:
                    if f.read() == dati:
                        continue
            os.makedirs(os.path.dirname(arrivo), exist_ok=True)
            provvisorio = arrivo + ".nuovaedizione"
            with open(provvisorio, "wb") as f:
                f.write(dati)
            shutil.copymode(sorgente, provvisorio)
            os.replace(provvisorio, arrivo)
            cambiati.append(nome)
    return cambiati, tolti


def sul_posto():
    """Questo albero un anno avanti, toccando solo i file che cambiano."""
    with tempfile.TemporaryDirectory(prefix="nuova-edizione.") as d:
        copia = os.path.join(d, "copia")
        percorsi = GENERATORI + PROGRAMMA
        prepara(copia, percorsi)
        # a path inside another is brought back with it
        radici = [p for p in percorsi if not any(p != q and p.startswith(q + "/") for q in percorsi)]
        return riporta(copia, RADICE, radici)


def main(argomenti):
    if argomenti == ["--sul-posto"]:
        try:
            cambiati, tolti = sul_posto()
        except RuntimeError as e:
            print(e, file=sys.stderr)
            return 1
        print("edizione %d portata in %s: %d file cambiati, %d tolti"
              % (int(edizione.EDIZIONE["anno"]) + 1, RADICE, len(cambiati), len(tolti)))
        return 0
    if len(argomenti) not in (1, 2) or (len(argomenti) == 2 and argomenti[1] != "--programma"):
        print("Uso: python3 tools/definizioni/nuovaedizione.py CARTELLA [--programma]", file=sys.stderr)
        return 2
    cartella = os.path.abspath(argomenti[0])
    if os.path.exists(cartella) and os.listdir(cartella):
        print("%s: la cartella non e' vuota" % cartella, file=sys.stderr)
        return 2
    try:
        prepara(cartella, GENERATORI + PROGRAMMA if len(argomenti) == 2 else GENERATORI)
    except RuntimeError as e:
        print(e, file=sys.stderr)
        return 1
    print("edizione %d preparata in %s" % (int(edizione.EDIZIONE["anno"]) + 1, cartella))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
