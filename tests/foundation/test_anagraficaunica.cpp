/*
 * Checks the global record AUdati and the globals of the active intermediary: field names come in
 * a fixed order, a database row fills the fields by name, and clearing empties them. NomiCampi
 * drives the load test, so its row has one column for each listed name. AUdati keeps its content
 * from one load to the next, which is why a partial row must reset what it doesn't bring.
 */
#include "foundation/core/configurazione/anagraficaunica.h"

#include <QSqlField>

#include <gtest/gtest.h>

TEST(AnagraficaUnica, CampiInOrdine)
{
    QStringList nomi = TAUdati::NomiCampi();
    EXPECT_EQ(nomi.size(), 90);
    EXPECT_EQ(nomi.first(), QStringLiteral("Codice_Fiscale"));
    EXPECT_EQ(nomi.indexOf(QStringLiteral("_per_add0101_saldo")), 18);
    EXPECT_EQ(nomi.last(), QStringLiteral("CodCom_Fusione_Ac"));
    EXPECT_EQ(nomi.removeDuplicates(), 0);
}

// Every text field is filled from its column (by name, ignoring case) and cleared again: a field
// missing from the generated code would keep its value.
TEST(AnagraficaUnica, CaricaDaRigaEPulisci)
{
    QSqlRecord riga;
    const QStringList nomi = TAUdati::NomiCampi();
    for (const QString &nome : nomi) {
        // Lower-case column names show that the match ignores case; each value carries its field's
        // name, so a value landing in the wrong field is visible.
        QSqlField campo(nome.toLower(), QMetaType(QMetaType::QString));
        campo.setValue(QStringLiteral("v_") + nome);
        riga.append(campo);
    }
    riga.setValue(QStringLiteral("_per_add0101_saldo"), 0.8);
    // The percentages are numbers in the record, and this one arrives as text with a decimal
    // comma: "0,5" must become 0.5.
    riga.setValue(QStringLiteral("_per_add0101_acconto"), QStringLiteral("0,5"));
    AUdati.CaricaDaRecord(riga);
    EXPECT_EQ(AUdati.Codice_Fiscale, QStringLiteral("v_Codice_Fiscale"));
    EXPECT_EQ(AUdati.CodCom_Fusione_Ac, QStringLiteral("v_CodCom_Fusione_Ac"));
    EXPECT_EQ(AUdati.Frazione_gruppo_2, QStringLiteral("v_Frazione_gruppo_2"));
    EXPECT_EQ(AUdati._per_add0101_saldo, 0.8);
    EXPECT_EQ(AUdati._per_add0101_acconto, 0.5);

    // A row without some columns leaves those fields empty, not the old values.
    QSqlRecord parziale;
    parziale.append(QSqlField(QStringLiteral("Nome"), QMetaType(QMetaType::QString)));
    parziale.setValue(0, QStringLiteral("MARIO"));
    AUdati.CaricaDaRecord(parziale);
    EXPECT_EQ(AUdati.Nome, QStringLiteral("MARIO"));
    EXPECT_TRUE(AUdati.Codice_Fiscale.isEmpty());
    EXPECT_EQ(AUdati._per_add0101_saldo, 0.0);

    // The full row is loaded again, since after the partial one most fields would be empty before
    // Pulisci ran.
    AUdati.CaricaDaRecord(riga);
    AUdati.Pulisci();
    EXPECT_TRUE(AUdati.Sesso.isEmpty());
    EXPECT_TRUE(AUdati.MatricolaInps.isEmpty());
    EXPECT_EQ(AUdati._per_add0101_acconto, 0.0);
}

TEST(AnagraficaUnica, IntermediarioAttivo)
{
    CodiceIntermediarioAttivo = QStringLiteral("RSSMRA80A01H501U");
    CognomeIntermediarioAttivo = QStringLiteral("ROSSI");
    NomeIntermediarioAttivo = QStringLiteral("MARIO");
    TipoUtenteIntermediarioAttivo = QStringLiteral("1");
    PulisciIntermediarioAttivo();
    EXPECT_TRUE(CodiceIntermediarioAttivo.isEmpty());
    EXPECT_TRUE(CognomeIntermediarioAttivo.isEmpty());
    EXPECT_TRUE(NomeIntermediarioAttivo.isEmpty());
    EXPECT_TRUE(TipoUtenteIntermediarioAttivo.isEmpty());
}
