#pragma once
// Shared by the account tests: a throwaway archive whose password hashes cost the minimum, the
// account of a row, and dates counted from today.

#include "app/core/accounts/accounts.h"
#include "support/testsupport.h"

#include <QDate>

#include <sodium.h>

#include <gtest/gtest.h>

inline QString DataDaOggi(int giorni)
{
    return QDate::currentDate().addDays(giorni).toString(QStringLiteral("dd/MM/yyyy"));
}

inline TAccountData NuovoAccount(const QString &nome, int tipo, const QString &password, const QString &scadenza = {})
{
    TAccountData d;
    d.NomeAccount = nome;
    d.Tipo = tipo;
    d.Password = password;
    d.DataScadenzaAccount = scadenza;
    d.DirittiDiStampa = tipo == taAmministratore ? 1 : 0;
    return d;
}

class TProvaAccounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ImpostaCostoHashPassword(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    }
    void TearDown() override { RipristinaCostoHashPassword(); }

    TMessaggiScriptati host;
    TArchivioTest archivio;
};
