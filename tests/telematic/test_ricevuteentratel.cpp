// The import of the Agency's receipts into the register and the cover pages, the automatic
// signature and the commitment letters.

#include "invio.h"
#include "ricevutediprova.h"
#include "telematic/core/invio/ricevuteentratel.h"
#include "telematic/core/lettura/statoinvii.h"
#include "telematic/core/registro/finestretelematico.h"
#include "print/core/riempimentopdf.h"
#include "telematic/core/registro/registrotelematici.h"
#include "database/core/lock/locks.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

const QString CfAltroDichiarante = QStringLiteral("11111111111");

// A receipt for the supply file NomeFile (positions 524-573).
void Ricevuta(const QString &Percorso, char Esito, const QByteArray &Fornitura, const QByteArray &Data,
              const QList<TDichiarazioneDiProva> &Dichiarazioni, const QByteArray &NomeFile,
              const QByteArray &Protocollo = "25031212345678901")
{
    QDir().mkpath(QFileInfo(Percorso).absolutePath());
    ASSERT_TRUE(ScriviFileRicevuta(Percorso, RicevutaDiProva(Esito, Fornitura, Data, "1022", Dichiarazioni, Protocollo, NomeFile)));
}

} // namespace

class DbRicevuteEntratel : public TProvaTelematico {
protected:
    void SetUp() override
    {
        TProvaTelematico::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ambiente = std::make_unique<TAmbienteTelematico>(CfSocieta);
        cartelle = std::make_unique<TCartelleInvio>(*ambiente);
        registro = NomeTabellaDaIdRes(IdResRegistroTelematici);
        ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"Uno\")").arg(NomeTabellaDaIdRes(3), CfAltroDichiarante)));
    }
    void TearDown() override
    {
        cartelle.reset();
        ambiente.reset();
        TProvaTelematico::TearDown();
    }
    QStringList Protocolli()
    {
        return RigheQuery(QStringLiteral("select key1, key99 from %1 order by key1").arg(NomeTabellaDaIdRes(3)));
    }
    // A supply file in the register for the active intermediary, with the declarations it carried,
    // made on the day given (before the receipts of the tests).
    void Registra(const QString &Nome, const QStringList &Dichiarazioni, const QString &Creazione = QStringLiteral("01/03/" EDIZIONE_ANNO))
    {
        ASSERT_TRUE(MemorizzaRegistroTelematici(Nome, Dichiarazioni));
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set dtcreazion = \"%2\" where nomefile = \"%3\"").arg(registro, Creazione, Nome)));
    }
    std::unique_ptr<TAmbienteTelematico> ambiente;
    std::unique_ptr<TCartelleInvio> cartelle;
    QString registro;
};

