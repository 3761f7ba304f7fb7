// Loading of the table definitions from the file store: the strict checks with their exact
// messages, the built-in definitions and the readers.

#include "definizionidiprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "database/core/definizioni/improntadefinizioni.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelleavvio.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString Base = QStringLiteral("definizioni/base");
const QString Inf = QStringLiteral("prova.inf");
const QString RigheInf = QStringLiteral("Nome file Inf: prova.inf");

QString erroreChiave(const QString &sezione, const QString &chiave, const QString &messaggio)
{
    return RigheCrLf({QStringLiteral("Eccezione generata dalla funzione: CreaResInfo"), QStringLiteral("Nome file Res: prova-rf.res"),
                  RigheInf, QStringLiteral("Sezione: ") + sezione, QStringLiteral("Identificativo: ") + chiave, messaggio});
}

QString erroreSezione(const QString &sezione, const QString &messaggio)
{
    return RigheCrLf({QStringLiteral("Nome file Res: prova-rf.res"), RigheInf, QStringLiteral("Sezione: ") + sezione, messaggio});
}

struct TCasoRotto {
    const char *Nome;
    const char *File;     // fixture under definizioni/rotti
    const char *Sostituisce;  // the stored file it replaces
    bool Caricato;
    QStringList Messaggi;
};

class DbDefinizioniRotte : public ::testing::TestWithParam<TCasoRotto> {};

TEST_P(DbDefinizioniRotte, DannoIlMessaggioEsatto)
{
    RICHIEDI_BACKEND();
    const TCasoRotto &caso = GetParam();
    TArchivioConDefinizioni d(
        Base, {{QString::fromLatin1(caso.Sostituisce), QStringLiteral("definizioni/rotti/") + QString::fromLatin1(caso.File)}}, {});
    ASSERT_TRUE(d.Pronto);
    const TMessaggiScriptati &host = d.host;
    EXPECT_EQ(CreaResInfoList(Inf), caso.Caricato);
    EXPECT_EQ(host.Testi().join(QStringLiteral("\n||\n")).toStdString(), caso.Messaggi.join(QStringLiteral("\n||\n")).toStdString());
}

