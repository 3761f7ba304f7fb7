/*
 * Drives the custom print wizard as a user would, from choosing declarants and fields to the
 * exported workbook, on a prepared archive. TStampePersForm carries the processing and
 * TStampePersFormQt shows it, so the tests click through the widgets and look at both. The lists
 * and the grid fill up while the event loop turns, which is why the tests wait on a condition
 * before reading them. The scripted host answers questions and records messages, and the call that
 * would open the finished file is replaced by one that notes its name.
 */
#include "app/archiviodichiaranti.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/formati/cartellalavoro.h"
#include "print/ui/stampepersform.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
// Turns the event loop until the condition holds (a few seconds at most).
bool Attendi(const std::function<bool()> &Condizione)
{
    // The limit is 10 seconds. The condition is tested before the first turn, so one that already
    // holds costs no wait.
    QDeadlineTimer scadenza(10000);
    while (!Condizione() && !scadenza.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the very last turn still counts as success.
    return Condizione();
}

// Returns the first row whose cell in the column has exactly this text, or -1. Cells without an
// item are skipped, so a partly filled table is no problem.
int RigaConTesto(const QTableWidget *t, int Colonna, const QString &Testo)
{
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, Colonna) && t->item(r, Colonna)->text() == Testo)
            return r;
    return -1;
}

// Reads a row as text, with an empty string for a cell without an item. The list therefore has one
// entry per column and can be compared as a whole.
QStringList RigaTabella(const QTableWidget *t, int Riga)
{
    QStringList l;
    for (int c = 0; c < t->columnCount(); ++c)
        l << (t->item(Riga, c) ? t->item(Riga, c)->text() : QString());
    return l;
}
} // namespace

