// Section RX on its real mask: on the form's lines refund and remainder from the credit and excess
// payment the line files, in whole euros; refunds of 12 euros or less (in the whole euros of the
// form) and other used parts of 10 (10.33) or less cleared before the remainders (so a second
// calculation changes nothing), every change to a typed amount told; the debts taken over from RM,
// RQ and CP. Both backends.

#include "ricalcoloprova.h"

#include "masks/modalemaskform.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/quadri/quadrorx.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/maskobj.h"
#include "masks/ui/maskform.h"
#include "masks/ui/vistamaschera.h"

#include <QApplication>
#include <QLineEdit>

namespace {

class DbQuadroRX : public TProvaQuadroDb {};

TEST_F(DbQuadroRX, TettiResiduiESoglie)
{
    // Messaggio: the words the message says of the change, empty when nothing typed changes
    const struct {
        const char *Nome;
        TValoriCampi Dati, Attesi;
        const char *Messaggio;
    } casi[] = {
        {"RX1: credito piu' eccedenza limitano il rimborso", {{104, "300"}, {105, "200"}, {106, "800"}},
         {{106, "500"}, {107, "0"}}, "Rigo RX1, rimborso: 800,00 diventa 500,00 (non oltre il credito e l'eccedenza di versamento del rigo, 500,00)"},
        // in the whole euros of the file: 121 + 379 make the 500 of the line
        {"RX1: sotto il disponibile il resto va a compensare", {{104, "300"}, {105, "200"}, {106, "120.50"}},
         {{106, "120.50"}, {107, "379"}}, ""},
        {"RX2: 8 euro non si rimborsano e restano da compensare", {{110, "1000"}, {111, "8"}}, {{111, "0"}, {112, "1000"}},
         "Rigo RX2, rimborso: 8,00 diventa 0,00 (si chiede a rimborso solo un importo oltre 12 euro: resta da compensare)"},
        {"RX2: il credito del rigo si rimborsa", {{109, "100"}, {111, "50"}}, {{111, "50"}, {112, "50"}}, ""},
        {"rimborso di 10 esatti azzerato", {{128, "500"}, {129, "10"}}, {{129, "0"}, {130, "500"}}, "Rigo RX6 (edizioni precedenti), rimborso"},
        {"rimborso di 12 esatti azzerato: resta credito da compensare", {{128, "500"}, {129, "12"}}, {{129, "0"}, {130, "500"}},
         "Rigo RX6 (edizioni precedenti), rimborso"},
        // the refund as the form carries it, in whole euros: 12,49 is 12 and is not paid, 12,50 is 13
        {"rimborso di 12,01 azzerato: sul modello è 12", {{128, "500"}, {129, "12.01"}}, {{129, "0"}, {130, "500"}},
         "Rigo RX6 (edizioni precedenti), rimborso: 12,01 diventa 0,00"},
        {"rimborso di 12,49 azzerato", {{236, "100"}, {237, "12.49"}}, {{237, "0"}, {154, "100"}}, "Rigo RX12, rimborso: 12,49 diventa 0,00"},
        {"rimborso di 12,50 resta", {{128, "500"}, {129, "12.50"}}, {{129, "12.50"}, {130, "487.50"}}, ""},
        {"RX12: 12,50 su 100 si trasmettono 13 e 87", {{236, "100"}, {237, "12.50"}}, {{237, "12.50"}, {154, "87"}}, ""},
        {"RX1: rimborso di 11 non pagato, tutto da compensare", {{104, "300"}, {105, "0"}, {106, "11"}}, {{106, "0"}, {107, "300"}},
         "Rigo RX1, rimborso: 11,00 diventa 0,00"},
        {"RX12: rimborso oltre l'eccedenza limitato all'eccedenza", {{236, "100"}, {237, "150"}, {154, "40"}}, {{237, "100"}, {154, "0"}},
         "Rigo RX12, rimborso: 150,00 diventa 100,00 (non oltre l'eccedenza di versamento del rigo, 100,00)"},
        {"RX12: rimborso di 5 non pagato, resta credito", {{236, "100"}, {237, "5"}}, {{237, "0"}, {154, "100"}}, "Rigo RX12, rimborso: 5,00"},
        {"RX12: rimborso di 60, il resto da compensare", {{236, "100"}, {237, "60"}}, {{237, "60"}, {154, "40"}}, ""},
        // the credit column the form lacks counts for nothing: the refund is the excess payment's
        {"RX12: credito di lavoro senza eccedenza", {{153, "100"}, {237, "50"}}, {{153, "100"}, {237, "0"}, {154, "0"}},
         "Rigo RX12, rimborso: 50,00 diventa 0,00 (non oltre l'eccedenza di versamento del rigo, 0,00)"},
        {"RX4: rimborso di 12 non pagato", {{230, "80"}, {231, "12"}}, {{231, "0"}, {123, "80"}}, "Rigo RX4, rimborso: 12,00 diventa 0,00"},
        {"RX5: rimborso oltre l'eccedenza", {{232, "30"}, {233, "45"}}, {{233, "30"}, {126, "0"}}, "Rigo RX5, rimborso: 45,00 diventa 30,00"},
        {"RX16: rimborso di 9 non pagato", {{241, "50"}, {242, "9"}}, {{242, "0"}, {177, "50"}}, "Rigo RX16, rimborso: 9,00 diventa 0,00"},
        {"RX21: rimborso non oltre l'eccedenza", {{227, "20"}, {228, "35"}}, {{228, "20"}}, "Rigo RX21, rimborso: 35,00 diventa 20,00"},
        {"RX21: rimborso di 12 non pagato", {{227, "20"}, {228, "12"}}, {{228, "0"}},
         "Rigo RX21, rimborso: 12,00 diventa 0,00 (si chiede a rimborso solo un importo oltre 12 euro)"},
        {"rigo senza residuo: la parte utilizzata non oltre il credito", {{114, "50"}, {115, "80"}}, {{115, "50"}},
         "Rigo RX3 (edizioni precedenti), credito da compensare: 80,00 diventa 50,00"},
        {"seconda specie: prima parte al credito, seconda a 0", {{189, "100"}, {190, "150"}, {191, "20"}},
         {{190, "100"}, {191, "0"}, {192, "0"}}, "Rigo RX19 (edizioni precedenti), prima parte utilizzata: 150,00 diventa 100,00"},
        {"seconda specie: 10,33 azzerato", {{194, "200"}, {195, "0"}, {196, "10.33"}}, {{196, "0"}, {197, "200"}},
         "Rigo RX20 (edizioni precedenti), seconda parte utilizzata: 10,33 diventa 0,00"},
        {"seconda specie: 10,34 resta", {{199, "200"}, {200, "0"}, {201, "10.34"}}, {{201, "10.34"}, {202, "189.66"}}, ""},
        {"seconda specie: residuo di 10,33 azzerato", {{204, "30.33"}, {205, "20"}, {206, "0"}}, {{205, "20"}, {207, "0"}}, ""},
        {"224 limita 225", {{224, "40"}, {225, "70"}}, {{225, "40"}}, "Importo utilizzato entro il limite: 70,00 diventa 40,00"},
        {"225 sotto 224 resta", {{224, "40"}, {225, "30"}}, {{225, "30"}}, ""},
    };
    for (const auto &caso : casi) {
        host.Mostrati.clear();
        TModuloSuMaschera<TQuadroRX> rx(QuadroRX);
        for (const auto &[id, valore] : caso.Dati)
            rx.Campi.SetMaskObjAsDecimale(id, Dec(valore));
        // a second calculation finds what the first left, changes nothing and says nothing
        for (int volta = 1; volta <= 2; ++volta) {
            rx.Evento(MSG_CALCOLO);
            for (const auto &[id, atteso] : caso.Attesi)
                EXPECT_EQ(rx.Importo(id), Dec(atteso)) << caso.Nome << " campo " << id << " calcolo " << volta;
        }
        const QString atteso = QString::fromUtf8(caso.Messaggio);
        if (atteso.isEmpty()) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << caso.Nome << ": " << host.TestiUniti().toStdString();
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1) << caso.Nome << ": " << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il calcolo del quadro RX ha cambiato questi importi digitati:")));
            EXPECT_TRUE(host.Testi()[0].contains(atteso)) << caso.Nome << ": " << host.Testi()[0].toStdString();
        }
    }
}

