#pragma once
// Shared pieces of the telematic tests: a private temporary folder as the program's, a current
// declaration, and the records of a supply file read back, which the checker must accept.

#include "app/core/servizi/serviziquadri.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/riferimento/datiriferimento.h"
#include "support/testsupport.h"
#include "telematic/core/lettura/controllofornitura.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/scrittorefornitura.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

// The program's temporary folder and the current declaration for one test; restored at the end.
class TAmbienteTelematico {
public:
    explicit TAmbienteTelematico(const QString &Dichiarazione = QStringLiteral("01234567897"))
        : m_dirs(PrgConf.Dirs), m_dich(PrgConf.CurrDich), m_utente(PrgConf.AppInfo.UserName)
    {
        PrgConf.Dirs.Temp = m_temp.path() + QLatin1Char('/');
        ImpostaDichiarazione(Dichiarazione);
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.SiglaTel = QStringLiteral(EDIZIONE_FORNITURA);
        ImpostaIdProduttoreSoftware(QStringLiteral("PRDSFT80A01H501N"));
    }
    ~TAmbienteTelematico()
    {
        PrgConf.Dirs = m_dirs;
        PrgConf.CurrDich = m_dich;
        PrgConf.AppInfo.UserName = m_utente;
        ImpostaIdProduttoreSoftware(QString());
    }
    static void ImpostaDichiarazione(const QString &Chiave)
    {
        PrgConf.CurrDich.CodFiscEsteso = Chiave;
        PrgConf.CurrDich.CodFiscReale = Chiave.section(u'_', 0, 0);
    }
    QString Percorso(const QString &Nome) const { return m_temp.path() + QLatin1Char('/') + Nome; }

private:
    QTemporaryDir m_temp;
    TPrgConfDirs m_dirs;
    TPrgConfCurrDich m_dich;
    QString m_utente;
};

// The codes the checker knows in the tests: those of the definition set's maps and the few that
// the hand-written fixtures use.
inline const TCodiciMappe &CodiciDiProva()
{
    static const TCodiciMappe codici = [] {
        TCodiciMappe c;
        const QDir dati(PercorsoDatiTest(QStringLiteral("../../data")));
        for (const QString &mappa : dati.entryList({QStringLiteral("*.DEF")}, QDir::Files)) {
            QFile f(dati.filePath(mappa));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << mappa.toStdString();
            if (mappa == QLatin1String("KQW-" EDIZIONE_ANNO "-ro2.DEF"))
                c.AggiungiMappa(QString::fromLatin1(f.readAll()), QuadroRO2Soci, PrimoRigoSociRO, UltimoRigoSociRO);
            else
                c.AggiungiMappa(QString::fromLatin1(f.readAll()));
        }
        AggiungiCodiciKQW(c);
        for (int rigo = 1; rigo <= 99; ++rigo) {
            const QString numero = QStringLiteral("%1").arg(rigo, 3, 10, QLatin1Char(u'0')) + QStringLiteral("001");
            if (!c.Conosce(QStringLiteral("RF") + numero))
                c.AggiungiCodice(QStringLiteral("RF") + numero, QStringLiteral("AN"));
            if (!c.Conosce(QStringLiteral("RX") + numero))
                c.AggiungiCodice(QStringLiteral("RX") + numero, QStringLiteral("NU"));
        }
        return c;
    }();
    return codici;
}

