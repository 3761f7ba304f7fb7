// The payment list window: it shows the stored items and the total, hands an edited amount to its
// core object, and asks before closing with unsaved changes.

#include "f24/archiviof24prova.h"
#include "f24/campif24.h"

#include "f24/ui/distinteform.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeWidget>

using DistinteFormQt = TProvaArchivioF24;

TEST_F(DistinteFormQt, MostraModificaEChiede)
{
    const TChiaveDistinta chiave{CfSocieta, QStringLiteral("rata"), QStringLiteral("K1")};
    ASSERT_TRUE(SalvaDistinta(chiave, {{QStringLiteral("Prima"), TDecimale::DaTesto(QStringLiteral("1234,4"))}}));
    TCampiF24 campi;
    TDistinteForm form(campi, chiave, 109);
    TDistinteFormQt finestra(form);
    finestra.show();
    QApplication::processEvents();
    QTreeWidget *lista = finestra.Lista();
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_EQ(lista->topLevelItem(0)->text(0), QStringLiteral("Prima"));
    auto *totale = finestra.findChild<QLineEdit *>(QStringLiteral("EditTotale"));
    ASSERT_TRUE(totale);
    EXPECT_EQ(totale->text(), QStringLiteral("1.234,00"));
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Distinta - ") + CfSocieta + QStringLiteral(" - rata"));

    lista->topLevelItem(0)->setData(1, Qt::EditRole, QStringLiteral("10,6"));
    EXPECT_EQ(form.Voci().first().Importo, TDecimale::DaTesto(QStringLiteral("10,6")));
    EXPECT_EQ(totale->text(), QStringLiteral("11,00"));
    host.Rispondi(102);  // Annulla
    finestra.reject();
    EXPECT_TRUE(finestra.isVisible());
    host.Rispondi(100);  // Sì
    finestra.reject();
    EXPECT_FALSE(finestra.isVisible());
    EXPECT_EQ(campi.GetMaskObjAsDecimale(109), TDecimale(11));
    EXPECT_EQ(host.Testi().size(), 2);
}

TEST_F(DistinteFormQt, ListaNonLettaChiudeLaFinestra)
{
    const QString tabella = GetNomeTabellaRes(IdResDistinte);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table %1 rename to %1_altrove").arg(tabella)));
    TCampiF24 campi;
    TDistinteForm form(campi, {CfSocieta, QStringLiteral("rata"), QStringLiteral("K1")}, 109);
    TDistinteFormQt finestra(form);
    finestra.show();
    QApplication::processEvents();
    EXPECT_FALSE(finestra.isVisible());
    EXPECT_EQ(host.Mostrati.size(), 1);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter table %1_altrove rename to %1").arg(tabella)));
}

// The "Importo" editor: what is typed becomes the amount of the cell, a text that does not read as
// a number counts 0, and the cell shows two decimals with thousands separators.
TEST(DelegatoImporto, TestoDigitatoEImportoMostrato)
{
    QStandardItemModel modello(1, 1);
    TDelegatoImporto delegato;
    const QModelIndex cella = modello.index(0, 0);
    std::unique_ptr<QWidget> editor(delegato.createEditor(nullptr, QStyleOptionViewItem(), cella));
    auto *testo = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_TRUE(testo);
    EXPECT_EQ(testo->maxLength(), 10);
    struct {
        const char *Digitato;
        const char *Importo;
        const char *Mostrato;
    } const casi[] = {
        {"1.234,56", "1234.56", "1.234,56"}, {"12,5", "12.5", "12,50"}, {"-3", "-3", "-3,00"}, {"", "0", "0,00"},
        // a point is a thousands point, as in the fields; a point out of place is no number
        {"1.234", "1234", "1.234,00"}, {"1.2.3", "0", "0,00"}, {"abc", "0", "0,00"},
    };
    for (const auto &c : casi) {
        testo->setText(QString::fromLatin1(c.Digitato));
        delegato.setModelData(testo, &modello, cella);
        EXPECT_EQ(TDecimale::DaTesto(cella.data(Qt::EditRole).toString()), TDecimale::DaTesto(QString::fromLatin1(c.Importo))) << c.Digitato;
        EXPECT_EQ(delegato.displayText(cella.data(Qt::EditRole), QLocale()).toStdString(), c.Mostrato) << c.Digitato;
    }
}