// One folder of receipts: only the accepted ones of this supply code, of this year or the last,
// are imported; each writes its register row and the protocol of each declaration it accepted.
// The same folder again imports nothing.
TEST_F(DbRicevuteEntratel, ImportaUnaVoltaSoloLeRicevuteDovute)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    Registra(QStringLiteral("0503_0001_KQW.tel"), {CfSocieta, CfAltroDichiarante});
    Registra(QStringLiteral("altro.tel"), {CfAltroDichiarante}, QStringLiteral("15/11/" EDIZIONE_ANNO_PRECEDENTE));
    const QString cartella = ambiente->Percorso(QStringLiteral("ricevute/"));
    // the tax code of 11 digits padded with blanks, as the Agency writes it
    Ricevuta(cartella + QStringLiteral("Accolta.rel"), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312",
             {{'R', " 01234567897", "Rossi"}, {'Q', CfAltroDichiarante.toLatin1(), "Uno"}}, "0503_0001_KQW.TEL");
    Ricevuta(cartella + QStringLiteral("sotto/anno2024.REL"), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO_PRECEDENTE "1120", {{'R', CfAltroDichiarante.toLatin1(), "Uno"}}, "altro.tel",
             "24112012345678901");
    Ricevuta(cartella + QStringLiteral("respinta.rel"), 'Z', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", {{'R', "01234567897", "Rossi"}}, "z.tel");
    Ricevuta(cartella + QStringLiteral("anno2023.rel"), 'P', EDIZIONE_FORNITURA, QByteArray::number(AnnoEdizionePrecedente - 1) + "1120", {{'R', "01234567897", "Rossi"}}, "v.tel");
    Ricevuta(cartella + QStringLiteral("altrafornitura.rel"), 'P', FornituraEstranea(), EDIZIONE_ANNO "0312", {{'R', "01234567897", "Rossi"}}, "c.tel");
    Ricevuta(cartella + QStringLiteral("nonricevuta.txt"), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", {{'R', "01234567897", "Rossi"}}, "t.tel");

    TImportazioneRicevute run;
    ASSERT_TRUE(run.ImportaCartella(cartella));
    EXPECT_EQ(run.Contatori.Importate, 2);
    EXPECT_EQ(run.Contatori.Trovate, 2);
    EXPECT_EQ(run.Contatori.Perse, 0);
    EXPECT_TRUE(run.MesseDaParte.isEmpty()) << run.MesseDaParte.join(u'\n').toStdString();
    EXPECT_EQ(Protocolli().join(u'\n').toStdString(),
              (QStringList{CfSocieta + QStringLiteral("|25031212345678101 - 000001  DEL: 12/03/" EDIZIONE_ANNO "-10:22"), CfSocieta + QStringLiteral("_1|"),
                           CfAltroDichiarante + QStringLiteral("|24112012345678101 - 000001  DEL: 20/11/" EDIZIONE_ANNO_PRECEDENTE "-10:22")})
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(RigheQuery(QStringLiteral("select dtinvio, dtricevuta, protocollo, stato from %1 order by key2").arg(registro)),
              (QStringList{QStringLiteral("12/03/" EDIZIONE_ANNO "|13/03/" EDIZIONE_ANNO "|25031212345678901|FILE ACCOLTO"),
                           QStringLiteral("20/11/" EDIZIONE_ANNO_PRECEDENTE "|13/03/" EDIZIONE_ANNO "|24112012345678901|FILE ACCOLTO")}));
    // receipts are known by their protocol
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from %1 order by key1").arg(NomeTabellaDaIdRes(IdResRicevuteElaborate))),
              (QStringList{QStringLiteral("24112012345678901"), QStringLiteral("25031212345678901")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // the same folder again: nothing imported, the summary says so
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key99 = \"\"").arg(NomeTabellaDaIdRes(3))));
    ASSERT_TRUE(ImportaRicevuteDaCartella(cartella, true));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Elaborazione terminata\r\n\r\nN. ricevute: 0\r\n\r\n"
                                                         "N. anagrafiche trovate: 0\r\nN. anagrafiche perse: 0"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)),
              QStringList{QString()});
}

