#pragma once
// The process-wide records that many subsystems read: the central registry card AUdati of one
// subject and the active telematic intermediary. They hold only texts and numbers and live until
// the end of the process.

#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The card's fields, declared once: the record, its clearing and its filling by column name are
// generated from this list. T is a text field, N a number.
#define TAUDATI_CAMPI(T, N)                                                                             \
    T(Codice_Fiscale) T(Part_iva) T(Cognome_denominazione) T(Nome) T(Datanascita) T(Luogonascita)      \
    T(Prov_nascita) T(Sesso)                                                                            \
    T(Telefono) T(Fax) T(Cellulare) T(Email)                                                            \
    T(Cod_comune_residenza) T(Cap_residenza) T(Comune_residenza) T(Prov_residenza) T(Ind_residenza)     \
    T(Cod_com0101_saldo) N(_per_add0101_saldo) T(Cod_com0101_acconto) N(_per_add0101_acconto)          \
    T(Tipo_indirizzo_residenza) T(Parte_indirizz_residenza) T(N_civico_residenza) T(Frazione_residenza) \
    T(Cod_comune_luogo_attivita) T(Cap_luogo_attivita) T(Comune_luogo_attivita) T(Prov_luogo_attivita) \
    T(Ind_luogo_attivita) T(Tipo_indirizzo_luogo_attivita) T(Parte_indirizz_luogo_attivita)            \
    T(N_civico_luogo_attivita) T(Frazione_luogo_attivita)                                               \
    T(Cod_comune_sede_Legale) T(Cap_sede_Legale) T(Comune_sede_Legale) T(Prov_sede_Legale)              \
    T(Ind_sede_Legale) T(Tipo_sede_Legale) T(Parte_sede_Legale) T(N_civico_sede_Legale)                 \
    T(Frazione_sede_Legale)                                                                             \
    T(Cod_comune_domicilio_fiscale) T(Cap_domicilio_fiscale) T(Comune_domicilio_fiscale)                \
    T(Prov_domicilio_fiscale) T(Ind_domicilio_fiscale) T(Tipo_domicilio_fiscale)                        \
    T(Parte_domicilio_fiscale) T(N_civico_domicilio_fiscale) T(Frazione_domicilio_fiscale)              \
    T(Cod_regione) T(Cod_attivita) T(Cod_quadro) T(Studi) T(Parametri) T(Inapplicabilita)               \
    T(Cod_natura_giuridica) T(Liquidazione_Iva) T(C_separata) T(Cf_rappresentante_legale)               \
    T(Cf_estero) T(Cod_st_estero) T(St_estero) T(Contea) T(Res_estera) T(Ind_estera)                    \
    T(Cod_comune_gruppo_1) T(Cap_gruppo_1) T(Comune_gruppo_1) T(Prov_gruppo_1) T(Ind_gruppo_1)          \
    T(Tipo_gruppo_1) T(Parte_ind_gruppo_1) T(N_civico_gruppo_1) T(Frazione_gruppo_1)                    \
    T(Cod_comune_gruppo_2) T(Cap_gruppo_2) T(Comune_gruppo_2) T(Prov_gruppo_2) T(Ind_gruppo_2)          \
    T(Tipo_gruppo_2) T(Parte_ind_gruppo_2) T(N_civico_gruppo_2) T(Frazione_gruppo_2)                    \
    T(MatricolaInps) T(SedeInps) T(CodCom_Fusione) T(CodCom_Fusione_Ac)

// The registry card of one subject (declarant, partner, signatory).
struct TAUdati {
#define TAUDATI_TESTO(nome) QString nome;
#define TAUDATI_NUMERO(nome) double nome = 0;
    TAUDATI_CAMPI(TAUDATI_TESTO, TAUDATI_NUMERO)
#undef TAUDATI_TESTO
#undef TAUDATI_NUMERO

    // Empties every field.
    void Pulisci();
    // Clears the card, then fills every field from the column of the same name (ignoring case);
    // a field without a column stays empty.
    void CaricaDaRecord(const QSqlRecord &Riga);
    // The field names, in order.
    static QStringList NomiCampi();
};

extern TAUdati AUdati;

// The active telematic intermediary; an empty code means none is chosen.
extern QString CodiceIntermediarioAttivo;
extern QString CognomeIntermediarioAttivo;
extern QString NomeIntermediarioAttivo;
extern QString TipoUtenteIntermediarioAttivo;
void PulisciIntermediarioAttivo();
