// Every typed handle the sections' sources give stands in the definition set as the program loads
// it: each field id in the mask of its section as the builder makes it from data/, each column in
// the definition of its table. Every section of the table has a definition and its module, when it
// has one, answers for its own number. Names used by the rest of the program are registered in
// tools/definizioni/riferimenti.txt and checked by DbDefinizioniEdizione.

#include "sections/core/campi/au.h"
#include "sections/core/campi/cp.h"
#include "sections/core/campi/fr.h"
#include "sections/core/campi/rd.h"
#include "sections/core/campi/re.h"
#include "sections/core/campi/rf.h"
#include "sections/core/campi/rg.h"
#include "sections/core/campi/rh.h"
#include "sections/core/campi/rl.h"
#include "sections/core/campi/rm.h"
#include "sections/core/campi/rn.h"
#include "sections/core/campi/ro2.h"
#include "sections/core/campi/rp.h"
#include "sections/core/campi/rs.h"
#include "sections/core/campi/rs3.h"
#include "sections/core/campi/rt.h"
#include "sections/core/campi/ru.h"
#include "sections/core/campi/rw.h"
#include "sections/core/campi/tr.h"
#include "sections/core/moduli/tabellaquadri.h"

#include "app/archiviodichiaranti.h"
#include "masks/core/finestra/maschera.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct TElencoHandle {
    int Numero;
    bool Maschera;  // a section, whose mask the builder makes
    const TVoceCampo *Voci;
    std::size_t Conta;
};

template <class N, std::size_t C>
TElencoHandle elenco(const TVoceCampo (&Voci)[C], bool Maschera = true)
{
    return {N::Numero, Maschera, Voci, C};
}

const TElencoHandle Elenchi[] = {
    elenco<campi::au::Tabella>(campi::au::Elenco, false),
    elenco<campi::cp::Quadro>(campi::cp::Elenco),   elenco<campi::fr::Quadro>(campi::fr::Elenco),
    elenco<campi::rd::Quadro>(campi::rd::Elenco),   elenco<campi::re::Quadro>(campi::re::Elenco),
    elenco<campi::rf::Quadro>(campi::rf::Elenco),   elenco<campi::rg::Quadro>(campi::rg::Elenco),
    elenco<campi::rh::Quadro>(campi::rh::Elenco),   elenco<campi::rl::Quadro>(campi::rl::Elenco),
    elenco<campi::rm::Quadro>(campi::rm::Elenco),   elenco<campi::rn::Quadro>(campi::rn::Elenco),
    elenco<campi::ro2::Quadro>(campi::ro2::Elenco), elenco<campi::rp::Quadro>(campi::rp::Elenco),
    elenco<campi::rs::Quadro>(campi::rs::Elenco),   elenco<campi::rs3::Quadro>(campi::rs3::Elenco),
    elenco<campi::rt::Quadro>(campi::rt::Elenco),   elenco<campi::ru::Quadro>(campi::ru::Elenco),
    elenco<campi::rw::Quadro>(campi::rw::Elenco),   elenco<campi::tr::Quadro>(campi::tr::Elenco),
};

// The problems of one list of handles; Maschera is the section's mask built from the definitions
// (nullptr for a table without one).
QStringList controllaNomi(const TElencoHandle &Elenco, const TMaschera *Maschera)
{
    QStringList problemi;
    const QString quadro = QStringLiteral("quadro ") + QString::number(Elenco.Numero) + QStringLiteral(": ");
    const TResInfo *res = GetResInfo(Elenco.Numero, 0);
    if (!res)
        return {quadro + QStringLiteral("IdRes ") + QString::number(Elenco.Numero) + QStringLiteral(" non definita")};
    for (std::size_t i = 0; i < Elenco.Conta; ++i) {
        const TVoceCampo &v = Elenco.Voci[i];
        if (Maschera && v.Id > 0 && !Maschera->GetMaskObj(v.Id))
            problemi << quadro + QStringLiteral("la maschera non ha l'IdMask ") + QString::number(v.Id);
        if (!res->Sections().mid(1).contains(QString::fromLatin1(v.Colonna), Qt::CaseInsensitive))
            problemi << quadro + QStringLiteral("IdRes ") + QString::number(Elenco.Numero) + QStringLiteral(" non ha la colonna ") +
                            QString::fromLatin1(v.Colonna);
    }
    return problemi;
}

class NomiQuadri : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString(); }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};

TEST_F(NomiQuadri, OgniHandleEsisteNelleDefinizioni)
{
    QStringList problemi;
    for (const TDescrittoreQuadro &d : DescrittoriQuadri()) {
        if (!GetResInfo(d.Numero, 0))
            problemi << QStringLiteral("quadro ") + QString::number(d.Numero) + QStringLiteral(" senza definizione");
        if (d.Modulo)
            EXPECT_EQ(d.Modulo()->NumeroQuadro(), d.Numero);
    }
    int voci = 0;
    for (const TElencoHandle &e : Elenchi) {
        voci += int(e.Conta);
        if (!e.Maschera) {
            problemi << controllaNomi(e, nullptr);
            continue;
        }
        TMaschera maschera;
        maschera.Costruisci(e.Numero, true);
        problemi << controllaNomi(e, &maschera);
    }
    EXPECT_GE(voci, 300);
    EXPECT_EQ(problemi.join(u'\n').toStdString(), "");
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The check fails on a planted mismatch: a field of another mask, a column of another table, a
// table without definition.
TEST_F(NomiQuadri, IlControlloTrovaINomiMancanti)
{
    TMaschera cp;
    cp.Costruisci(21, true);
    const TVoceCampo voci[] = {{103, "cp001001"}, {5156, "statosq"}};
    EXPECT_EQ(controllaNomi({21, true, voci, std::size(voci)}, &cp),
              (QStringList{QStringLiteral("quadro 21: la maschera non ha l'IdMask 5156"),
                           QStringLiteral("quadro 21: IdRes 21 non ha la colonna statosq")}));
    EXPECT_EQ(controllaNomi({7, true, voci, 1}, nullptr), (QStringList{QStringLiteral("quadro 7: IdRes 7 non definita")}));
}

} // namespace