// A receipt counts only against the registered file it names, with its supply, intermediary and
// declarations, sent after the file was made; any other is set aside with its reason and written
// nowhere. An accepted protocol is replaced only by the user's choice: a second receipt, or an
// older one, is noted beside it in the register.
TEST_F(DbRicevuteEntratel, RicevutaContaSoloPerIlFileRegistrato)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    const QString file = QStringLiteral("0503_0001_KQW.tel");
    Registra(file, {CfSocieta});
    Registra(QStringLiteral("0503_0005_KQV.tel"), {CfSocieta});
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key1 = \"KQV\" where nomefile = \"0503_0005_KQV.tel\"").arg(registro)));
    const QByteArray cf = CfSocieta.toLatin1();
    const auto ricevuta = [&cf](const QByteArray &Protocollo, const QByteArray &Data, const QByteArray &Nome,
                                const QByteArray &Fornitura = EDIZIONE_FORNITURA, const QByteArray &Dichiarante = {}) {
        return RicevutaDiProva('P', Fornitura, Data, "1022", {{'R', Dichiarante.isEmpty() ? cf : Dichiarante, "Rossi"}}, Protocollo, Nome);
    };
    const QByteArray prima = ricevuta("25031212345678901", EDIZIONE_ANNO "0312", "0503_0001_KQW.tel");
    const QString primo = QStringLiteral("25031212345678101"), secondo = QStringLiteral("25032012345678101"),
                  precedente = QStringLiteral("25031012345678101");
    enum TRisposta { Nessuna, Sostituisci = 100, Mantieni = 101 };
    struct Caso {
        const char *Nome;
        QByteArray Ricevuta;
        bool PrimaGiaAcquisita;
        TRisposta Risposta;
        QString Frontespizio, Protocollo;  // the declaration's protocol on the cover page, the file's in the register
        QString AltreRicevute, MessaDaParte;
    };
    const QList<Caso> casi = {
        {"registrata", prima, false, Nessuna, primo, QStringLiteral("25031212345678901"), {}, {}},
        {"non registrata", ricevuta("25031212345678902", EDIZIONE_ANNO "0312", "9999_0009_KQW.tel"), false, Nessuna, {}, {}, {},
         QStringLiteral("il file 9999_0009_KQW.tel che riporta non è nel registro dei file telematici")},
        {"senza nome del file", ricevuta("25031212345678903", EDIZIONE_ANNO "0312", ""), false, Nessuna, {}, {}, {},
         QStringLiteral("non riporta il nome del file inviato")},
        {"seconda ricevuta, mantenuta", ricevuta("25032012345678901", EDIZIONE_ANNO "0320", "0503_0001_KQW.tel"), true, Mantieni, primo,
         QStringLiteral("25031212345678901"), QStringLiteral("25032012345678901 (invio del 20/03/" EDIZIONE_ANNO ", ricevuta "), {}},
        {"seconda ricevuta, sostituita", ricevuta("25032012345678901", EDIZIONE_ANNO "0320", "0503_0001_KQW.tel"), true, Sostituisci, secondo,
         QStringLiteral("25032012345678901"), QStringLiteral("25031212345678901 (invio del 12/03/" EDIZIONE_ANNO "): sostituito da 25032012345678901"),
         {}},
        {"ricevuta precedente, mantenuta", ricevuta("25031012345678901", EDIZIONE_ANNO "0310", "0503_0001_KQW.tel"), true, Mantieni, primo,
         QStringLiteral("25031212345678901"), QStringLiteral("25031012345678901 (invio del 10/03/" EDIZIONE_ANNO), {}},
        {"ricevuta anteriore al file", ricevuta("24112012345678901", EDIZIONE_ANNO_PRECEDENTE "1120", "0503_0001_KQW.tel"), false, Nessuna, {}, {}, {},
         QStringLiteral("è di un invio del 20/11/" EDIZIONE_ANNO_PRECEDENTE ", precedente alla creazione del file 0503_0001_KQW.tel (01/03/" EDIZIONE_ANNO ")")},
        {"altro intermediario", prima, false, Nessuna, {}, {}, {},
         QStringLiteral("il file 0503_0001_KQW.tel è stato generato per l'intermediario VRDLGU70B02F205V, non per quello attivo "
                        "(04567890126)")},
        {"file di un'altra fornitura", ricevuta("25031212345678904", EDIZIONE_ANNO "0312", "0503_0005_KQV.tel"), false, Nessuna, {}, {}, {},
         QStringLiteral("il file 0503_0005_KQV.tel è registrato per un'altra dichiarazione (KQV)")},
        {"ricevuta di un'altra fornitura", ricevuta("25031212345678905", EDIZIONE_ANNO "0312", "0503_0001_KQW.tel", FornituraEstranea()), false, Nessuna,
         {}, {}, {}, {}},
        {"altre dichiarazioni", ricevuta("25031212345678906", EDIZIONE_ANNO "0312", "0503_0001_KQW.tel", EDIZIONE_FORNITURA, CfAltroDichiarante.toLatin1()), false,
         Nessuna, {}, {}, {},
         QStringLiteral("le sue dichiarazioni non sono quelle del file 0503_0001_KQW.tel (nella ricevuta e non nel file: ") + CfAltroDichiarante +
             QStringLiteral("; nel file e non nella ricevuta: ") + CfSocieta + u')'},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        // the register and the cover pages as before any receipt
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set key99 = \"\"").arg(NomeTabellaDaIdRes(3))));
        ASSERT_TRUE(Sql(QStringLiteral("update %1 set protocollo = \"\", dtinvio = \"\", dtricevuta = \"\", stato = \"\", "
                                       "altrericev = \"\"")
                            .arg(registro)));
        ASSERT_TRUE(Sql(QStringLiteral("delete from %1").arg(NomeTabellaDaIdRes(IdResRicevuteElaborate))));
        CodiceIntermediarioAttivo = CfIntermediario;
        if (c.PrimaGiaAcquisita) {
            const QString cartella = ambiente->Percorso(QStringLiteral("prima%1/").arg(++n));
            ASSERT_TRUE(QDir().mkpath(cartella));
            ASSERT_TRUE(ScriviFileRicevuta(cartella + QStringLiteral("prima.rel"), prima));
            TImportazioneRicevute run;
            ASSERT_TRUE(run.ImportaCartella(cartella));
            ASSERT_EQ(run.Contatori.Importate, 1);
        }
        if (QLatin1String(c.Nome) == QLatin1String("altro intermediario"))
            CodiceIntermediarioAttivo = CfCaf;
        const QString cartella = ambiente->Percorso(QStringLiteral("caso%1/").arg(++n));
        ASSERT_TRUE(QDir().mkpath(cartella));
        ASSERT_TRUE(ScriviFileRicevuta(cartella + QStringLiteral("ricevuta.rel"), c.Ricevuta));
        host.Mostrati.clear();
        if (c.Risposta != Nessuna)
            host.Rispondi(c.Risposta);
        TImportazioneRicevute run;
        ASSERT_TRUE(run.ImportaCartella(cartella));
        if (c.Risposta != Nessuna) {
            // the question names both protocols; keeping is the default
            ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'\n').toStdString();
            EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("ha già il protocollo 25031212345678901")))
                << host.Mostrati[0].Contenuto.toStdString();
            EXPECT_EQ(host.Mostrati[0].IdPredefinito, int(Mantieni));
            ASSERT_EQ(run.Protocolli.size(), 1);
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
        }
        EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta))
                      .value(0)
                      .left(17),
                  c.Frontespizio);
        EXPECT_EQ(RigheQuery(QStringLiteral("select protocollo from %1 where nomefile = \"%2\"").arg(registro, file)).value(0),
                  c.Protocollo);
        const QString altre =
            RigheQuery(QStringLiteral("select altrericev from %1 where nomefile = \"%2\"").arg(registro, file)).value(0);
        if (c.AltreRicevute.isEmpty())
            EXPECT_TRUE(altre.isEmpty()) << altre.toStdString();
        else
            EXPECT_TRUE(altre.startsWith(c.AltreRicevute)) << altre.toStdString();
        // nothing else is written anywhere, and a receipt set aside is not taken as done
        EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 <> \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)),
                  (QStringList{QString(), QString()}));
        if (c.MessaDaParte.isEmpty()) {
            EXPECT_TRUE(run.MesseDaParte.isEmpty()) << run.MesseDaParte.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(run.MesseDaParte.size(), 1);
            EXPECT_TRUE(run.MesseDaParte[0].startsWith(QStringLiteral("ricevuta.rel: ") + c.MessaDaParte))
                << run.MesseDaParte[0].toStdString();
            EXPECT_EQ(run.Contatori.Importate, 0);
            EXPECT_FALSE(EsisteNellaCacheRicevute(QString::fromLatin1(c.Ricevuta.left(17))));
        }
    }
    // the summary lists the receipts set aside with their reason
    ASSERT_TRUE(Sql(QStringLiteral("delete from %1").arg(NomeTabellaDaIdRes(IdResRicevuteElaborate))));
    const QString cartella = ambiente->Percorso(QStringLiteral("riepilogo/"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    ASSERT_TRUE(ScriviFileRicevuta(cartella + QStringLiteral("ignota.rel"), casi[1].Ricevuta));
    host.Mostrati.clear();
    ASSERT_TRUE(ImportaRicevuteDaCartella(cartella, true));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Ricevute messe da parte (non acquisite: saranno riesaminate alla "
                                                                   "prossima acquisizione):\r\nignota.rel: il file 9999_0009_KQW.tel")))
        << host.Mostrati[0].Contenuto.toStdString();
}

