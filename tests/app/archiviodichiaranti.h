#pragma once
// An archive with the edition's real definition set and a few partnerships: registry, cover
// pages, section rows and notes, with the global database, definitions and locks of this run.

#include "app/core/edizione/edizione.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/definizionidiprova.h"
#include "support/archiviomodello.h"

#include <gtest/gtest.h>

#include <utility>

inline const QString CfSocieta = QStringLiteral("01234567897");
inline const QString CfSocieta2 = QStringLiteral("09876543217");
inline const QString CfPersona = QStringLiteral("RSSMRA80A01H501U");

class TArchivioDichiaranti {
public:
    // Every table of the edition; two partnerships in the registry, the second with no declaration.
    bool Prepara()
    {
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
        THandleEventParams p;
        EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
        EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);
        const auto tabelle = [] {
            return CaricaDefinizioniDiProva(QStringLiteral("../../data")) && CreaResInfoList(PrgConf.NomeFileRes) &&
                   CreaTabelleDiPartenza(false);
        };
        if (!archivio.ApriDaModello(QStringLiteral("dichiaranti"), {QStringLiteral("../../data")}, tabelle,
                                    [&] { return tabelle() && InitLocks(archivio.Parametri().Database); }))
            return false;
        return Sql(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values (\"%2\", \"%2\", \"Rossi & Bianchi S.n.c.\", \"\")")
                       .arg(GetNomeTabellaRes(0), CfSocieta)) &&
               Sql(QStringLiteral("insert into %1 (key1, part_iva, cogn_rag_s, nome) values (\"%2\", \"%2\", \"Studio Verdi S.a.s.\", \"\")")
                       .arg(GetNomeTabellaRes(0), CfSocieta2)) &&
               Sql(QStringLiteral("insert into %1 (key1, denominazi, %3) values (\"%2\", \"Rossi & Bianchi S.n.c.\", %4)")
                       .arg(GetNomeTabellaRes(3), CfSocieta, DatiRecordB().first, DatiRecordB().second)) &&
               Sql(QStringLiteral("insert into %1 (key1, denominazi, %3) values (\"%2_1\", \"Rossi & Bianchi S.n.c.\", %4)")
                       .arg(GetNomeTabellaRes(3), CfSocieta, DatiRecordB().first, DatiRecordB().second));
    }
    // What a cover page needs for its supply file (the tax period and the partita IVA): columns
    // and values of an insert.
    static std::pair<QString, QString> DatiRecordB()
    {
        return {QStringLiteral("daperiodoi, aperiodoim, fr_135"), QStringLiteral("\"01/01/%1\", \"31/12/%1\", \"01234567897\"").arg(TestoAnnoEdizionePrecedente())};
    }
    ~TArchivioDichiaranti()
    {
        FreeLocks();
        FreeResInfoList();
        PrgConf.CurrDich = {};
        PrgConf.CurrGruppo = {};
    }
    static bool Sql(const QString &sql) { return EseguiSQL(sql); }

    TAvviata avviata;
    TArchivioModello archivio;
};

// A test with the archive above, the scripted messages and a declarant session with its drop-down
// built; the declarant is released at the end.
class TProvaConSessione : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        sessione.AggiornaLookupAnagraficaDichiarante();
    }
    void TearDown() override { sessione.RilasciaDichiarante(); }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    TSessioneDichiarante sessione;
};