// The take-over: without RT, RX1, RX2 and RX16 debts and the RX1 credit at 0; RX5 the tax on capital
// income of RM (every element), not the revaluation taxes of RM lines 20 and 21;
// RX12 from RQ (every element), RX21 from CP; a RQ total not above 0 clears RX9's debt; the debts
// an earlier version took over into RX3 and RX6 cleared.
TEST_F(DbQuadroRX, RipresaDaRMRQeCP)
{
    const struct {
        const char *Nome;
        const char *RQ1, *RQ2;
        const char *Debito12, *Debito9;
    } casi[] = {
        {"RQ negativo: 139 azzerato", "-10", "5", "-5", "0"},
        {"RQ a zero: 139 azzerato", "0", "0", "0", "0"},
        {"RQ positivo: 139 resta", "100.25", "0", "100.25", "77"},
    };
    for (const auto &caso : casi) {
        for (int q : {QuadroRM, QuadroRQ, QuadroCP})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        Semina(QuadroRM, {{"rm_3026", 300}, {"rm020_4_12", 1000}, {"rm021_4_12", 45}}, 1);
        Semina(QuadroRM, {{"rm_3026", 50}, {"rm020_4_12", 5}}, 2);
        Semina(QuadroRQ, {{"rq024004", QVariant::fromValue(Dec(caso.RQ1))}}, 1);
        Semina(QuadroRQ, {{"rq024004", QVariant::fromValue(Dec(caso.RQ2))}}, 2);
        Semina(QuadroCP, {{"cp003002", 10}, {"cp004002", 20}, {"cp005002", 30}});
        TModuloSuMaschera<TQuadroRX> rx(QuadroRX);
        for (int id : {103, 104, 108, 113, 127, 175})
            rx.Campi.SetMaskObjAsDecimale(id, 123);
        rx.Campi.SetMaskObjAsDecimale(139, 77);
        rx.Evento(MSG_DORIPRESA);
        EXPECT_EQ(rx.Importo(103), 0) << caso.Nome;
        EXPECT_EQ(rx.Importo(104), 0) << caso.Nome;
        EXPECT_EQ(rx.Importo(108), 0) << caso.Nome;
        EXPECT_EQ(rx.Importo(124), 350) << caso.Nome;
        EXPECT_EQ(rx.Importo(152), Dec(caso.Debito12)) << caso.Nome;
        EXPECT_EQ(rx.Importo(139), Dec(caso.Debito9)) << caso.Nome;
        EXPECT_EQ(rx.Importo(226), 60) << caso.Nome;
        for (int id : {113, 127, 175})
            EXPECT_EQ(rx.Importo(id), 0) << caso.Nome << " campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The substitute taxes of RT reach the form's lines: RX1 the tax due of sections I and II (RT64 and
// RT74, over RT's elements), less the greater credits section DI states for tax code 1130, as a debt or
// a credit; RX2 the tax due of section V (RT90). An sas with a capital gain taxed 2600 pays it.
TEST_F(DbQuadroRX, RipresaDaRT)
{
    const struct {
        const char *Nome;
        int CreditoDI;
        int Debito1, Credito1;
    } casi[] = {
        {"senza DI", 0, 2700, 0},
        {"DI 1130 sotto l'imposta", 700, 2000, 0},
        {"DI 1130 oltre l'imposta: credito", 3000, 0, 300},
    };
    for (const auto &caso : casi) {
        for (int q : {QuadroRT, QuadroDI})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        Semina(QuadroRT, {{"rt_182", 2000}, {"rt_188", 600}, {"rt_198", 300}}, 1);
        Semina(QuadroRT, {{"rt_182", 100}}, 2);
        Semina(QuadroDI, {{"di001001", QStringLiteral("1130")}, {"di001004", caso.CreditoDI}}, 1);
        Semina(QuadroDI, {{"di001001", QStringLiteral("1100")}, {"di001004", 5000}}, 2);  // another tax code: not this line
        TModuloSuMaschera<TQuadroRX> rx(QuadroRX);
        rx.Ricalcola();
        EXPECT_EQ(rx.Importo(103), caso.Debito1) << caso.Nome;
        EXPECT_EQ(rx.Importo(104), caso.Credito1) << caso.Nome;
        EXPECT_EQ(rx.Importo(108), 300) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The RX window, as typed: RX1's credit comes from section RT and takes no key; RX2's credit is a
// column of the form and its refund stays when the field is left; a refund above what RX12 files
// is lowered when the field is left, and the message says so; F10 saves what the window shows and
// the reload keeps it.
class DbQuadroRXFinestra : public TConRicalcolo<DbQuadroRX> {
protected:
    static QVariant colonnaRX(const char *Nome)
    {
        return SQLGetValoreCampo(GetNomeTabellaRes(QuadroRX), QStringLiteral("key1"), PrgConf.CurrDich.CodFiscEsteso,
                                 QString::fromLatin1(Nome), QVariant(), false);
    }
};

TEST_F(DbQuadroRXFinestra, ICreditiEIRimborsiDigitatiRestanoOSiDicono)
{
    TModale modale(true, [this](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        vista->CostruisciPagina(GetMaskObj(104, true)->LabelLink.Pagina);
        const auto digita = [vista](int Campo, const QString &Testo) {
            QWidget *w = vista->WidgetCampo(Campo);
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(w, Testo);
            QTest::keyClick(w, Qt::Key_Tab);
        };
        // RX1: the credit is RT's, the key finds the field read-only
        digita(104, QStringLiteral("100"));
        EXPECT_TRUE(GetMaskObj(104, true)->ReadOnly());
        EXPECT_EQ(GetMaskObj(104, true)->AsDecimale(), TDecimale());
        // RX2: credit and refund, the refund stays as typed and the rest is to offset
        digita(109, QStringLiteral("100"));
        digita(111, QStringLiteral("50"));
        EXPECT_EQ(GetMaskObj(111, true)->AsDecimale(), TDecimale(50));
        EXPECT_EQ(GetMaskObj(112, true)->AsDecimale(), TDecimale(50));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        // RX12: a refund above the excess payment is lowered, and said
        digita(236, QStringLiteral("100"));
        digita(237, QStringLiteral("150"));
        EXPECT_EQ(GetMaskObj(237, true)->AsDecimale(), TDecimale(100));
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Rigo RX12, rimborso: 150,00 diventa 100,00"))) << host.Testi()[0].toStdString();
        host.Mostrati.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(f.EditMode(), emModifica);
        for (const auto &[campo, valore] : {std::pair{109, 100}, {111, 50}, {112, 50}, {236, 100}, {237, 100}, {154, 0}})
            EXPECT_EQ(GetMaskObj(campo, true)->AsDecimale(), TDecimale(valore)) << campo;
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroRX));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    for (const auto &[colonna, valore] : {std::pair{"rx002002", 100}, {"rx002004", 50}, {"rx002005", 50}, {"rx012003", 100}, {"rx012004", 100}})
        EXPECT_EQ(TDecimale::DaVariant(colonnaRX(colonna)), TDecimale(valore)) << colonna;
    EXPECT_TRUE(TDecimale::DaVariant(colonnaRX("rx001002")).IsZero());
}

// The fields the take-over and the calculation fill are drawn read-only as the window opens, before
// any of them takes the focus; the columns the user types are not.
TEST_F(DbQuadroRXFinestra, ICampiCalcolatiSonoDiSolaLetturaAllApertura)
{
    TModale modale(true, [](TMaskForm &) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        vista->CostruisciPagina(GetMaskObj(104, true)->LabelLink.Pagina);
        const auto scrivibile = [vista](int Campo) {
            QWidget *w = vista->WidgetCampo(Campo);
            const auto *riga = qobject_cast<QLineEdit *>(w);
            return w && w->isEnabled() && (!riga || !riga->isReadOnly());
        };
        // RX1's debt and credit (from RT), RX1's and RX2's remainders to offset
        for (int campo : {103, 104, 107, 112}) {
            ASSERT_TRUE(vista->WidgetCampo(campo)) << campo;
            EXPECT_FALSE(scrivibile(campo)) << campo;
            EXPECT_TRUE(GetMaskObj(campo, true)->ReadOnly()) << campo;
        }
        // RX1's excess payment and refund, RX2's credit are typed
        for (int campo : {105, 106, 109})
            EXPECT_TRUE(scrivibile(campo)) << campo;
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroRX));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

} // namespace