// Hostile receipts: the damaged ones are refused in one message listing them and read again next time; a
// download under way is no receipt; two receipts of one name in two folders are two receipts, and
// the same receipt twice is imported once; the receipt of a further declaration gives its protocol
// to "_1", never to the first one; a declaration the file did not carry is named, the rest written
// and the receipt left to be read again. A second import changes nothing.
TEST_F(DbRicevuteEntratel, RicevuteOstiliRifiutateOAssegnateAllaDichiarazioneGiusta)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    const QString ulteriore = CfSocieta + QStringLiteral("_1");
    Registra(QStringLiteral("0503_0001_KQW.tel"), {CfSocieta, CfAltroDichiarante});
    Registra(QStringLiteral("2003_0002_KQW.tel"), {ulteriore});
    Registra(QStringLiteral("2103_0003_KQW.tel"), {CfSocieta2});
    const QByteArray cf = CfSocieta.toLatin1();
    const QByteArray primo = RicevutaDiProva('P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1022", {{'R', cf, "Rossi"}, {'R', CfAltroDichiarante.toLatin1(), "Uno"}},
                                             "25031212345678901", "0503_0001_KQW.tel");
    const QByteArray secondo = RicevutaDiProva('P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0320", "0915", {{'R', cf, "Rossi"}}, "25032012345678901",
                                               "2003_0002_KQW.tel");
    QByteArray binaria = primo;
    for (int i = 2502; i < binaria.size(); ++i)
        binaria[i] = char(i * 37);
    QByteArray esitoIgnoto = primo, esitoLettera = primo, dichiarazioneIgnota = primo;
    esitoIgnoto[17] = '?';
    esitoLettera[17] = 'X';
    dichiarazioneIgnota[2502 + 17] = 'X';
    // protocols of their own: a copy of a receipt already imported is passed over unread
    binaria.replace(0, 17, "25031212345678911");
    dichiarazioneIgnota.replace(0, 17, "25031212345678912");
    const QByteArray persa = RicevutaDiProva('P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0321", "1100", {{'R', CfSocieta2.toLatin1(), "Verdi"}},
                                             "25032112345678901", "2103_0003_KQW.tel");
    struct Caso {
        const char *Nome;
        QByteArray Dati;
        const char *Motivo;  // why it is not read; nullptr: read, or passed over
    };
    const QList<Caso> casi = {
        {"tronca.rel", primo.left(primo.size() - 700), "il file è danneggiato o incompleto."},
        {"binaria.rel", binaria, "il file è danneggiato o incompleto."},
        {"esito.rel", esitoIgnoto, "il file è danneggiato o incompleto."},
        {"lettera.rel", esitoLettera, "l'esito del file (X) non è né accolto né respinto."},
        {"dichiarazione.rel", dichiarazioneIgnota, "l'esito della dichiarazione 01234567897 (X) non è né accolta né respinta."},
        {"scaricamento.rel.part", primo, nullptr},
        {"a/ricevuta.rel", primo, nullptr},
        {"b/ricevuta.rel", secondo, nullptr},
        {"c/ricevuta.rel", primo, nullptr},
        {"persa.rel", persa, nullptr},
        // a pipe that no program writes and a link to an endless device: never waited on, never read
        {"tubo.rel", {}, "il file non si può leggere come ricevuta."},
        {"infinita.rel", {}, "il file non si può leggere come ricevuta."},
    };
    const QString cartella = ambiente->Percorso(QStringLiteral("ricevute/"));
    // one message lists the receipts not read; the one read in part has its own
    QStringList rifiutate;
    for (const Caso &c : casi) {
        const QString percorso = cartella + QLatin1String(c.Nome);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(percorso).absolutePath()));
        if (QLatin1String(c.Nome) == QLatin1String("tubo.rel"))
            ASSERT_EQ(mkfifo(QFile::encodeName(percorso).constData(), 0600), 0);
        else if (QLatin1String(c.Nome) == QLatin1String("infinita.rel"))
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), percorso));
        else
            ASSERT_TRUE(ScriviFileRicevuta(percorso, c.Dati));
        if (c.Motivo)
            rifiutate << QLatin1String(c.Nome) + QStringLiteral(": ") + QString::fromUtf8(c.Motivo);
    }
    rifiutate.sort();
    const QStringList attesi = {
        QStringLiteral("%1 ricevute non vengono acquisite; saranno lette di nuovo alla prossima acquisizione delle ricevute:\r\n")
                .arg(rifiutate.size()) +
            rifiutate.join(QStringLiteral("\r\n")),
        QStringLiteral("La ricevuta persa.rel riporta dichiarazioni accolte il cui frontespizio non è stato trovato fra quelle del "
                       "file 2103_0003_KQW.tel: il loro protocollo non è stato scritto.")};
    const auto primeRighe = [this] {
        QStringList r;
        for (const TRichiestaDialogo &d : host.Mostrati)
            r << (d.Contenuto.contains(QStringLiteral(" ricevute non vengono acquisite"))
                      ? d.Contenuto
                      : d.Contenuto.section(QStringLiteral("\r\n"), 0, 0));
        std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return r;
    };
    const auto stato = [this] {
        return RigheQuery(QStringLiteral("select key1, key99 from %1 order by key1").arg(NomeTabellaDaIdRes(3))) +
               RigheQuery(QStringLiteral("select nomefile, protocollo, stato from %1 order by key2").arg(registro)) +
               RigheQuery(QStringLiteral("select key1 from %1 order by key1").arg(NomeTabellaDaIdRes(IdResRicevuteElaborate)));
    };

    TImportazioneRicevute run;
    ASSERT_TRUE(run.ImportaCartella(cartella));
    EXPECT_EQ(primeRighe(), attesi) << host.Testi().join(u'\n').toStdString();
    EXPECT_EQ(run.Rifiutate.size(), rifiutate.size());
    EXPECT_EQ(run.Contatori.Importate, 3);
    EXPECT_EQ(run.Contatori.Trovate, 3);
    EXPECT_EQ(run.Contatori.Perse, 1);
    const QStringList atteso = {
        CfSocieta + QStringLiteral("|25031212345678101 - 000001  DEL: 12/03/" EDIZIONE_ANNO "-10:22"),
        ulteriore + QStringLiteral("|25032012345678101 - 000001  DEL: 20/03/" EDIZIONE_ANNO "-09:15"),
        CfAltroDichiarante + QStringLiteral("|25031212345678102 - 000002  DEL: 12/03/" EDIZIONE_ANNO "-10:22"),
        QStringLiteral("0503_0001_KQW.tel|25031212345678901|FILE ACCOLTO"),
        QStringLiteral("2003_0002_KQW.tel|25032012345678901|FILE ACCOLTO"),
        QStringLiteral("2103_0003_KQW.tel|25032112345678901|FILE ACCOLTO"),
        QStringLiteral("25031212345678901"),
        QStringLiteral("25032012345678901"),
    };
    EXPECT_EQ(stato().join(u'\n').toStdString(), atteso.join(u'\n').toStdString());

    // again: the damaged ones and the one not done are read and told again; nothing changes
    host.Mostrati.clear();
    TImportazioneRicevute ancora;
    ASSERT_TRUE(ancora.ImportaCartella(cartella));
    EXPECT_EQ(primeRighe(), attesi) << host.Testi().join(u'\n').toStdString();
    EXPECT_EQ(ancora.Contatori.Importate, 1);
    EXPECT_EQ(stato().join(u'\n').toStdString(), atteso.join(u'\n').toStdString());
}

