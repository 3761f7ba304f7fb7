/*
 * Drives the lock-waiting entry points with scripted attempts, so no real lock is needed. The
 * entry point hands a TAttesaLock to the installed window function, which calls Prova until it
 * succeeds or gives up, and its answer decides the result. Some tests install a lambda as that
 * window, others the real Qt one through InstallaFinestreLock. The installed function outlives a
 * single call, so tests that set it also clear it when they end.
 */
#include "database/core/lock/attesalock.h"
#include "database/ui/lockform.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A callback that fails the first `fallimenti` times.
TCallBackLock riesceDopo(int fallimenti, int &chiamate)
{
    // The count lives in the caller's variable, which must outlive the callback. With fallimenti 2
    // the calls compare 1, 2 and 3 with 2, so the third succeeds and chiamate ends at 3.
    return [fallimenti, &chiamate](TAttesaLock &) { return ++chiamate > fallimenti; };
}

// Being a destructor, it also runs when a test returns early, so no later test inherits a lambda
// whose captured locals are gone.
struct TRipristinoFinestra {
    ~TRipristinoFinestra() { ImpostaFinestraAttesaLock(nullptr); }
};

} // namespace

TEST(AttesaLock, CicloContaITentativiFinoAlSuccesso)
{
    TMessaggiScriptati host;
    TRipristinoFinestra ripristino;
    QStringList etichette;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        // The label is read only after a failed attempt, so two failures leave two labels and the
        // successful third adds none.
        while (!a.Prova())
            etichette << a.LabelCount;
        return true;
    });
    int chiamate = 0;
    EXPECT_TRUE(ExecuteLockForm(QStringLiteral("CF"), QString(), ltKey, 1000, false, riesceDopo(2, chiamate)));
    EXPECT_EQ(etichette, (QStringList{QStringLiteral("Tentativo numero: 1"), QStringLiteral("Tentativo numero: 2")}));
    // The lambda can only answer true, so this false shows that a missing callback is not taken
    // for a lock obtained.
    EXPECT_FALSE(ExecuteLockForm(QStringLiteral("CF"), QString(), ltKey, 1000, false, nullptr));
    // Without a window the same loop runs by itself.
    ImpostaFinestraAttesaLock(nullptr);
    // Left at 3, the counter would make the very first attempt succeed.
    chiamate = 0;
    EXPECT_TRUE(ExecuteUnlockForm(QStringLiteral("CF"), QString(), QString(), 1, true, riesceDopo(2, chiamate), ltKey));
    EXPECT_EQ(chiamate, 3);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(AttesaLock, DomandeAllaChiusura)
{
    TMessaggiScriptati host;
    TAttesaLock conBottone;
    conBottone.AbortLockOp = true;
    host.Rispondi(101);  // No: it goes on waiting
    EXPECT_FALSE(conBottone.ConfermaChiusura(true));
    host.Rispondi(100);
    EXPECT_TRUE(conBottone.ConfermaChiusura(false));
    EXPECT_EQ(host.Testi(), QStringList(2, QStringLiteral("Interrompere l'operazione?")));

    host.Mostrati.clear();
    TAttesaLock senzaBottone;
    host.Rispondi(101);
    EXPECT_FALSE(senzaBottone.ConfermaChiusura(false));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("L'interruzione di questa operazione può provocare la perdita dei dati.\r\n"
                                                       "Si vuole procedere comunque?")});

    host.Mostrati.clear();
    TAttesaLock sblocco;
    sblocco.Genere = TGenereAttesa::gaUnlock;
    host.Rispondi(101);
    EXPECT_FALSE(sblocco.ConfermaChiusura(true));
    EXPECT_TRUE(host.Testi().value(0).startsWith(QStringLiteral("L'applicazione verrà chiusa.\r\n")));
}

TEST(AttesaLock, FinestraChiudeConOkDopoDueTentativiFalliti)
{
    TMessaggiScriptati host;
    TRipristinoFinestra ripristino;
    InstallaFinestreLock();
    int chiamate = 0;
    QString mostrato;
    // The label is read before the attempt is made, so the third call sees the text left by the
    // second failure.
    TCallBackLock callback = [&](TAttesaLock &a) {
        if (auto *form = qobject_cast<TLockForm *>(QApplication::activeModalWidget()))
            mostrato = form->LabelCount->text();
        return riesceDopo(2, chiamate)(a);
    };
    EXPECT_TRUE(ExecuteLockForm(QStringLiteral("CF"), QStringLiteral("Lettura"), ltKey, 10, false, callback));
    EXPECT_EQ(chiamate, 3);
    EXPECT_EQ(mostrato, QStringLiteral("Tentativo numero: 2"));
}

TEST(AttesaLock, InterrompereLaFinestraRispondeFalso)
{
    TMessaggiScriptati host;
    TRipristinoFinestra ripristino;
    InstallaFinestreLock();
    host.Rispondi(100);  // "Interrompere l'operazione?" Si
    int chiamate = 0;
    // the button is pressed once the window has made its first attempt, however slow the machine
    QTimer premi;
    QObject::connect(&premi, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TLockForm *>(QApplication::activeModalWidget());
        if (form && chiamate > 0) {
            // Stopped before the click, so that a later tick cannot press the button again.
            premi.stop();
            form->ButtonAbort->click();
        }
    });
    premi.start(20);
    // With a million failures ahead, the false comes from the interruption.
    EXPECT_FALSE(ExecuteLockForm(QStringLiteral("CF"), QString(), ltKey, 10, true, riesceDopo(1000000, chiamate)));
    EXPECT_GT(chiamate, 0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Interrompere l'operazione?")});
}

TEST(AttesaLock, FileInUsoMostraLeRighePredefinite)
{
    TRipristinoFinestra ripristino;
    QString dettaglio;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        dettaglio = a.Dettaglio;
        return a.Prova();
    });
    EXPECT_FALSE(FileInUseWF(QStringLiteral("/tmp/nessuno.pdf"), 1, {}));  // not in use: free at once
    EXPECT_EQ(dettaglio, QStringLiteral("Il file: \"/tmp/nessuno.pdf\" è già in uso da un altro utente o programma.\r\n\r\n"
                                        "Chiudere il programma che sta utilizzando il file."));
}