// The Agency's field catalog (code -> format, from the reference data) with the exceptions of our
// definitions (tools/definizioni/catalogo-eccezioni.txt: "CODE FORMAT | reason", a code may give
// the range of its lines, "RP001-014009"); nothing when the reference data are not there.
inline std::optional<QHash<QString, QString>> CatalogoDeiCampi()
{
    QFile f(CartellaDatiRiferimento() + QStringLiteral("/modello-sp-2026/campi-RSP-2026-formati.csv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> catalogo;
    const QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < righe.size(); ++i)
        catalogo.insert(righe[i].section(u';', 0, 0), righe[i].section(u';', 1, 1).trimmed());
    QFile e(PercorsoDatiTest(QStringLiteral("../../tools/definizioni/catalogo-eccezioni.txt")));
    EXPECT_TRUE(e.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression intervallo(QStringLiteral("^([A-Z]{2})(\\d{3})-(\\d{3})([0-9A-Z]{3})$"));
    for (const QString &riga : QString::fromUtf8(e.readAll()).split(u'\n')) {
        const QStringList parti = riga.section(u'|', 0, 0).split(u' ', Qt::SkipEmptyParts);
        if (riga.startsWith(u';') || parti.size() != 2)
            continue;
        if (const auto m = intervallo.match(parti[0]); m.hasMatch()) {
            for (int r = m.captured(2).toInt(); r <= m.captured(3).toInt(); ++r)
                catalogo.insert(m.captured(1) + QStringLiteral("%1").arg(r, 3, 10, QLatin1Char(u'0')) + m.captured(4), parti[1]);
        } else {
            catalogo.insert(parti[0], parti[1]);
        }
    }
    return catalogo;
}

// The catalog, or the test is skipped (a failure under CI, where the reference data must be there).
#define CATALOGO_O_SALTA(variabile)                                                                         \
    const std::optional<QHash<QString, QString>> variabile = CatalogoDeiCampi();                          \
    if (!variabile) {                                                                                       \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                           \
            FAIL() << "catalogo dei campi non trovato in " << CartellaDatiRiferimento().toStdString();     \
        GTEST_SKIP() << "catalogo dei campi non trovato in " << CartellaDatiRiferimento().toStdString();   \
    }

// A supply file (one that begins with record A) must pass every rule of the layout.
inline void ControllaFornituraScritta(const QString &Percorso)
{
    const TEsitoControlloFornitura esito = ControllaFileFornitura(Percorso, CodiciDiProva(), QStringLiteral(EDIZIONE_FORNITURA));
    EXPECT_TRUE(esito.Valido()) << Percorso.toStdString() << "\n" << esito.Errori.join(u'\n').toStdString();
}

// The records of a file, each as its 1900 characters; a supply file is checked first, unless the
// test looks at a record the Agency would refuse (Controlla false).
inline QStringList RecordDelFile(const QString &Percorso, bool Controlla = true)
{
    QFile f(Percorso);
    QStringList r;
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray dati = f.readAll();
    if (Controlla && dati.startsWith('A'))
        ControllaFornituraScritta(Percorso);
    for (qsizetype i = 0; i + LunghezzaRecordTelematico <= dati.size(); i += LunghezzaRecordTelematico)
        r << QString::fromLatin1(dati.constData() + i, LunghezzaRecordTelematico);
    return r;
}

// Characters Da to Da + Lung - 1 (positions from 1) of a record.
inline QString Campo(const QString &Record, int Da, int Lung)
{
    return Record.mid(Da - 1, Lung);
}

// The supplier of a record A written by hand: type "10" and its tax code.
inline void ScriviFornitoreDiProva(TTelemBuffer &b)
{
    ScrivoBufferA(b, 21, 2, QStringLiteral("10"));
    ScrivoBufferA(b, 23, 16, QStringLiteral("VRDLGU70B02F205V"));
}

// The fields the Agency requires in record B (name, state, legal nature, signature, signer).
inline void ScriviObbligatoriBDiProva(TTelemBuffer &b)
{
    ScrivoBufferA(b, 151, 60, QStringLiteral("ROSSI E BIANCHI SNC"));
    ScrivoBufferN(b, 725, 1, QStringLiteral("1"));
    ScrivoBufferN(b, 726, 2, QStringLiteral("5"));
    ScrivoBufferA(b, 1428, 1, QStringLiteral("1"));
    ScrivoBufferA(b, 1430, 16, QStringLiteral("BNCGNN75C03F205K"));
    ScrivoBufferN(b, 1446, 2, QStringLiteral("1"));
    ScrivoBufferA(b, 1467, 24, QStringLiteral("BIANCHI"));
    ScrivoBufferA(b, 1491, 20, QStringLiteral("GIOVANNA"));
}

// A header record A written by hand, as the first record of a run that needs no intermediary.
inline void ScriviTestaDiProva(TCreaTelematico &t)
{
    t.PulisciBuffer();
    t.ScrivoBufferA(1, 1, QStringLiteral("A"));
    t.ScrivoBufferA(16, 5, QStringLiteral(EDIZIONE_FORNITURA));
    ScriviFornitoreDiProva(t.BufRec);
    t.ScrivoBufferN(522, 8, QString());
    t.ScrivoRecordHd();
}

// A record B of a declarant written by hand (no cover page needed), with the fields the Agency
// requires.
inline void ScriviRecordBDiProva(TCreaTelematico &t, const QString &CodiceFiscale)
{
    t.PulisciBuffer();
    t.ScrivoBufferA(1, 1, QStringLiteral("B"));
    t.ScrivoBufferA(2, 16, CodiceFiscale);
    t.ScrivoBufferN(18, 8, QStringLiteral("1"));
    t.ScrivoBufferN(26, 3, QStringLiteral("1"));
    ScriviObbligatoriBDiProva(t.BufRec);
    t.ScrivoRecordHd();
}

// A golden file as the running edition writes it: record A carries the edition's supply code at
// positions 16-20, and the fixture's cover page takes its dates from the edition, so in a record B
// the date of positions 693-700, when there is one, carries the edition's year and the tax period
// of 709-724 the year before; a golden written by another edition differs only there.
inline QByteArray GoldenDellEdizione(QByteArray Dati)
{
    static_assert(sizeof(EDIZIONE_FORNITURA) == 6, "the supply code fills positions 16-20 of record A");
    const auto anno = [&Dati](qsizetype Da, const char *Anno) {
        const QByteArray data = Dati.mid(Da - 4, 8);
        if (data.size() == 8 && std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
            Dati.replace(Da, 4, Anno);
    };
    for (qsizetype r = 0; r + LunghezzaRecordTelematico <= Dati.size(); r += LunghezzaRecordTelematico) {
        if (Dati[r] == 'A')
            Dati.replace(r + 15, 5, EDIZIONE_FORNITURA);
        if (Dati[r] != 'B')
            continue;
        anno(r + 696, EDIZIONE_ANNO);
        anno(r + 712, EDIZIONE_ANNO_PRECEDENTE);
        anno(r + 720, EDIZIONE_ANNO_PRECEDENTE);
    }
    return Dati;
}

// The golden file of tests/data/telematico, or its content written there when REDDITI_AGGIORNA_GOLDEN
// is set (review the difference before committing it); DellEdizione makes the golden the running
// edition's (a supply file's by default).
inline void ConfrontaConGolden(const QString &Percorso, const QString &Golden,
                               QByteArray (*DellEdizione)(QByteArray) = GoldenDellEdizione)
{
    QFile prodotto(Percorso);
    ASSERT_TRUE(prodotto.open(QIODevice::ReadOnly));
    const QByteArray dati = prodotto.readAll();
    if (dati.startsWith('A'))
        ControllaFornituraScritta(Percorso);
    const QString nomeGolden = PercorsoDatiTest(QStringLiteral("telematico/") + Golden);
    if (qEnvironmentVariableIsSet("REDDITI_AGGIORNA_GOLDEN")) {
        QFile g(nomeGolden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(dati);
    }
    QFile g(nomeGolden);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << nomeGolden.toStdString();
    const QByteArray atteso = DellEdizione(g.readAll());
    ASSERT_EQ(dati.size(), atteso.size());
    for (qsizetype i = 0; i < dati.size(); ++i)
        ASSERT_EQ(dati[i], atteso[i]) << "record " << i / LunghezzaRecordTelematico + 1 << " posizione "
                                      << i % LunghezzaRecordTelematico + 1;
}
