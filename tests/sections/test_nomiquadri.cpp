// Every name a section module declares stands in the definition set: each field id in the mask
// of its section as the builder makes it from data/ (columns and "#" fields alike), each column in
// the definition of the table it is declared for. Every section of the table has a definition.
// Names used by the rest of the program are registered in tools/definizioni/riferimenti.txt and
// checked by DbDefinizioniEdizione.

#include "sections/core/tabellaquadri.h"

#include "app/archiviodichiaranti.h"
#include "masks/core/maschera.h"

#include <gtest/gtest.h>

namespace {

// The problems of one declaration; Maschera is the section's mask built from the definitions.
QStringList controllaNomi(int Numero, const TNomiQuadro &Nomi, const TMaschera &Maschera)
{
    QStringList problemi;
    const QString quadro = QStringLiteral("quadro ") + QString::number(Numero) + QStringLiteral(": ");
    for (int id : Nomi.Id())
        if (!Maschera.GetMaskObj(id))
            problemi << quadro + QStringLiteral("la maschera non ha l'IdMask ") + QString::number(id);
    for (const TColonneUsate &c : Nomi.Colonne()) {
        const TResInfo *res = GetResInfo(c.IdRes, 0);
        if (!res) {
            problemi << quadro + QStringLiteral("IdRes ") + QString::number(c.IdRes) + QStringLiteral(" non definita");
            continue;
        }
        for (const QString &colonna : c.Colonne)
            if (!res->Sections().mid(1).contains(colonna, Qt::CaseInsensitive))
                problemi << quadro + QStringLiteral("IdRes ") + QString::number(c.IdRes) + QStringLiteral(" non ha la colonna ") +
                                colonna;
    }
    return problemi;
}

class NomiQuadri : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString(); }
    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};

TEST_F(NomiQuadri, OgniNomeDichiaratoEsisteNelleDefinizioni)
{
    QStringList problemi;
    int dichiarati = 0;
    for (const TDescrittoreQuadro &d : DescrittoriQuadri()) {
        if (!GetResInfo(d.Numero, 0)) {
            problemi << QStringLiteral("quadro ") + QString::number(d.Numero) + QStringLiteral(" senza definizione");
            continue;
        }
        if (d.Modulo) {
            // a module uses the names of the table; one on typed handles declares none (its handles
            // come from the section's source and are checked with it)
            const std::unique_ptr<TModuloQuadro> modulo = d.Modulo();
            EXPECT_EQ(modulo->NumeroQuadro(), d.Numero);
            if (d.Nomi)
                EXPECT_EQ(&modulo->Nomi(), &d.Nomi()) << d.Numero;
            else
                EXPECT_FALSE(modulo->Nomi().HaId(102)) << d.Numero;
        }
        if (!d.Nomi)
            continue;
        ++dichiarati;
        TMaschera maschera;
        maschera.Costruisci(d.Numero, true);
        problemi << controllaNomi(d.Numero, d.Nomi(), maschera);
    }
    EXPECT_GE(dichiarati, 2);
    EXPECT_EQ(problemi.join(u'\n').toStdString(), "");
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The check fails on a planted mismatch: a field of another mask, a column of another table, a
// table without definition.
TEST_F(NomiQuadri, IlControlloTrovaINomiMancanti)
{
    TMaschera cp;
    cp.Costruisci(21, true);
    const TNomiQuadro nomi({103, 5156}, {{21, {QStringLiteral("cp001001"), QStringLiteral("statosq")}},
                                         {3, {QStringLiteral("STATOSQ")}},
                                         {7, {QStringLiteral("key1")}}});
    EXPECT_EQ(controllaNomi(21, nomi, cp),
              (QStringList{QStringLiteral("quadro 21: la maschera non ha l'IdMask 5156"),
                           QStringLiteral("quadro 21: IdRes 21 non ha la colonna statosq"),
                           QStringLiteral("quadro 21: IdRes 7 non definita")}));
}

} // namespace
