// The reading discipline of outside input: XML refused past its depth and count or with a document
// type declaration, the characters a code or key may not hold, outside text cut for messages.

#include "foundation/core/file/letturaesterna.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

TEST(LetturaEsterna, XmlEsterno)
{
    const QByteArray profondo = QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300);
    const QByteArray largo = "<r>" + QByteArray("<e x='1'/>").repeated(600) + "</r>";
    const struct {
        const char *Nome;
        QByteArray Dati;
        TLimitiXml Limiti;
        const char *Errore;  // empty: accepted
    } casi[] = {
        {"semplice", "<?xml version='1.0'?><a><b c='1'>x</b></a>", {}, ""},
        {"profondo quanto il limite", QByteArray("<a>").repeated(256) + QByteArray("</a>").repeated(256), {}, ""},
        {"oltre la profondità", profondo, {}, "Documento XML annidato oltre 256 livelli"},
        {"profondità ridotta", "<a><b><c/></b></a>", {.Profondita = 2}, "annidato oltre 2 livelli"},
        {"troppi nodi", largo, {.Nodi = 1000}, "Documento XML con oltre 1000 elementi e attributi"},
        {"DTD", "<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>", {}, "(DTD), non ammessa"},
        {"entità esterna", "<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><a>&x;</a>", {}, "(DTD)"},
        {"malformato", "<a><b></a>", {}, "Documento XML non valido (riga 1)"},
        {"vuoto", "", {}, "Documento XML"},
        {"solo testo", "   ", {}, "Documento XML"},
    };
    for (const auto &k : casi) {
        QString errore;
        const bool ok = VerificaXmlEsterno(k.Dati, errore, k.Limiti);
        EXPECT_EQ(ok, !*k.Errore) << k.Nome << ": " << errore.toStdString();
        EXPECT_TRUE(errore.contains(QString::fromUtf8(k.Errore))) << k.Nome << ": " << errore.toStdString();
        // the same text as a QString
        QString errore2;
        EXPECT_EQ(VerificaXmlEsterno(QString::fromUtf8(k.Dati), errore2, k.Limiti), ok) << k.Nome;
    }
}

// A reader the caller walks stops at once on the limits: its own error handling sees them.
TEST(LetturaEsterna, ControlloSulLettore)
{
    QXmlStreamReader x(QByteArray("<a>").repeated(100000));
    TControlloXml controllo;
    int passi = 0;
    while (!x.atEnd()) {
        x.readNext();
        ++passi;
        if (!controllo.Controlla(x))
            break;
    }
    EXPECT_TRUE(x.hasError());
    EXPECT_EQ(x.error(), QXmlStreamReader::CustomError);
    EXPECT_LT(passi, 300);
}

TEST(LetturaEsterna, CaratteriNonAmmessi)
{
    const struct {
        QString Testo;
        bool Valore;
        qsizetype Posizione;
        const char *Descrizione;
    } casi[] = {
        {QStringLiteral("RSSMRA80A01H501U"), false, -1, ""},
        {QStringLiteral("Società à"), false, -1, ""},
        {QString::fromUtf16(u"AAA\0ALTRO", 9), false, 3, "U+0000 (NUL)"},
        {QStringLiteral("a\x1b[2J"), false, 1, "U+001B (ESC)"},
        {QStringLiteral("a\x7f"), false, 1, "U+007F (DEL)"},
        {QString(QChar(0x85)), false, 0, "U+0085 (carattere di controllo)"},
        {QStringLiteral("a\tb"), false, 1, "U+0009 (TAB)"},
        {QStringLiteral("a\tb\r\nc"), true, -1, ""},
        {QStringLiteral("a\u202Eb"), true, 1, "U+202E (cambio di direzione del testo)"},
        {QStringLiteral("a\u2066b"), false, 1, "U+2066 (cambio di direzione del testo)"},
        {QStringLiteral("a\uFFFDb"), false, 1, "U+FFFD (byte che non sono testo nella codifica del file)"},
        {QStringLiteral("\uFEFFa"), false, 0, "U+FEFF"},
        {QString(QChar(0xD800)) + QLatin1Char('a'), false, 0, "U+D800 (carattere incompleto)"},
        {QString::fromUtf8("emoji \xF0\x9F\x98\x80 ok"), false, -1, ""},
    };
    for (const auto &k : casi) {
        const qsizetype i = PrimoCarattereNonAmmesso(k.Testo, k.Valore);
        EXPECT_EQ(i, k.Posizione) << k.Testo.toStdString();
        if (i >= 0)
            EXPECT_EQ(DescriviCarattere(k.Testo[i]), QString::fromUtf8(k.Descrizione));
    }
}

TEST(LetturaEsterna, TestoPerMessaggio)
{
    EXPECT_EQ(TestoEsternoPerMessaggio(u"breve"), QStringLiteral("breve"));
    EXPECT_EQ(TestoEsternoPerMessaggio(QString(100, u'x'), 5), QStringLiteral("xxxxx… (100 caratteri)"));
    EXPECT_EQ(TestoEsternoPerMessaggio(QString::fromUtf16(u"a\0b\u202Ec", 5)), QStringLiteral("a<U+0000>b<U+202E>c"));
    // a refused value of 100 MB reaches the message box as a few dozen characters
    const QString enorme(100 * 1024 * 1024, u'A');
    EXPECT_LT(TestoEsternoPerMessaggio(enorme).size(), 100);
}

} // namespace
