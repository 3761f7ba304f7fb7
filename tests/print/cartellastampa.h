#pragma once
// A private temporary and documents folder for a print test, with the scripted messages, and
// small PDFs written on the fly.

#include "foundation/core/configurazione/prgconf.h"
#include "print/core/quickpdf.h"
#include "support/testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class TProvaStampa : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        precedente = PrgConf.Dirs;
        PrgConf.Dirs.Temp = cartella.path() + QStringLiteral("/");
        PrgConf.Dirs.Documenti = cartella.path() + QStringLiteral("/");
    }
    void TearDown() override { PrgConf.Dirs = precedente; }

    QString Percorso(const QString &nome) const { return cartella.filePath(nome); }
    // A PDF of the pages, each holding one line of text near its top.
    QString ScriviPdf(const QString &nome, const QStringList &pagine)
    {
        TQuickPDFApp pdf;
        pdf.NewDocument();
        pdf.SetOrigin(1);
        for (int i = 0; i < pagine.size(); ++i) {
            if (i > 0)
                pdf.NewPage();
            pdf.SelectFont(pdf.AddStandardFont(4));
            pdf.DrawText(50, 50, pagine[i]);
        }
        const QString file = Percorso(nome);
        EXPECT_TRUE(pdf.SaveToFile(file)) << pdf.UltimoErrore().toStdString();
        return file;
    }

    QTemporaryDir cartella;
    TMessaggiScriptati messaggi;
    TPrgConfDirs precedente;
};
