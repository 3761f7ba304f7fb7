#include "archiviotelematico.h"
#include "database/core/filestore.h"
#include "foundation/core/eccezioni.h"
#include "foundation/core/globali.h"
#include "telematic/core/controllofornitura.h"

namespace {

// The codes of the field maps of the definition set.
TCodiciMappe codiciDelleMappe()
{
    TCodiciMappe codici;
    for (const auto &[mappa, perRiga] : {std::pair{QStringLiteral("KQW-2025-rn.DEF"), false},
                                         std::pair{QStringLiteral("KQW-2025-ro2.DEF"), true}}) {
        QFile f(PercorsoDatiTest(QStringLiteral("../../data/") + mappa));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << mappa.toStdString();
        codici.AggiungiMappa(QString::fromLatin1(f.readAll()), perRiga);
    }
    return codici;
}

} // namespace

using DbControlloFornitura = TProvaTelematico;

// The supply file of the fixture declaration (cover page, RN and three partners through the field
// maps) keeps the record convention, and its detail fields are those of the maps.
TEST_F(DbControlloFornitura, FileDellaDichiarazioneDiProva)
{
    DichiarazioneCompleta();
    TAmbienteTelematico ambiente(CfSocieta);
    const QString ris = ambiente.Percorso(QStringLiteral("0503_0001_KQW.tel"));
    CodiceIntermediarioAttivo = CfIntermediario;
    {
        MakeKQW_2025 t(ris, QString(), true, TELEMATICO);
        TelematicoCorrente = &t;
        ASSERT_TRUE(t.ScrivoRecordA(QStringLiteral("RSP25"), LIGHT));
        ASSERT_TRUE(t.ScrivoRecordB());
        t.PuliscoFileTemporaneo();
        ASSERT_TRUE(t.Crea_Dettaglio(QStringLiteral("KQW-2025-rn"), NomeTabellaDaIdRes(22), QStringLiteral("1"), 0));
        const QString soci = PrgConf.Dirs.Temp + QStringLiteral("KQW-2025-ro2.DEF");
        ASSERT_TRUE(FileTabellaToFile(QStringLiteral("KQW-2025-ro2.DEF"), soci));
        ASSERT_TRUE(t.Crea_Dett_Elem(soci, NomeTabellaDaIdRes(24), 9, 10, 1));
        t.ScrivoGenerico();
        ASSERT_TRUE(t.Dealloca(true));
    }
    EXPECT_EQ(TelematicoCorrente, nullptr);
    const TEsitoControlloFornitura esito = ControllaFileFornitura(ris, codiciDelleMappe(), QStringLiteral("RSP25"));
    EXPECT_TRUE(esito.Valido()) << esito.Errori.join(u'\n').toStdString();
    EXPECT_EQ(esito.Dichiarazioni, 1);
    EXPECT_EQ(esito.RecordDettaglio, 2);

    const QStringList r = RecordDelFile(ris);
    ASSERT_EQ(r.size(), 5);
    QStringList campi;
    for (const QString &record : r.mid(2, 2))
        for (int k = 0; k < 75 && !Campo(record, 90 + 24 * k, 24).trimmed().isEmpty(); ++k)
            campi << Campo(record, 90 + 24 * k, 24).trimmed();
    EXPECT_TRUE(campi.contains(QStringLiteral("RN001001           15000")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RN017001            1234")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RN020001") + QStringLiteral("1")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RN020002               1")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO010001") + CfFirmatario));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO012001SCNGNN80A01F205Z")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO011008              30")));
    EXPECT_TRUE(campi.contains(QStringLiteral("RO012012            3000")));
    // RN in module "1" and the partners in module "001" are packed apart, both module 1.
    EXPECT_EQ(Campo(r[2], 18, 11), QStringLiteral("00000001001"));
    EXPECT_EQ(Campo(r[3], 18, 11), QStringLiteral("00000001001"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The checker finds each fault of the convention in an otherwise valid file.
TEST(ControlloFornitura, RiconosceIDifetti)
{
    TAmbienteTelematico ambiente;
    const QString ris = ambiente.Percorso(QStringLiteral("ris.tel"));
    {
        MakeKQW_2025 t(ris, QString(), true, TELEMATICO);
        ScriviTestaDiProva(t);
        ScriviRecordBDiProva(t, QStringLiteral("01234567897"));
        t.Scrividettaglio(QStringLiteral("1"), QStringLiteral("RN001001"), QStringLiteral("5"), QStringLiteral("NU"), false);
        t.ScrivoGenerico();
        ASSERT_TRUE(t.Dealloca(true));
    }
    QFile f(ris);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray buono = f.readAll();
    TCodiciMappe codici;
    codici.AggiungiCodice(QStringLiteral("RN001001"));
    ASSERT_TRUE(ControllaFornitura(buono, codici, QStringLiteral("RSP25")).Valido());

    const auto conCambio = [&buono](int record, int posizione, const QByteArray &testo) {
        QByteArray d = buono;
        d.replace(qsizetype(record - 1) * 1900 + posizione - 1, testo.size(), testo);
        return d;
    };
    struct Caso {
        QByteArray Dati;
        QString Errore;
    };
    const QList<Caso> casi = {
        {buono.left(buono.size() - 1), QStringLiteral("Lunghezza del file non multipla di 1900")},
        {buono.left(3 * 1900), QStringLiteral("l'ultimo record non è di tipo Z")},
        {conCambio(3, 90, "RN999001"), QStringLiteral("codice di campo sconosciuto: RN999001")},
        {conCambio(4, 25, "000000007"), QStringLiteral("contatore dei record C")},
        {conCambio(2, 1898, "B"), QStringLiteral("non termina con A, CR, LF")},
        {conCambio(3, 200, "\t"), QStringLiteral("carattere di controllo in posizione 200")},
        {conCambio(3, 26, "002"), QStringLiteral("progressivo del modulo")},
        {conCambio(3, 2, "00000000001"), QStringLiteral("record fuori ordine")},
        {conCambio(2, 1, "C"), QStringLiteral("non inizia con il record B")},
        {conCambio(3, 114, "RN001001       5"), QString()},  // a second known field: still valid
        {conCambio(3, 138, "RN001001       5"), QStringLiteral("campo RN001001 dopo un campo vuoto")},
        {conCambio(1, 16, "RSP24"), QStringLiteral("codice fornitura diverso da RSP25")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Errore.toStdString());
        const TEsitoControlloFornitura esito = ControllaFornitura(c.Dati, codici, QStringLiteral("RSP25"));
        if (c.Errore.isEmpty()) {
            EXPECT_TRUE(esito.Valido()) << esito.Errori.join(u'\n').toStdString();
            continue;
        }
        EXPECT_TRUE(std::any_of(esito.Errori.cbegin(), esito.Errori.cend(), [&c](const QString &e) { return e.contains(c.Errore); }))
            << esito.Errori.join(u'\n').toStdString();
    }
}

// A map missing from the file store leaves the section out with the failure reported; a missing
// one-line map ends the program.
TEST_F(DbControlloFornitura, MappaMancante)
{
    TAmbienteTelematico ambiente(CfSocieta);
    MakeKQW_2025 t(ambiente.Percorso(QStringLiteral("ris.tel")), QString(), true, TELEMATICO);
    EXPECT_FALSE(t.Crea_Dettaglio(QStringLiteral("KQW-2025-xx"), NomeTabellaDaIdRes(22), QStringLiteral("1"), 0));
    EXPECT_TRUE(t.RighePendenti().empty());
    const QString testi = host.Testi().join(u'|');
    EXPECT_TRUE(testi.contains(QStringLiteral("File KQW-2025-xx.DEF non trovato"))) << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("Impossibile aprire il file "))) << testi.toStdString();

    host.Mostrati.clear();
    bool terminato = false;
    ImpostaAzioneTerminazione([&] { terminato = true; });
    EXPECT_THROW(t.Crea_Dett_Elem(ambiente.Percorso(QStringLiteral("manca.DEF")), NomeTabellaDaIdRes(24), 9, 10, 1), EAbort);
    EXPECT_TRUE(terminato);
    EXPECT_EQ(host.Testi().value(0), QStringLiteral("File di configurazione Telematico non trovato: ") +
                                         ambiente.Percorso(QStringLiteral("manca.DEF")));
    ApplicazioneTerminata = false;
    ImpostaAzioneTerminazione({});
}