// The wizard driven through its pages on an archive: a declarant, a field of RF ticked from the
// fields list and one of RS, the horizontal layout, the grid, "Excel", "Annulla" on the last page
// (it stays open), back and "Fine".
TEST(DbStampePersForm, DallaSelezioneAllEsportazione)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    const QString dich = CfSocieta + QStringLiteral("_1");
    // The X in rf_1120 is what the grid must show as "Sì". key81 has a value as well, but its
    // field is never ticked, so it must not turn up in the export.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(4) +
                                    QStringLiteral(" (key1, key2, key81, rf_1120) values (?, 1, 1234.56, ?)"),
                                {dich, QStringLiteral("X")}));
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into ") + GetNomeTabellaRes(20) +
                                    QStringLiteral(" (key1, key2, collegamen) values (?, ?, ?)"),
                                {dich, 1, QStringLiteral("RF")}));
    QTemporaryDir cartella;
    // Saved before the export folder is moved to the temporary directory, and put back at the end
    // of the test.
    const TPrgConfDirs dirs = PrgConf.Dirs;
    PrgConf.Dirs.Documenti = cartella.path() + QStringLiteral("/");

    TStampePersForm form;
    QStringList aperti;
    // Records the file instead of opening it; returning true reports success to the form.
    form.Apri = [&](const QString &f) { aperti << f; return true; };
    TStampePersFormQt w(form);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stampe personalizzate"));
    w.show();
    ASSERT_TRUE(Attendi([&] { return w.ListaQuadri()->rowCount() > 0; }));
    EXPECT_EQ(w.buttonText(QWizard::BackButton), QStringLiteral("< Indietro"));
    EXPECT_EQ(w.buttonText(QWizard::NextButton), QStringLiteral("Avanti >"));
    EXPECT_EQ(w.buttonText(QWizard::FinishButton), QStringLiteral("&Fine"));
    EXPECT_EQ(w.buttonText(QWizard::CancelButton), QStringLiteral("Annulla"));
    // The two extra buttons belong to the export page and must stay hidden until it is reached.
    EXPECT_FALSE(w.button(QWizard::CustomButton1)->isVisible());
    EXPECT_FALSE(w.button(QWizard::CustomButton2)->isVisible());

    QTableWidget *dichiaranti = w.GrigliaDichiaranti();
    ASSERT_EQ(dichiaranti->rowCount(), 2);
    EXPECT_EQ(dichiaranti->horizontalHeaderItem(0)->text(), QStringLiteral("Selezione"));
    EXPECT_EQ(dichiaranti->horizontalHeaderItem(1)->text(), QStringLiteral("Codice fiscale"));
    const int riga = RigaConTesto(dichiaranti, 1, dich);
    // The row is looked up by tax code, then its checkbox in column 0 is ticked. A -1 must stop
    // the test before it is used as an index.
    ASSERT_GE(riga, 0);
    dichiaranti->item(riga, 0)->setCheckState(Qt::Checked);

    // RF: one field ticked from the fields list ticks the section; RS: the section, then all but one field off
    QTableWidget *quadri = w.ListaQuadri(), *campi = w.ListaCampi();
    const int rf = RigaConTesto(quadri, 1, QStringLiteral("Quadro RF - Reddito d'impresa in regime di contabilità ordinaria"));
    const int rs = RigaConTesto(quadri, 1, QStringLiteral("Quadro RS - Prospetti vari"));
    ASSERT_TRUE(rf >= 0 && rs >= 0);
    // Making a section current loads its fields into the second list, so the field can be searched
    // for only after this.
    quadri->setCurrentCell(rf, 1);
    const int casella = RigaConTesto(campi, 1, QStringLiteral("Casella per modificare l'importo ripreso dal quadro RS (RF7)"));
    ASSERT_GE(casella, 0);
    campi->item(casella, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(quadri->item(rf, 0)->checkState(), Qt::Checked);
    // Ticking a section also makes it current and ticks all its fields. The fields list now shows
    // RS, and row numbers found for RF no longer apply to it.
    quadri->item(rs, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(quadri->currentRow(), rs);
    for (int r = 0; r < campi->rowCount(); ++r)
        EXPECT_EQ(campi->item(r, 0)->checkState(), Qt::Checked);
    const int collegamento = RigaConTesto(campi, 1, QStringLiteral("Quadro di collegamento (RF, RG, RE, RH, RD, RJ)"));
    ASSERT_GE(collegamento, 0);
    // Clears the fields one by one around the one to keep. As one remains ticked, the section must
    // stay ticked too.
    for (int r = 0; r < campi->rowCount(); ++r)
        if (r != collegamento)
            campi->item(r, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(quadri->item(rs, 0)->checkState(), Qt::Checked);

    w.next();
    ASSERT_EQ(w.currentId(), int(TStampePersFormQt::PaginaFormato));
    w.Orizzontale()->click();
    w.next();
    ASSERT_EQ(w.currentId(), int(TStampePersFormQt::PaginaEsporta));
    QTableWidget *griglia = w.GrigliaEsporta();
    // Both parts are needed: rows may already be there while the processing is still running.
    ASSERT_TRUE(Attendi([&] { return griglia->rowCount() > 0 && !form.ElaborazioneInCorso(); }));
    EXPECT_TRUE(w.button(QWizard::CustomButton1)->isVisible());
    EXPECT_TRUE(w.button(QWizard::CustomButton2)->isVisible());
    EXPECT_EQ(w.button(QWizard::CustomButton1)->text(), QStringLiteral("Personalizzata"));
    EXPECT_EQ(w.button(QWizard::CustomButton2)->text(), QStringLiteral("Excel"));
    // One row for the declarant, then for each section a heading row with the field title in the
    // last column, followed by a row per element with its value.
    const QList<QStringList> attese = {
        {dich, "", "", ""},
        {"", "Quadro RF - Reddito d'impresa in regime di contabilità ordinaria", "", "Casella per modificare l'importo ripreso dal quadro RS (RF7)"},
        {"", "", "Elemento 1", "Sì"},
        {"", "Quadro RS - Prospetti vari", "", "Quadro di collegamento (RF, RG, RE, RH, RD, RJ)"},
        {"", "", "Elemento 1", "RF"},
    };
    // Must hold before the loop, which uses the row numbers of the expected list on the grid.
    ASSERT_EQ(griglia->rowCount(), attese.size());
    for (int r = 0; r < attese.size(); ++r)
        EXPECT_EQ(RigaTabella(griglia, r), attese[r]) << r;
    EXPECT_EQ(griglia->item(2, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(griglia->item(0, 0)->font().bold());

    w.button(QWizard::CustomButton2)->click();
    ASSERT_EQ(aperti, QStringList{TStampePersForm::NomeFileExcel()});
    TCartellaLavoro libro;
    QString errore;
    ASSERT_TRUE(libro.Apri(aperti[0], errore)) << errore.toStdString();
    // The grid has this value at row 2, column 3 counting from zero, which is row 3, column 4
    // counting from one. The sheet has it one row lower.
    EXPECT_EQ(libro.Foglio(1).Testo(4, 4), QStringLiteral("Sì"));

    // A second "Excel" asks before replacing the first listing: "No" keeps it as it was, "Sì" replaces it.
    QFile primo(aperti[0]);
    ASSERT_TRUE(primo.open(QIODevice::ReadOnly));
    const QByteArray contenuto = primo.readAll();
    primo.close();
    for (const bool sostituisci : {false, true}) {
        SCOPED_TRACE(sostituisci);
        // The workbook is overwritten with a marker text, so reading the file back tells whether
        // the export replaced it.
        QFile segno(aperti[0]);
        ASSERT_TRUE(segno.open(QIODevice::WriteOnly | QIODevice::Truncate));
        segno.write("listato precedente");
        segno.close();
        // The answer has to be queued before the click, because the question comes up during it.
        host.Rispondi(sostituisci ? 100 : 101);  // "Sì", "No"
        const qsizetype mostrati = host.Mostrati.size();
        w.button(QWizard::CustomButton2)->click();
        ASSERT_EQ(host.Mostrati.size(), mostrati + 1);
        EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("Sostituirlo"))) << host.Testi().last().toStdString();
        EXPECT_EQ(host.Mostrati.last().Icona, TIconaDialogo::Domanda);
        QFile dopo(aperti[0]);
        ASSERT_TRUE(dopo.open(QIODevice::ReadOnly));
        EXPECT_EQ(dopo.readAll() == "listato precedente", !sostituisci);
        // After "No" the file is not opened again, so the count stays at 1; after "Sì" it becomes
        // 2.
        EXPECT_EQ(aperti.size(), sostituisci ? 2 : 1);
    }
    EXPECT_TRUE(libro.Apri(aperti[0], errore)) << errore.toStdString();
    // Drops the two expected questions, so that the check at the end concerns later messages
    // alone.
    host.Mostrati.clear();

    // On the last page this button raises the abort flag and leaves the wizard open, unlike on the
    // first page.
    w.button(QWizard::CancelButton)->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(form.AbortElaborazione);
    w.back();
    EXPECT_EQ(w.currentId(), int(TStampePersFormQt::PaginaFormato));
    EXPECT_FALSE(w.button(QWizard::CustomButton2)->isVisible());
    w.next();
    // Coming forward again must lead to a listing with the same number of rows, even though the
    // abort flag was raised before.
    ASSERT_TRUE(Attendi([&] { return griglia->rowCount() == attese.size() && !form.ElaborazioneInCorso(); }));
    w.button(QWizard::FinishButton)->click();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_FALSE(w.isVisible());
    PrgConf.Dirs = dirs;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// "Annulla" on the first page closes the wizard without its OK result.
TEST(DbStampePersForm, AnnullaSullaPrimaPagina)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
    ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
    TStampePersForm form;
    TStampePersFormQt w(form);
    w.show();
    // Waits until the first page has its declarants, so that the click reaches a loaded wizard.
    ASSERT_TRUE(Attendi([&] { return w.GrigliaDichiaranti()->rowCount() > 0; }));
    w.button(QWizard::CancelButton)->click();
    EXPECT_FALSE(w.isVisible());
    // Rejected is also the initial result of a dialog, so it is the visibility check above that
    // shows the click took effect.
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