// The same files stored after the whole set was loaded and found right, so that the program
// keeps that set's digest: the set's new bytes are checked whole, with the same message.
TEST_P(DbDefinizioniRotte, RifiutateAncheDopoUnInsiemeVerificato)
{
    RICHIEDI_BACKEND();
    const TCasoRotto &caso = GetParam();
    TArchivioConDefinizioni d(Base);
    ASSERT_TRUE(d.Pronto);
    QFile verificate(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/definizioni-verificate.txt"));
    ASSERT_TRUE(verificate.open(QIODevice::ReadOnly));
    ASSERT_TRUE(verificate.readAll().contains(ImprontaDefinizioni()));
    const TMessaggiScriptati &host = d.host;
    ASSERT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    ASSERT_TRUE(CaricaDefinizioniDiProva(
        Base, {{QString::fromLatin1(caso.Sostituisce), QStringLiteral("definizioni/rotti/") + QString::fromLatin1(caso.File)}}));
    EXPECT_EQ(CreaResInfoList(Inf), caso.Caricato);
    EXPECT_EQ(host.Testi().join(QStringLiteral("\n||\n")).toStdString(), caso.Messaggi.join(QStringLiteral("\n||\n")).toStdString());
}

const QString NonValida = QStringLiteral("Valore non valido");

INSTANTIATE_TEST_SUITE_P(
    Db, DbDefinizioniRotte,
    ::testing::Values(
        TCasoRotto{"ResInternaNellInf", "res-duplicata.inf", "prova.inf", false,
                   {RigheCrLf({QStringLiteral("Res duplicata"), QStringLiteral("Id: 495"), RigheInf})}},
        // two sections naming the same IdRes: one of them would give the wrong table
        TCasoRotto{"IdResInDueSezioni", "id-doppio.inf", "prova.inf", false,
                   {RigheCrLf({QStringLiteral("Res duplicata"), QStringLiteral("Id: 4"), QStringLiteral("Sezione: 04"), RigheInf})}},
        TCasoRotto{"SezioneRipetuta", "sezione-doppia.inf", "prova.inf", false,
                   {RigheCrLf({QStringLiteral("Res duplicata"), QStringLiteral("Id: 4"), QStringLiteral("Sezione: 4"), RigheInf})}},
        TCasoRotto{"GlobaleNonPrima", "globale-non-prima.res", "prova-rf.res", false,
                   {RigheCrLf({QStringLiteral("La sezione [globale] deve essere sempre la prima"),
                           QStringLiteral("Nome file res: prova-rf.res"), RigheInf})}},
        TCasoRotto{"TabellaConCifra", "tabella-cifra.res", "prova-rf.res", false,
                   {RigheCrLf({QStringLiteral("Nome tabella non valida: 1prova"), QStringLiteral("Sezione: globale"),
                           QStringLiteral("Nome file res: prova-rf.res"), RigheInf})}},
        TCasoRotto{"TabellaConTrattino", "tabella-trattino.res", "prova-rf.res", false,
                   {RigheCrLf({QStringLiteral("Nome tabella non valida: prova-rf"), QStringLiteral("Sezione: globale"),
                           QStringLiteral("Nome file res: prova-rf.res"), RigheInf})}},
        TCasoRotto{"ColonnaMaiuscola", "colonna-maiuscola.res", "prova-rf.res", false,
                   {erroreSezione(QStringLiteral("Key1"), QStringLiteral("Carattere non valido = K"))}},
        TCasoRotto{"ColonnaParolaSQL", "colonna-check.res", "prova-rf.res", false,
                   {erroreSezione(QStringLiteral("check"), QStringLiteral("Nome campo = comando SQL"))}},
        TCasoRotto{"Indicizzato", "indicizzato.res", "prova-rf.res", false,
                   {erroreChiave(QStringLiteral("importo"), QStringLiteral("Indicizzato"),
                                 QStringLiteral("Togliere l'identificato Indicizzato"))}},
        TCasoRotto{"PosizioneErrata", "posizione.res", "prova-rf.res", false,
                   {erroreChiave(QStringLiteral("importo"), QStringLiteral("Posizione"), NonValida)}},
        TCasoRotto{"TipoInput17", "tipoinput-17.res", "prova-rf.res", false,
                   {erroreChiave(QStringLiteral("importo"), QStringLiteral("TipoInput"), NonValida)}},
        TCasoRotto{"TestoSenzaLunghezza", "testo-senza-lunghezza.res", "prova-rf.res", false,
                   {erroreChiave(QStringLiteral("codice"), QStringLiteral("LenCampo"), QStringLiteral("Identificativo non trovato"))}},
        TCasoRotto{"FrontespizioSenzaStatosq", "frontespizio-senza-statosq.res", "prova-fr.res", false,
                   {QStringLiteral("Manca il campo: statosq nel quadro frontespizio")}},
        TCasoRotto{"InfSenzaFrontespizio", "senza-frontespizio.inf", "prova.inf", false,
                   {RigheCrLf({QStringLiteral("Nome funzione : GetResInfo"), QStringLiteral("IdRes non trovata"),
                           QStringLiteral("IdRes: 3")})}},
        // Two of a kind: a column, a key of a column, a field id, the file of an IdRes. Only one of
        // them would be read, so the file is refused naming the repeat.
        TCasoRotto{"ColonnaRipetuta", "colonna-doppia.res", "prova-rf.res", false,
                   {erroreSezione(QStringLiteral("primo"), QStringLiteral("Sezione duplicata"))}},
        TCasoRotto{"ChiaveRipetuta", "chiave-doppia.res", "prova-rf.res", false,
                   {erroreChiave(QStringLiteral("secondo"), QStringLiteral("TipoCampo"), QStringLiteral("Identificativo duplicato"))}},
        TCasoRotto{"IdMaskRipetuta", "idmask-ripetuta.res", "prova-rf.res", false,
                   {RigheCrLf({QStringLiteral("Nome file Res: prova-rf.res"), RigheInf, QStringLiteral("Sezione: secondo"),
                           QStringLiteral("IdMask: 5"), QStringLiteral("IdMask duplicata"),
                           QStringLiteral("Stessa IdMask della sezione: primo")})}},
        TCasoRotto{"FileResRipetuto", "fileres-doppio.inf", "prova.inf", false,
                   {RigheCrLf({QStringLiteral("Sezione: 4"), QStringLiteral("Identificativo duplicato: FileRes"), RigheInf})}},
        TCasoRotto{"TabellaDbfCorrettaInMemoria", "tabella-dbf.res", "prova-rf.res", true,
                   {RigheCrLf({QStringLiteral("Nome tabella non valida: prova_rf.dbf"), QStringLiteral("Sezione: globale"),
                           QStringLiteral("Nome file res: prova-rf.res"), RigheInf})}}),
    [](const ::testing::TestParamInfo<TCasoRotto> &info) { return std::string(info.param.Nome); });

TEST(DbDefinizioni, InfMancanteNelFileStore)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d(Base, {}, {});
    ASSERT_TRUE(d.Pronto);
    const TMessaggiScriptati &host = d.host;
    EXPECT_FALSE(CreaResInfoList(QStringLiteral("manca.inf")));
    EXPECT_EQ(host.Testi(), QStringList{RigheCrLf({QStringLiteral("Funzione: CreaResInfoList"),
                                               QStringLiteral("Nome file Inf manca.inf non trovato"),
                                               QStringLiteral("Nome tabella:: tbl_file_inf")})});
    EXPECT_EQ(NumeroResInfo(), 0);
}

