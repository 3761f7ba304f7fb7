// The definitions' lint: what it finds in a pair of texts and in a folder.
#include "masks/core/definizione/verificamaschere.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shared definition text with two faults planted in its last section: codice reuses IdMask 101 of
// nome and has LenCampo=0. importo has no LenCampo either, but it is numeric.
const QString res = QStringLiteral(
    "[globale]\nFileDBF=prova\nFileMSK=prova.msk\n"
    "[key1]\nPosizione=1\nTipoCampo=A\nLenCampo=16\n"
    "[nome]\nPosizione=2\nTipoCampo=A\nLenCampo=20\nTipoInput=1\nIdMask=101\n"
    "[importo]\nPosizione=3\nTipoCampo=N\nTipoInput=2\nIdMask=102\n"
    "[codice]\nPosizione=4\nTipoCampo=A\nLenCampo=0\nTipoInput=1\nIdMask=101\n");

// Matches on a substring, so a test can give just the part of a message it cares about.
bool contiene(const QStringList &problemi, const char *testo)
{
    for (const QString &p : problemi)
        if (p.contains(QString::fromUtf8(testo)))
            return true;
    return false;
}

} // namespace

TEST(VerificaMaschere, ProblemiDiUnaMaschera)
{
    const QStringList problemi = VerificaMaschera(
        res, QStringLiteral("[Pagina 1]\n###\nNome:  Importo: Codice:\n~aperto\nCampo #7\n[#5]\nTipoInput=1\nIdMask=300\n"
                            "[#6]\nTipoInput=8\nIdMask=300\n"));
    EXPECT_TRUE(contiene(problemi, "IdMask 101 ripetuto: nome e codice")) << problemi.join(u'\n').toStdString();
    EXPECT_TRUE(contiene(problemi, "IdMask 300 ripetuto: #5 e #6"));
    EXPECT_TRUE(contiene(problemi, "Campo senza lunghezza: codice"));
    EXPECT_TRUE(contiene(problemi, "Campo senza lunghezza: #5"));
    EXPECT_FALSE(contiene(problemi, "Campo senza lunghezza: importo"));
    // Rows count from the one after ###: Nome is row 1, ~aperto row 2, Campo #7 row 3.
    EXPECT_TRUE(contiene(problemi, "Pagina 1, riga 2: segmento senza chiusura"));
    EXPECT_TRUE(contiene(problemi, "Pagina 1, riga 3: marcatore sconosciuto #7"));
    // The repeated IdMask also stops the construction of the mask, and that error joins the list
    // beside the lint's own findings.
    EXPECT_TRUE(contiene(problemi, "Errore di costruzione: IdMask duplicato!!!"));

    EXPECT_TRUE(VerificaMaschera(res, QStringLiteral("[Pagina 1]\nTitolo=x\n")).join(u'|').contains(QStringLiteral("Campo ### non trovato")));
    const QString buona = QStringLiteral("[Pagina 1]\n###\nNome:\n~Totali~ $note$\nImporto:\n");
    // Cutting the text at [codice] removes both planted faults, so the list must be empty.
    EXPECT_EQ(VerificaMaschera(res.left(res.indexOf(QStringLiteral("[codice]"))), buona), QStringList());
}

TEST(VerificaMaschere, CartellaDiDefinizioni)
{
    QTemporaryDir dir;
    // A failed ASSERT leaves only this lambda, not the test. The QFile destructor closes the file,
    // so its text is on disk before the folder is read.
    const auto scrivi = [&](const char *nome, const QString &testo) {
        QFile f(QDir(dir.path()).filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.toUtf8());
    };
    scrivi("prova.res", res);
    // The name differs in case from the prova.msk that prova.res gives; the two must still be
    // paired.
    scrivi("PROVA.MSK", QStringLiteral("[Pagina 1]\n###\nNome:\n"));
    scrivi("senza.res", QString(res).replace(QStringLiteral("prova.msk"), QStringLiteral("manca.msk")));
    scrivi("tabella.res", QStringLiteral("[globale]\nFileDBF=tabella\n[key1]\nPosizione=1\nTipoCampo=A\nLenCampo=4\n"));
    const TEsitoVerificaMaschere esito = VerificaMaschere(dir.path());
    // prova.res and senza.res count, the latter even though its mask file is absent; tabella.res
    // names no FileMSK and does not.
    EXPECT_EQ(esito.Maschere, 2);
    EXPECT_TRUE(contiene(esito.Problemi, "senza.res / manca.msk: file della maschera mancante"));
    EXPECT_TRUE(contiene(esito.Problemi, "prova.res / prova.msk: IdMask 101 ripetuto"));
}
