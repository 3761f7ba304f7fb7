#pragma once
// What the tests of the mask's commands share: the folders of the run (temporary, instructions,
// help, exchange) in a temporary folder, a second declarant in the declarants' table, a PDF viewer
// that writes down what it was asked to open, a key pressed as the user does (in the window to the
// focused control; without window to the mask's keys, then to the focused field), and a second
// workstation's locks.

#include "provamaskform.h"

#include "masks/ui/maskctrls.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "support/attese.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

inline constexpr int IdResCodici = 140;
inline const QString AltroDichiarante = QStringLiteral("BNCGNN70A01F205X");

// A key as the user presses it.
inline void Tasto(TMaskForm &f, Qt::Key Tasto, Qt::KeyboardModifiers Modificatori = Qt::NoModifier)
{
    if (f.Vista()) {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : QApplication::activeWindow(), Tasto, Modificatori);
        return;
    }
    quint16 vk = CodiceTastoVK(Tasto);
    if (!f.GestisciTasto(vk, Modificatori))
        if (TMaskObj *c = f.CampoConFuoco())
            c->HandleOnKeyDown(vk, Modificatori);
}

// Types a number or code into the selection box and leaves it for the first field.
inline void ScriviSelezione(TMaskForm &f, const QString &Testo)
{
    EXPECT_TRUE(f.SetFocusEditSelezione());
    f.SetTestoSelezione(Testo);
    f.SpostaFuoco(true);
}

class TProvaComandi : public TProvaMaskForm {
protected:
    void SetUp() override
    {
        TProvaMaskForm::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_dirs = PrgConf.Dirs;
        for (const char *c : {"base", "temp", "manuali", "help", "importa"})
            QDir(cartella.path()).mkpath(QString::fromLatin1(c));
        PrgConf.Dirs.Base = cartella.filePath(QStringLiteral("base")) + u'/';
        PrgConf.Dirs.Temp = cartella.filePath(QStringLiteral("temp")) + u'/';
        PrgConf.Dirs.PdfManuali = cartella.filePath(QStringLiteral("manuali")) + u'/';
        PrgConf.Dirs.Help = cartella.filePath(QStringLiteral("help")) + u'/';
        PrgConf.Dirs.ImportaDati = cartella.filePath(QStringLiteral("importa")) + u'/';
        PrgConf.SelDich.NomeCampoCognome = QStringLiteral("denominazi");
        ASSERT_TRUE(dichiarante(Dichiarante, QStringLiteral("ROSSI MARIO")));
        ASSERT_TRUE(dichiarante(AltroDichiarante, QStringLiteral("BIANCHI GIOVANNI")));
    }
    void TearDown() override
    {
        PrgConf.Dirs = m_dirs;
        PrgConf.Impostazioni.Utente.VisualizzatorePdf.clear();
        PrgConf.Impostazioni.Utente.ArgomentiPdfPagina.clear();
        PrgConf.CustomKey.Value.clear();
        TProvaMaskForm::TearDown();
    }
    static bool dichiarante(const QString &Codice, const QString &Nome)
    {
        return TArchivioMaschere::sql(
            QStringLiteral("insert into %1 (key1, denominazi) values (\"%2\", \"%3\")").arg(tabella(IdResFrontespizio), Codice, Nome));
    }
    // The declaration verified (its sections read-only), or not.
    static bool verificata(bool Verificata = true)
    {
        return TArchivioMaschere::sql(QStringLiteral("update %1 set key20 = \"%2\" where key1 = \"%3\"")
                                          .arg(tabella(IdResFrontespizio), Verificata ? QStringLiteral("X") : QString(), Dichiarante));
    }
    static bool elementoDi(const QString &Codice, int n, const QString &Testo)
    {
        return TArchivioMaschere::sql(QStringLiteral("insert into %1 (key1, key2, testo, newstatus) values (\"%2\", %3, \"%4\", \"\")")
                                          .arg(tabella(IdResElementi), Codice)
                                          .arg(n)
                                          .arg(Testo));
    }
    static QStringList elementiDi(const QString &Codice)
    {
        return RigheQuery(QStringLiteral("select key2, testo from %1 where key1 = \"%2\" order by key2").arg(tabella(IdResElementi), Codice));
    }
    // The viewer: a program named Nome that appends its arguments, one a line, to a file.
    void visore(const QString &Nome)
    {
        const QString programma = cartella.filePath(Nome);
        QFile f(programma);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(cartella.filePath(QStringLiteral("aperti.txt"))).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        PrgConf.Impostazioni.Utente.VisualizzatorePdf = programma;
    }
    // What the viewer was asked to open, once it has written it (it runs on its own).
    QStringList aperti(int Righe) const
    {
        const QString nome = cartella.filePath(QStringLiteral("aperti.txt"));
        QDeadlineTimer scadenza(LimiteAttesaMs);
        QStringList righe;
        while (!scadenza.hasExpired()) {
            QFile f(nome);
            if (f.open(QIODevice::ReadOnly))
                righe = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (righe.size() >= Righe)
                break;
            QThread::msleep(20);
        }
        return righe;
    }
    // A second workstation's locks on the archive, with the lock waits of this one given up at once.
    std::unique_ptr<TLocks> altraPostazione()
    {
        const TDBParams &p = archivio.archivio.Parametri();
        EXPECT_TRUE(InitLocks(p.Database));
        ImpostaFinestraAttesaLock([](TAttesaLock &a) {
            a.Prova();
            return false;
        });
        auto altra = std::make_unique<TLocks>(
            p, p.Database, TIdentitaLock{QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
        EXPECT_TRUE(altra->ApriTabellaLocks());
        return altra;
    }
    static void liberaLocks()
    {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
    }

    QTemporaryDir cartella;

private:
    TPrgConfDirs m_dirs;
};
