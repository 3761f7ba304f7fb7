/*
 * Brings up a real archive for the F24 tests and inserts rows into its tables. The fixture's SetUp
 * runs Prepara, which loads the definitions and the resource list first, then creates the tables,
 * then runs PreparaArchivioF24 on them. The program configuration, the locks and the resource list
 * are shared by the whole process, so the destructor gives back the last two before the next test
 * prepares its own.
 */
#pragma once
// An archive with the F24 tables prepared (and the per-year rows), scripted messages, and helpers
// that write rows of the F24 tables as the F24 product would.

#include "app/core/edizione/edizione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/definizionidiprova.h"
#include "f24/core/archiviof24.h"
#include "f24/core/distinte.h"
#include "f24/core/preparazionef24.h"

#include <gtest/gtest.h>

inline const QString CfSocieta = QStringLiteral("01234567897");

// The installation's definitions loaded and only the tables the F24 routines reach: the edition's
// F24 tables, payment lists and trace log, then the F24 archive as start-up prepares it.
class TArchivioF24 {
public:
    bool Prepara()
    {
        // The helper program aiuto_distinte calls itself PC-DUE, so this process must keep another
        // computer name to count as a different workstation.
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("PC1");
        THandleEventParams p;
        EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
        // The steps depend on each other and stop at the first failure. The data folder is a
        // relative path, so the tests must be run from the expected working directory.
        if (!archivio.Apri() || !CaricaDefinizioniDiProva(QStringLiteral("../../data")) || !CreaResInfoList(PrgConf.NomeFileRes) ||
            !InitLocks(archivio.Parametri().Database))
            return false;
        for (int id : std::initializer_list<int>{IdResCreditiF24, IdResUtilizziCreditiF24, IdResModelliF24, IdResDebitiF24, IdResCodiciTributoF24, IdResDistinte, 495})
            if (!CreaTabellaDaIdRes(id, QString(), QString(), false, true))
                return false;
        return PreparaArchivioF24();
    }
    // Runs before the members are destroyed, so the archive is still open here. It also runs when
    // Prepara stopped half-way.
    ~TArchivioF24()
    {
        FreeLocks();
        FreeResInfoList();
    }

    // Declared before the archive, so it is built first and destroyed last.
    TAvviata avviata;
    TArchivioTest archivio;
};

class TProvaArchivioF24 : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        // Preparation must also be silent: the tests compare the list of shown messages as a
        // whole, and a leftover one would spoil them.
        ASSERT_TRUE(host.Mostrati.isEmpty()) << (host.Mostrati.isEmpty() ? std::string() : host.Mostrati[0].Dettagli.toStdString());
    }
    static QString T(int IdRes) { return NomeTabellaArchivioF24(IdRes); }
    // A row of a table of the archive: columns and values.
    static void Riga(int IdRes, const QStringList &Colonne, const QVariantList &Valori)
    {
        QStringList segnaposto;
        // One placeholder for each column. The values are bound and not written into the text, so
        // Valori must have the length and order of Colonne.
        for (qsizetype i = 0; i < Colonne.size(); ++i)
            segnaposto << QStringLiteral("?");
        // A failed ASSERT leaves Riga and not the test that called it: the test is marked as
        // failed but goes on.
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into %1 (%2) values (%3)")
                                        .arg(T(IdRes), Colonne.join(u','), segnaposto.join(u',')),
                                    Valori))
            << IdRes;
    }
    // Mese is a QVariant so that a form without a date can be written as a null.
    static void Modello(const QString &Chiave, int Key2, const QString &Identif, const char *Pagata, const char *Protocollo,
                        const char *Storico, const QVariant &Mese)
    {
        Riga(IdResModelliF24,
             {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("identif"), QStringLiteral("f24pagata"), QStringLiteral("key99"),
              QStringLiteral("storico"), QStringLiteral("mese")},
             {Chiave, Key2, Identif, QString::fromLatin1(Pagata), QString::fromLatin1(Protocollo), QString::fromLatin1(Storico), Mese});
    }
    static void Tributo(const char *Codice, const char *Sezione, const char *Formato, const char *Minimo, const char *Utilizzo,
                        const char *Atto = "", const char *Ente = "")
    {
        Riga(IdResCodiciTributoF24,
             {QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("sezione"), QStringLiteral("format_rat"),
              QStringLiteral("minimo"), QStringLiteral("mod_utiliz"), QStringLiteral("cod_atto"), QStringLiteral("cod_ente")},
             {QString::fromLatin1(Codice), QStringLiteral("Tributo ") + QString::fromLatin1(Codice), QString::fromLatin1(Sezione),
              QString::fromLatin1(Formato), QString::fromLatin1(Minimo), QString::fromLatin1(Utilizzo), QString::fromLatin1(Atto),
              QString::fromLatin1(Ente)});
    }

    // Declared before the archive so that it already collects messages while the archive is being
    // prepared.
    TMessaggiScriptati host;
    TArchivioF24 archivio;
};