// Five hundred damaged receipts give one message listing them, not five hundred: the first ones
// by name, every one with its reason in the technical detail; nothing is written.
TEST_F(DbRicevuteEntratel, CinquecentoRicevuteDanneggiateUnSoloElenco)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    Registra(QStringLiteral("0503_0001_KQW.tel"), {CfSocieta});
    const QByteArray buona = RicevutaDiProva('P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", "1022", {{'R', CfSocieta.toLatin1(), "Rossi"}},
                                             "25031212345678901", "0503_0001_KQW.tel");
    const QString cartella = ambiente->Percorso(QStringLiteral("ricevute/"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    constexpr int Danneggiate = 500;
    for (int i = 0; i < Danneggiate; ++i)
        ASSERT_TRUE(ScriviFileRicevuta(cartella + QStringLiteral("r%1.rel").arg(i, 3, 10, QLatin1Char('0')),
                                       buona.left(buona.size() - 1 - i % 700)));
    TImportazioneRicevute run;
    ASSERT_TRUE(run.ImportaCartella(cartella));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().mid(0, 3).join(u'\n').toStdString();
    const TRichiestaDialogo &d = host.Mostrati[0];
    EXPECT_TRUE(d.Contenuto.startsWith(QStringLiteral("500 ricevute non vengono acquisite; saranno lette di nuovo"))) << d.Contenuto.toStdString();
    EXPECT_TRUE(d.Contenuto.contains(QStringLiteral("r000.rel: il file è danneggiato o incompleto."))) << d.Contenuto.toStdString();
    EXPECT_TRUE(d.Contenuto.endsWith(QStringLiteral("... e altre 480 (tutte nel dettaglio tecnico)."))) << d.Contenuto.toStdString();
    for (int i = 0; i < Danneggiate; ++i)
        ASSERT_TRUE(d.Dettagli.contains(QStringLiteral("r%1.rel: il file è danneggiato o incompleto.").arg(i, 3, 10, QLatin1Char('0'))))
            << i;
    EXPECT_EQ(run.Contatori.Importate, 0);
    EXPECT_EQ(RigheQuery(QStringLiteral("select protocollo from %1").arg(registro)), QStringList{QString()});
}

// A receipt whose declarant another workstation is working on is not written at all and stays to
// be read; once the declarant is free it is imported whole.
TEST_F(DbRicevuteEntratel, DichiaranteInUsoSuUnAltraPostazione)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    Registra(QStringLiteral("0503_0001_KQW.tel"), {CfSocieta});
    const QString cartella = ambiente->Percorso(QStringLiteral("ricevute/"));
    Ricevuta(cartella + QStringLiteral("accolta.rel"), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", {{'R', CfSocieta.toLatin1(), "Rossi"}},
             "0503_0001_KQW.tel");
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockShareKey(CfSocieta, QStringLiteral("Dichiarante aperto"), 1000), 0);

    TImportazioneRicevute run;
    ASSERT_TRUE(run.ImportaCartella(cartella));
    EXPECT_EQ(run.Contatori.Importate, 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(
        QStringLiteral("La ricevuta accolta.rel non viene acquisita: una delle sue dichiarazioni è in uso su un'altra postazione.")))
        << host.Mostrati[0].Contenuto.toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select protocollo from %1").arg(registro)), QStringList{QString()});
    EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)),
              QStringList{QString()});

    ASSERT_TRUE(altraPostazione.EndLockShareKey(CfSocieta, 1000));
    host.Mostrati.clear();
    TImportazioneRicevute ancora;
    ASSERT_TRUE(ancora.ImportaCartella(cartella));
    EXPECT_EQ(ancora.Contatori.Importate, 1);
    EXPECT_EQ(RigheQuery(QStringLiteral("select protocollo from %1").arg(registro)), QStringList{QStringLiteral("25031212345678901")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // the lock this import took is gone with it
    ASSERT_EQ(altraPostazione.StartLockKey(CfSocieta, QStringLiteral("Prova"), 1000), 0);
    altraPostazione.EndLockKey(CfSocieta, 1000);
}

// "Stato invii" lists the receipts of the folder "Acquisisci ricevute" took them from, its
// subfolders too; with none chosen yet it says so and opens nothing.
TEST_F(DbRicevuteEntratel, StatoInviiDallaCartellaDelleRicevuteAcquisite)
{
    ImpostaCartellaRicevute(QString());
    QStringList aperte;
    TFinestreTelematico f;
    f.FormInvii = [&aperte](const QString &Cartella) { aperte << Cartella; };
    ImpostaFinestreTelematico(f);
    OpenFormInvii();
    EXPECT_TRUE(aperte.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Non è ancora stata scelta la cartella delle ricevute.")))
        << host.Mostrati[0].Contenuto.toStdString();

    // the receipts of the desktop client's user folder, taken for the active intermediary
    host.Mostrati.clear();
    CodiceIntermediarioAttivo = CfIntermediario;
    Registra(QStringLiteral("0503_0001_KQW.tel"), {CfSocieta});
    const QString cartella = ambiente->Percorso(QStringLiteral("utente/entratel/documenti/ricevute/"));
    Ricevuta(cartella + QStringLiteral("2025/Accolta.rel"), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", {{'R', CfSocieta.toLatin1(), "Rossi"}},
             "0503_0001_KQW.tel");
    ASSERT_TRUE(ImportaRicevuteDaCartella(cartella, false));
    EXPECT_EQ(CartellaRicevuteInvii(), cartella);
    OpenFormInvii();
    EXPECT_EQ(aperte, QStringList{cartella});
    const QList<TRigaStatoInvii> righe = LeggiStatoInvii(CartellaRicevuteInvii());
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(righe[0].NomeFile + u'|' + righe[0].Esito + u'|' + righe[0].CodiceFornitura + u'|' + righe[0].DataOra,
              QStringLiteral("ACCOLTA.REL|ACCOLTO|" EDIZIONE_FORNITURA "|12/03/" EDIZIONE_ANNO "-10:22"));
    EXPECT_EQ(righe[0].Percorso, cartella + QStringLiteral("2025/Accolta.rel"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // a folder gone since is told, not shown empty
    ASSERT_TRUE(QDir(ambiente->Percorso(QStringLiteral("utente"))).removeRecursively());
    OpenFormInvii();
    EXPECT_EQ(aperte.size(), 1);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("La cartella delle ricevute non esiste più: ") + cartella));
    ImpostaFinestreTelematico({});
    ImpostaCartellaRicevute(QString());
}

// The label's exact form: protocol, " - ", the number in the file, a blank, " DEL: ", date-time.
TEST(RicevuteEntratel, EtichettaProtocollo)
{
    TTestataRicevuta t;
    t.DataInvio = QStringLiteral(EDIZIONE_ANNO "0314");
    t.OraInvio = QStringLiteral("0905");
    TDichiarazioneRicevuta d;
    d.Protocollo = QStringLiteral("25031412345678101");
    d.ProgressivoInvio = QStringLiteral("000042");
    EXPECT_EQ(EtichettaProtocolloRicevuta(t, d), QStringLiteral("25031412345678101 - 000042  DEL: 14/03/" EDIZIONE_ANNO "-09:05"));
}

// The signature: the declaration's flag always, the intermediary's only with a commitment date.
TEST_F(DbRicevuteEntratel, FirmaAutomatica)
{
    ASSERT_TRUE(Sql(QStringLiteral("update %1 set key5 = \"15/09/" EDIZIONE_ANNO "\" where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)));
    host.Rispondi(100);  // "Sì"
    FirmaAutomatica();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key16, key17 from %1 order by key1").arg(NomeTabellaDaIdRes(3))).join(u'\n').toStdString(),
              (QStringList{CfSocieta + QStringLiteral("|X|X"), CfSocieta + QStringLiteral("_1|X|"), CfAltroDichiarante + QStringLiteral("|X|")})
                  .join(u'\n')
                  .toStdString());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Firma automatica"));
}

// A commitment letter only for a declaration whose cover page names the committed intermediary.
TEST_F(DbRicevuteEntratel, LetteraImpegnoSoloConIntermediario)
{
    DichiarazioneCompleta();
    ASSERT_TRUE(Sql(QStringLiteral("insert into %1 (key1, cogn_rag_s, nome) values (\"%2\", \"VERDI\", \"LUIGI\")")
                        .arg(NomeTabellaDaIdRes(0), CfIntermediario)));
    InizioPdfTotale();
    EXPECT_TRUE(LetteraImpegno(CfSocieta, false));
    EXPECT_FALSE(LetteraImpegno(CfAltroDichiarante, false));
    EXPECT_FALSE(LetteraImpegno(QStringLiteral("00000000000"), false));
    ASSERT_TRUE(ListaPdfTotale());
    const QStringList lettere = *ListaPdfTotale();
    DonePdfTotale(false);
    ASSERT_EQ(lettere.size(), 1) << lettere.join(u'\n').toStdString();
    EXPECT_TRUE(lettere[0].startsWith(CfSocieta + u'|'));
    const QString pdf = lettere[0].section(u'|', -1);
    EXPECT_TRUE(QFileInfo(pdf).fileName().contains(QStringLiteral("Impegno"))) << pdf.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A receipt whose writes cannot all be made leaves nothing behind: the register row and the cover
// page stay as they were, the receipt is not counted and is imported whole next time.
TEST_F(DbRicevuteEntratel, RicevutaScrittaPerInteroONiente)
{
    CodiceIntermediarioAttivo = CfIntermediario;
    Registra(QStringLiteral("0503_0001_KQW.tel"), {CfSocieta});
    const QString cartella = ambiente->Percorso(QStringLiteral("ricevute/"));
    Ricevuta(cartella + QStringLiteral("accolta.rel"), 'P', EDIZIONE_FORNITURA, EDIZIONE_ANNO "0312", {{'R', "01234567897", "Rossi"}}, "0503_0001_KQW.tel");
    // the table of receipts already imported refuses the new row (its column is gone)
    const QString cache = NomeTabellaDaIdRes(IdResRicevuteElaborate);
    ASSERT_TRUE(Sql(QStringLiteral("drop table %1").arg(cache)));
    ASSERT_TRUE(Sql(QStringLiteral("create table %1 (key1 varchar(100))").arg(cache)));
    TImportazioneRicevute run;
    EXPECT_FALSE(run.ImportaCartella(cartella));
    EXPECT_EQ(run.Contatori.Importate, 0);
    EXPECT_EQ(RigheQuery(QStringLiteral("select stato, protocollo from %1").arg(registro)).join(u'|').toStdString(), "|");
    EXPECT_EQ(RigheQuery(QStringLiteral("select key99 from %1 where key1 = \"%2\"").arg(NomeTabellaDaIdRes(3), CfSocieta)).value(0),
              QString());
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(host.Dettagli().join(u'\n').contains(QStringLiteral("accolta.rel"))) << host.Dettagli().join(u'\n').toStdString();

    // the table mended: the receipt is imported whole
    ASSERT_TRUE(Sql(QStringLiteral("drop table %1").arg(cache)));
    ASSERT_TRUE(Sql(QStringLiteral("create table %1 (key1 varchar(100), key2 varchar(60))").arg(cache)));
    host.Mostrati.clear();
    TImportazioneRicevute ancora;
    EXPECT_TRUE(ancora.ImportaCartella(cartella));
    EXPECT_EQ(ancora.Contatori.Importate, 1);
    EXPECT_EQ(RigheQuery(QStringLiteral("select stato from %1").arg(registro)), QStringList{QStringLiteral("FILE ACCOLTO")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
