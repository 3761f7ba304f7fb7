#pragma once
// The property tests' archive: the definition set, the trace table and the tables of the
// property-tax edition (this year's and last year's), the current declaration set to a
// partnership; land and building elements written straight into their tables and read back. The
// tests that run the sections take the whole edition's archive instead.

#include "sections/quadriprova.h"

#include "app/core/edizione/edizione.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/definizionidiprova.h"
#include "property/core/elementiimmobili.h"
#include "support/testsupport.h"

using TValoriElemento = QList<std::pair<const char *, QVariant>>;

// The tables of the property-tax edition, this year's and last year's.
inline bool CreaTabelleImmobili()
{
    const QString anno = TestoAnnoEdizione(), precedente = TestoAnnoEdizionePrecedente();
    for (const QString &res : {"ici-" + anno + "-terreni.res", "ici-" + anno + "-fabbricati.res", "ici-" + anno + "-aliquote.res",
                               "ici-" + anno + "-fabbricati-d.res", "ici-" + precedente + "-terreni.res", "ici-" + precedente + "-fabbricati.res"})
        if (!CreaTabellaDaFileRes(res))
            return false;
    return true;
}

// An element of a declaration (the current one unless given) with the values.
inline void Elemento(const QString &Tabella, int Numero, const TValoriElemento &Valori,
                     const QString &Dichiarazione = PrgConf.CurrDich.CodFiscEsteso)
{
    QStringList campi = {QStringLiteral("key1"), QStringLiteral("key2")};
    QVariantList valori = {Dichiarazione, Numero};
    for (const auto &[c, v] : Valori) {
        campi << QString::fromLatin1(c);
        valori << v;
    }
    ASSERT_TRUE(InsertValoreCampo(Tabella, campi, valori)) << Tabella.toStdString() << " " << Numero;
}

// The columns of the current declaration's elements, by key2, each row as its values joined by "|".
inline QStringList Colonne(const QString &Tabella, const QStringList &Nomi)
{
    return RigheQuery(QStringLiteral("select %1 from %2 where key1 = %3 order by key2")
                          .arg(Nomi.join(u','), Tabella, LetteraleSQL(PrgConf.CurrDich.CodFiscEsteso)));
}

// The light archive: definitions, trace table, locks and the property tables only.
class TProvaImmobiliDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
        THandleEventParams p;
        EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(CaricaDefinizioniDiProva(QStringLiteral("../../data")));
        ASSERT_TRUE(CreaResInfoList(PrgConf.NomeFileRes));
        ASSERT_TRUE(CreaTabellaDaIdRes(495, QString(), QString(), false, true));
        ASSERT_TRUE(CreaTabelleImmobili());
        ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
        PrgConf.CurrDich.CodFiscReale = CfSocieta;
        PrgConf.CurrDich.CodFiscEsteso = CfSocieta;
        Terreni = NomeTabellaImmobili(IdResQuadroTerreni);
        Fabbricati = NomeTabellaImmobili(IdResQuadroFabbricati);
        ASSERT_FALSE(Terreni.isEmpty());
        ASSERT_FALSE(Fabbricati.isEmpty());
    }
    void TearDown() override
    {
        FreeLocks();
        FreeResInfoList();
        PrgConf.CurrDich = {};
    }
    static void Svuota(const QString &Tabella) { ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + Tabella)); }

    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QString Terreni, Fabbricati;
};

// The whole edition's archive with a declarant's session, for the tests that run the sections.
class TProvaImmobiliQuadriDb : public TProvaQuadroDb {
protected:
    void SetUp() override
    {
        TProvaQuadroDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(CreaTabelleImmobili());
        Terreni = NomeTabellaImmobili(IdResQuadroTerreni);
        Fabbricati = NomeTabellaImmobili(IdResQuadroFabbricati);
    }
    QString Terreni, Fabbricati;
};
