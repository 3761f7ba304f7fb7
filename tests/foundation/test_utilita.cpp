/*
 * Checks small helpers for percentages, colours, timestamps, identifiers, object release and
 * folders. They are independent of each other; only the Java search reads state of the process,
 * the JAVA_HOME variable, which its test saves and restores.
 */
#include "foundation/core/sistema/utilita.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Utilita, GetPercentuale)
{
    // Exact halves go to the even number: 1 of 8 is 12,5 and gives 12, 1 of 40 is 2,5 and gives 2,
    // while 2 of 3 gives 67. A zero total gives 0 instead of dividing, and the result is not
    // capped at 100.
    struct Caso { int totale, parziale, atteso; } casi[] = {
        {200, 50, 25}, {0, 5, 0}, {5, 0, 0}, {3, 2, 67}, {8, 1, 12}, {40, 1, 2}, {200, 1, 0}, {100, 250, 250}};
    for (const auto &c : casi)
        EXPECT_EQ(GetPercentuale(c.totale, c.parziale), c.atteso) << c.totale << "/" << c.parziale;
}

TEST(Utilita, IsQuadroFuoriSQ)
{
    for (int id : {0, 100, 495})
        EXPECT_TRUE(IsQuadroFuoriSQ(id)) << id;
    for (int id : {1, 99, -1})
        EXPECT_FALSE(IsQuadroFuoriSQ(id)) << id;
}

TEST(Utilita, GetColoreDaStringa)
{
    // Red sits in the low byte, so clRed is 0x0000FF. Names ignore case, hexadecimal needs the
    // "$", and whatever is not understood, the plain "255" included, gives -1.
    struct Caso { const char *testo; qint32 atteso; } casi[] = {
        {"", -1}, {"clRed", 0x0000FF}, {"CLWHITE", 0xFFFFFF}, {"$00FF8000", 0xFF8000}, {"$xyz", -1},
        {"rosso", -1}, {"255", -1}};
    for (const auto &c : casi)
        EXPECT_EQ(GetColoreDaStringa(QString::fromUtf8(c.testo)), c.atteso) << c.testo;
}

TEST(Utilita, DataOraCompatta)
{
    const QDateTime t(QDate(2025, 3, 4), QTime(5, 6, 7, 8));
    QString testo;
    DataOraCompatta(true, testo, t);
    EXPECT_EQ(testo, QStringLiteral("20250304050607008"));
    DataOraCompatta(false, testo, t);
    EXPECT_EQ(testo, QStringLiteral("20250304050607"));
    // With no time passed the digits cannot be foreseen, so only the length is checked: 8 for the
    // date, 6 for the time, 3 for the milliseconds.
    DataOraCompatta(true, testo);
    EXPECT_EQ(testo.size(), 17);
}

TEST(Utilita, MD5EIdentificativi)
{
    QString hex;
    GetMD5(QStringLiteral("abc"), hex);
    EXPECT_EQ(hex, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // Repeated because one identifier without a 9 would prove little.
    for (int i = 0; i < 200; ++i) {
        QString te, fb;
        GeneraIdTE(te);
        GeneraIdFB(fb);
        ASSERT_EQ(te.size(), 9);
        EXPECT_TRUE(te.startsWith(QLatin1String("TE")));
        EXPECT_TRUE(fb.startsWith(QLatin1String("FB")));
        EXPECT_FALSE(te.contains(QLatin1Char('9')) || fb.contains(QLatin1Char('9')));
    }
}

TEST(Utilita, FreeObjectAzzeraIlRiferimento)
{
    struct TConta {
        int *contatore;
        ~TConta() { ++*contatore; }
    };
    int distrutti = 0;
    auto *oggetto = new TConta{&distrutti};
    FreeObject(oggetto);
    EXPECT_EQ(oggetto, nullptr);
    EXPECT_EQ(distrutti, 1);
    // The pointer is null by now: a second call must do nothing, and the count stays at 1.
    FreeObject(oggetto);
    EXPECT_EQ(distrutti, 1);
}

TEST(Utilita, CartelleEJava)
{
    QTemporaryDir cartella;
    // Holds only where the temporary folder is on a local disk.
    EXPECT_TRUE(IsDriveFisso(cartella.path()));
    EXPECT_FALSE(IsDriveDiRete(cartella.path()));

    // A runtime named by JAVA_HOME.
    QDir(cartella.path()).mkpath(QStringLiteral("bin"));
    // An empty file that its owner may execute is enough to be found; nothing is run.
    QFile java(cartella.filePath(QStringLiteral("bin/java")));
    ASSERT_TRUE(java.open(QIODevice::WriteOnly));
    java.close();
    java.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray vecchio = qgetenv("JAVA_HOME");
    qputenv("JAVA_HOME", cartella.path().toLocal8Bit());
    QString trovata;
    GetPathJava(trovata);
    // The folder is compared in canonical form, as the temporary path may pass through a symbolic
    // link, and ends with a slash.
    EXPECT_EQ(trovata, QFileInfo(cartella.filePath(QStringLiteral("bin"))).canonicalFilePath() + QLatin1Char('/'));
    qputenv("JAVA_HOME", vecchio);
}
