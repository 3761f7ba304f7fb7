#pragma once
// The other workstation of the import tests: aiuto_ripresa runs one import on the test's archive,
// stops inside its transaction at the n-th statement holding a text, and is killed there (SIGKILL).

#include "support/testsupport.h"
#include "support/attese.h"

#include <QProcess>

#include <gtest/gtest.h>

inline ::testing::AssertionResult UccisoAMeta(TArchivioTest &Archivio, const QString &Modo, const QString &Percorso,
                                              const QString &Temp, const QString &Testo, int Volta = 1)
{
    const TDBParams &p = Archivio.Parametri();
    QProcess aiuto;
    aiuto.start(ProgrammaAiuto(AIUTO_RIPRESA), {Archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                p.CartellaSQLite, p.Database, Modo, Percorso, Temp, Testo, QString::number(Volta)});
    if (!aiuto.waitForReadyRead(LimiteAttesaMs))
        return ::testing::AssertionFailure() << "non si è fermato: " << aiuto.readAllStandardError().toStdString();
    const QByteArray uscita = aiuto.readAllStandardOutput().trimmed();
    aiuto.kill();
    aiuto.waitForFinished(LimiteAttesaMs);
    if (uscita != "A META")
        return ::testing::AssertionFailure() << "uscita: " << uscita.toStdString();
    return ::testing::AssertionSuccess();
}
