// A supply file and a merge written into a folder whose disk is full, on a small disk the test
// mounts: nothing is called written, the folder is named, the older file of the same name stays.
#include "telematic/core/lettura/uniscitelematico.h"

#include "archiviotelematico.h"
#include "fornituradiprova.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

} // namespace

using DbDiscoPienoTelematico = TProvaTelematico;

// Both ways of producing a file run through the same checks, each on a freshly mounted disk, so
// nothing left by one can help the other.
TEST_F(DbDiscoPienoTelematico, FornituraEUnioneSuUnDiscoPieno)
{
    TAmbienteTelematico ambiente;
    const QString uno = ambiente.Percorso(QStringLiteral("uno.tel")), due = ambiente.Percorso(QStringLiteral("due.tel"));
    ASSERT_TRUE(ScriviFornitura(uno, FornituraDiProva({RecordDiProva('B', CfTerzaPersonaProva, 1),
                                                       RecordDiProva('C', CfTerzaPersonaProva, 1, {{QStringLiteral("RF001001"), QStringLiteral("UNO")}})})));
    // The two supplies share the same B record and differ in the code of their C record.
    ASSERT_TRUE(ScriviFornitura(due, FornituraDiProva({RecordDiProva('B', CfTerzaPersonaProva, 1),
                                                       RecordDiProva('C', CfTerzaPersonaProva, 1, {{QStringLiteral("RE001001"), QStringLiteral("DUE")}})})));
    struct TCaso {
        const char *nome;
        std::function<bool(const QString &finale)> scrivi;
    };
    const TCaso casi[] = {
        {"fornitura",
         [](const QString &finale) {
             // Only the outcome of Dealloca is returned; what the writing calls before it give
             // back is not looked at.
             TScrittoreFornitura t(finale, QString(), true, TELEMATICO);
             t.ImpostaDichiarazione(PrgConf.CurrDich);
             ScriviTestaDiProva(t);
             ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
             return t.Dealloca(true);
         }},
        {"unione", [&](const QString &finale) { return UnisciFileTelematiciInFile(uno, due, finale); }},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        // A message kept from the previous case could satisfy the check on the folder's name.
        host.Mostrati.clear();
        // Declared before disco, so it is destroyed after it: the folder outlives the disk mounted
        // on it.
        QTemporaryDir cartella;
        TDiscoPiccolo disco;
        QString motivo;
        // A disk of 2 MiB (2097152 bytes). Failing to mount skips the rest of the test, not just
        // this case.
        if (!disco.Monta(cartella.path(), 2 * 1024 * 1024, motivo))
            GTEST_SKIP() << motivo.toStdString();
        const QString finale = cartella.filePath(QStringLiteral("finale.tel"));
        const QByteArray vecchio = LeggiFileProva(uno);
        // The older file has to be written before the disk is filled, while there is still room
        // for it.
        ASSERT_TRUE(ScriviFileDiRecord(finale, FornituraDiProva({RecordDiProva('B', CfTerzaPersonaProva, 1)})));
        const QByteArray prima = LeggiFileProva(finale);
        ASSERT_TRUE(disco.Riempi(0));
        EXPECT_FALSE(caso.scrivi(finale));
        const QString detti = host.Testi().join(u'|');
        EXPECT_TRUE(detti.contains(QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella.path())) << detti.toStdString();
        EXPECT_EQ(LeggiFileProva(finale), prima);
        // Hidden and system entries are listed too, so a leftover under a dotted name would also
        // be found.
        QStringList presenti = QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        presenti.removeAll(QStringLiteral("riempitivo"));
        EXPECT_EQ(presenti, QStringList{QStringLiteral("finale.tel")});
        EXPECT_EQ(LeggiFileProva(uno), vecchio);
        disco.Svuota();
    }
}