TEST(DbDefinizioni, LettoriDelleDefinizioniCaricate)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto) << d.host.Testi().join(u'|').toStdString();
    TMessaggiScriptati &host = d.host;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    EXPECT_EQ(NumeroResInfo(), 501);
    EXPECT_EQ(GetNomeTabellaRes(4), QStringLiteral("prova_rf"));
    EXPECT_EQ(GetNomeTabellaRes(495), QStringLiteral("prova_trace"));
    // IdRes 0 and 99 share one file, each answering with its own IdRes.
    EXPECT_EQ(GetNomeFileRes(99), QStringLiteral("au-" EDIZIONE_ANNO ".res"));
    EXPECT_EQ(GetResInfo(99, 0)->IdRes(), 99);
    EXPECT_EQ(GetResInfo(0, 0)->IdRes(), 0);
    EXPECT_TRUE(IsTabellaElementi(4));
    EXPECT_FALSE(IsTabellaElementi(3));
    EXPECT_EQ(GetIdResDaNomeTabella(QStringLiteral("/cartella/altra/PROVA_RF")), 4);
    EXPECT_EQ(GetIdResDaNomeTabella(QStringLiteral("nessuna")), -1);
    EXPECT_EQ(GetNomiCampiRes(4, 2), QStringLiteral("key1,key2"));
    EXPECT_EQ(GetNomiCampiRes(120, 0), QStringLiteral("key1,descriz"));
    EXPECT_EQ(GetNomiCampiRes(120, 9), QStringLiteral("key1,descriz"));
    // Lengths of the non-text types are fixed in memory.
    EXPECT_EQ(ReadIntegerRes(4, QStringLiteral("importo"), QStringLiteral("LenCampo")), 15);
    EXPECT_EQ(ReadIntegerRes(4, QStringLiteral("aliquota"), QStringLiteral("LenCampo")), 6);
    EXPECT_EQ(ReadStringRes(77, QStringLiteral("globale"), QStringLiteral("FileDBF"), QStringLiteral("x")), QStringLiteral("x"));
    SetViewListaRes(4, QString(), 2, QStringLiteral("key1"), QString());
    EXPECT_EQ(ReadStringRes(4, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi")), QStringLiteral("*"));
    const std::optional<QStringList> tabelle = GetListaTabelleRes(true);
    ASSERT_TRUE(tabelle);
    EXPECT_EQ(tabelle->size(), 13);  // 0/99 and 500/98 share their tables
    EXPECT_EQ(GetListaTabelleRes(false)->size(), 15);
    EXPECT_EQ(GetNomeTabellaDaFileRes(QStringLiteral("prova-elenco.res")), QStringLiteral("prova_elenco"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_EQ(GetResInfo(-1, 0), nullptr);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_EQ(GetResInfo(700, 1), nullptr);
    EXPECT_EQ(host.Testi(), QStringList{RigheCrLf({QStringLiteral("Nome funzione : GetResInfo"),
                                               QStringLiteral("IdRes > ResInfoList.Count"), QStringLiteral("IdRes: 700")})});

    FreeResInfoList();
    host.Mostrati.clear();
    EXPECT_TRUE(GetNomeTabellaRes(4).isEmpty());
    EXPECT_FALSE(EsisteResInfo(4));
    EXPECT_FALSE(GetListaTabelleRes(true));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(DbDefinizioni, LetteraMinuscolaCreaEVerificaComeLaMaiuscola)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d(Base, {{QStringLiteral("prova-rf.res"), QStringLiteral("definizioni/rotti/lettera-minuscola.res")}});
    ASSERT_TRUE(d.Pronto);
    const TMessaggiScriptati &host = d.host;
    // loaded again, as a set already found right, the columns take the same form
    for (int caricamento = 1; caricamento <= 2; ++caricamento) {
        SCOPED_TRACE(caricamento);
        if (caricamento == 2)
            ASSERT_TRUE(CreaResInfoList(Inf));
        EXPECT_EQ(ReadStringRes(4, QStringLiteral("importo"), QStringLiteral("TipoCampo")), QStringLiteral("N"));
        EXPECT_EQ(ReadStringRes(4, QStringLiteral("codice"), QStringLiteral("TipoCampo")), QStringLiteral("A"));
        EXPECT_EQ(ReadIntegerRes(4, QStringLiteral("importo"), QStringLiteral("LenCampo")), 15);
        EXPECT_EQ(ReadIntegerRes(4, QStringLiteral("codice"), QStringLiteral("LenCampo")), 4);
        EXPECT_TRUE(CreaTabelleDiPartenza(false));
        EXPECT_EQ(VerificaStruttura(4), 0);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
