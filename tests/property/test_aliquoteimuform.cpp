// The rates editor's window shows the model's lists and pages and forwards its buttons. Both
// backends.

#include "provaimmobili.h"

#include "property/core/aliquoteimu.h"
#include "property/ui/aliquoteimuform.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

using DbAliquoteImuForm = TProvaImmobiliDb;

// Drives the window as a user would, then reads the result from the table. Fields are found by
// their row's caption and buttons by their text, so the test depends on those words and not on
// object names. campo gives null when no row has the caption or its field is not a QLineEdit.
QLineEdit *campo(QWidget *finestra, const QString &etichetta)
{
    for (auto *f : finestra->findChildren<QFormLayout *>())
        for (int r = 0; r < f->rowCount(); ++r) {
            auto *l = f->itemAt(r, QFormLayout::LabelRole);
            if (l && l->widget() && l->widget()->property("text").toString() == etichetta)
                return qobject_cast<QLineEdit *>(f->itemAt(r, QFormLayout::FieldRole)->widget());
        }
    return nullptr;
}

// Clicks the buttons having this text; click() runs the connected code before returning, so the
// table can be read at once. With no match nothing happens, and only the later checks would show
// it.
void premi(QWidget *finestra, const QString &testo)
{
    for (auto *b : finestra->findChildren<QPushButton *>())
        if (b->text() == testo)
            b->click();
}

TEST_F(DbAliquoteImuForm, ListsPagesAndSave)
{
    TAliquoteImuModello m(NomeTabellaAliquoteImu);
    ASSERT_TRUE(m.LoadInfo());
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("A001"), QStringLiteral("ALFA"), QStringLiteral("AA")}));
    ASSERT_TRUE(m.SalvaComune({QStringLiteral("B002"), QStringLiteral("BETA"), QStringLiteral("BB")}));

    // The second argument chooses the municipality to open on: B002 is the second saved, hence row
    // 1.
    TAliquoteImuForm f(NomeTabellaAliquoteImu, QStringLiteral("B002"));
    f.LoadInfo(QString());
    EXPECT_EQ(f.ListaComuni->rowCount(), 2);
    EXPECT_EQ(f.ListaComuni->currentRow(), 1);
    EXPECT_EQ(f.ListaAliquote->rowCount(), 10);
    ASSERT_TRUE(campo(&f, QStringLiteral("Codice:")));
    EXPECT_EQ(campo(&f, QStringLiteral("Codice:"))->text(), QStringLiteral("B002"));

    // Row 2 holds rate 3, since the ten standard rates start from 1; moving there also turns to
    // the rate's page.
    f.ListaAliquote->setCurrentCell(2, 0);
    EXPECT_EQ(f.Pagine->currentIndex(), 1);
    EXPECT_EQ(campo(&f, QStringLiteral("Codice aliquota:"))->text(), QStringLiteral("3"));
    campo(&f, QStringLiteral("% Aliquota:"))->setText(QStringLiteral("1.5"));
    premi(&f, QStringLiteral("Salva"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select a_aliquota from %1 where key1 = 'B002' and a_codaliq = 3").arg(NomeTabellaAliquoteImu)),
              QStringList{QStringLiteral("1.5")});
    // Still ten: the save changed the standard rate's row and did not add another.
    EXPECT_EQ(f.ListaAliquote->rowCount(), 10);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
