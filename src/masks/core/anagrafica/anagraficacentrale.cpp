#include "masks/core/anagrafica/anagraficacentrale.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <array>

namespace {

using TCampo = QString TAUdati::*;
using TGruppo = std::array<TCampo, 9>;

// The nine fields of each address, in the order of the groups: municipality code, CAP,
// municipality, province, address, type of street, street name, house number, hamlet.
constexpr TGruppo Residenza = {&TAUdati::Cod_comune_residenza, &TAUdati::Cap_residenza, &TAUdati::Comune_residenza,
                               &TAUdati::Prov_residenza, &TAUdati::Ind_residenza, &TAUdati::Tipo_indirizzo_residenza,
                               &TAUdati::Parte_indirizz_residenza, &TAUdati::N_civico_residenza, &TAUdati::Frazione_residenza};
constexpr TGruppo LuogoAttivita = {&TAUdati::Cod_comune_luogo_attivita, &TAUdati::Cap_luogo_attivita,
                                   &TAUdati::Comune_luogo_attivita, &TAUdati::Prov_luogo_attivita,
                                   &TAUdati::Ind_luogo_attivita, &TAUdati::Tipo_indirizzo_luogo_attivita,
                                   &TAUdati::Parte_indirizz_luogo_attivita, &TAUdati::N_civico_luogo_attivita,
                                   &TAUdati::Frazione_luogo_attivita};
constexpr TGruppo SedeLegale = {&TAUdati::Cod_comune_sede_Legale, &TAUdati::Cap_sede_Legale, &TAUdati::Comune_sede_Legale,
                                &TAUdati::Prov_sede_Legale, &TAUdati::Ind_sede_Legale, &TAUdati::Tipo_sede_Legale,
                                &TAUdati::Parte_sede_Legale, &TAUdati::N_civico_sede_Legale, &TAUdati::Frazione_sede_Legale};
constexpr TGruppo DomicilioFiscale = {&TAUdati::Cod_comune_domicilio_fiscale, &TAUdati::Cap_domicilio_fiscale,
                                      &TAUdati::Comune_domicilio_fiscale, &TAUdati::Prov_domicilio_fiscale,
                                      &TAUdati::Ind_domicilio_fiscale, &TAUdati::Tipo_domicilio_fiscale,
                                      &TAUdati::Parte_domicilio_fiscale, &TAUdati::N_civico_domicilio_fiscale,
                                      &TAUdati::Frazione_domicilio_fiscale};
constexpr TGruppo Gruppo1 = {&TAUdati::Cod_comune_gruppo_1, &TAUdati::Cap_gruppo_1, &TAUdati::Comune_gruppo_1,
                             &TAUdati::Prov_gruppo_1, &TAUdati::Ind_gruppo_1, &TAUdati::Tipo_gruppo_1,
                             &TAUdati::Parte_ind_gruppo_1, &TAUdati::N_civico_gruppo_1, &TAUdati::Frazione_gruppo_1};
constexpr TGruppo Gruppo2 = {&TAUdati::Cod_comune_gruppo_2, &TAUdati::Cap_gruppo_2, &TAUdati::Comune_gruppo_2,
                             &TAUdati::Prov_gruppo_2, &TAUdati::Ind_gruppo_2, &TAUdati::Tipo_gruppo_2,
                             &TAUdati::Parte_ind_gruppo_2, &TAUdati::N_civico_gruppo_2, &TAUdati::Frazione_gruppo_2};

// The registry columns of each address, in the same order. The second address of a person and the
// tax domicile of a company share the street columns "_la"; the first ones share "_r".
using TColonne = std::array<const char *, 9>;
constexpr TColonne ColonneResidenza = {"codcom", "cap_r", "comune_r", "prov_r", "ind_r",
                                       "tipo_r", "indirizz_r", "n_civico_r", "frazione_r"};
constexpr TColonne ColonneLuogoAttivita = {"codcom_df", "cap_la", "comune_la", "prov_la", "ind_la",
                                           "tipo_la", "indiriz_la", "n_civic_la", "frazion_la"};
constexpr TColonne ColonneSedeLegale = {"codcom", "cap_sl", "comune_sl", "prov_sl", "ind_sl",
                                        "tipo_r", "indirizz_r", "n_civico_r", "frazione_r"};
constexpr TColonne ColonneDomicilioFiscale = {"codcom_df", "cap_df", "comune_df", "prov_df", "ind_df",
                                              "tipo_la", "indiriz_la", "n_civic_la", "frazion_la"};

struct TColonnaCampo {
    TCampo Campo;
    const char *Colonna;
};

constexpr std::array<TColonnaCampo, 10> ColonneIdentita = {{
    {&TAUdati::Cognome_denominazione, "cogn_rag_s"}, {&TAUdati::Nome, "nome"},
    {&TAUdati::Datanascita, "datanascit"}, {&TAUdati::Luogonascita, "luogonasci"},
    {&TAUdati::Prov_nascita, "prov_nasci"}, {&TAUdati::Sesso, "sesso"},
    {&TAUdati::Telefono, "telefono"}, {&TAUdati::Fax, "fax"},
    {&TAUdati::Cellulare, "cellulare"}, {&TAUdati::Email, "email"},
}};

constexpr std::array<TColonnaCampo, 6> ColonneEstero = {{
    {&TAUdati::Cf_estero, "cf_estero"}, {&TAUdati::Cod_st_estero, "cod_estero"}, {&TAUdati::St_estero, "st_estero"},
    {&TAUdati::Contea, "contea"}, {&TAUdati::Res_estera, "res_estera"}, {&TAUdati::Ind_estera, "ind_estera"},
}};

constexpr std::array<TColonnaCampo, 15> ColonneAltriDati = {{
    {&TAUdati::Cod_com0101_saldo, "codcom3112"}, {&TAUdati::Cod_com0101_acconto, "com0101ac"},
    {&TAUdati::Cod_regione, "cod_region"}, {&TAUdati::Cod_attivita, "cod_att_"},
    {&TAUdati::Cod_quadro, "cod_quadro"}, {&TAUdati::Studi, "studi"},
    {&TAUdati::Parametri, "parametri"}, {&TAUdati::Inapplicabilita, "inapplicab"},
    {&TAUdati::Cod_natura_giuridica, "cod_nat_gi"}, {&TAUdati::Liquidazione_Iva, "liquidaz"},
    {&TAUdati::C_separata, "c_separata"}, {&TAUdati::MatricolaInps, "matr_inps"},
    {&TAUdati::SedeInps, "sede_inps"}, {&TAUdati::CodCom_Fusione, "codcomfus2017"},
    {&TAUdati::CodCom_Fusione_Ac, "codcomfusac"},
}};

// The rows of a registry table for the code; nullptr when the query failed (reported by it).
TUniQuery *righeDelCodice(int IdRes, const QString &CodiceFiscale, bool MostraErrore = true)
{
    return EseguiQuery(SQLSelect({}) + SQLFrom(NomeTabellaDaIdRes(IdRes)) +
                           SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), osUguale, CodiceFiscale)),
                       false, QString(), MostraErrore);
}

// A column of the current row as text; a missing column or a NULL gives the empty text. The
// position found for a name is kept and checked against the row's column there, so reading many
// cards does not search every name again.
template <class R>
QString colonna(const R &Riga, const char *Nome)
{
    thread_local QHash<const char *, int> posizioni;
    const QLatin1StringView nome(Nome);
    int i = posizioni.value(Nome, -1);
    if (i < 0 || i >= Riga.FieldCount() || Riga.Campo(i).Nome.compare(nome, Qt::CaseInsensitive) != 0) {
        i = Riga.FindField(nome);
        if (i < 0)
            return QString();
        posizioni.insert(Nome, i);
    }
    const QVariant v = Riga.Valore(i);
    if (Riga.Campo(i).Genere == TGenereCampo::gcData && !v.isNull())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return VariantToStrDef(v, QString());
}

template <class R>
void leggiGruppo(TAUdati &Scheda, const TGruppo &Gruppo, const R &Riga, const TColonne &Colonne)
{
    for (size_t i = 0; i < Gruppo.size(); ++i)
        Scheda.*Gruppo[i] = colonna(Riga, Colonne[i]);
}

// Each empty field of the second address takes the field of the first at the same place.
void completaGruppo(TAUdati &Scheda, const TGruppo &Secondo, const TGruppo &Primo)
{
    for (size_t i = 0; i < Secondo.size(); ++i)
        if ((Scheda.*Secondo[i]).isEmpty())
            Scheda.*Secondo[i] = Scheda.*Primo[i];
}

void copiaGruppo(TAUdati &Scheda, const TGruppo &Destinazione, const TGruppo &Origine)
{
    for (size_t i = 0; i < Destinazione.size(); ++i)
        Scheda.*Destinazione[i] = Scheda.*Origine[i];
}

template <size_t N, class R>
void leggiColonne(TAUdati &Scheda, const std::array<TColonnaCampo, N> &Colonne, const R &Riga)
{
    for (const TColonnaCampo &c : Colonne)
        Scheda.*c.Campo = colonna(Riga, c.Colonna);
}

template <class R>
void leggiRegistro(TAUdati &Scheda, const R &Riga)
{
    const QString chiave = colonna(Riga, "key1");
    Scheda.Codice_Fiscale = chiave.startsWith(QLatin1Char('#')) ? QString() : chiave;
    leggiColonne(Scheda, ColonneIdentita, Riga);
    Scheda.Part_iva = colonna(Riga, "part_iva");
    if (Scheda.Part_iva.isEmpty() && Scheda.Codice_Fiscale.size() == 11)
        Scheda.Part_iva = Scheda.Codice_Fiscale;
    if (!Scheda.Nome.isEmpty()) {
        leggiGruppo(Scheda, Residenza, Riga, ColonneResidenza);
        leggiGruppo(Scheda, LuogoAttivita, Riga, ColonneLuogoAttivita);
        completaGruppo(Scheda, LuogoAttivita, Residenza);
        copiaGruppo(Scheda, Gruppo1, Residenza);
        copiaGruppo(Scheda, Gruppo2, LuogoAttivita);
    } else {
        leggiGruppo(Scheda, SedeLegale, Riga, ColonneSedeLegale);
        leggiGruppo(Scheda, DomicilioFiscale, Riga, ColonneDomicilioFiscale);
        completaGruppo(Scheda, DomicilioFiscale, SedeLegale);
        copiaGruppo(Scheda, Gruppo1, SedeLegale);
        copiaGruppo(Scheda, Gruppo2, DomicilioFiscale);
    }
    leggiColonne(Scheda, ColonneEstero, Riga);
    Scheda.Cf_rappresentante_legale = colonna(Riga, "cfrapprleg");
}

template <class R>
void leggiAltriDati(TAUdati &Scheda, const R &Riga)
{
    leggiColonne(Scheda, ColonneAltriDati, Riga);
    if (Scheda.Cod_com0101_acconto.isEmpty())
        Scheda.Cod_com0101_acconto = Scheda.Cod_com0101_saldo;
    Scheda._per_add0101_saldo = 0;
    Scheda._per_add0101_acconto = 0;
}

const QStringList righeComeInserire{
    QStringLiteral("Per inserirla: Archivi \u2192 Anagrafica unica \u2192 Inserimento Modifica."),
    QStringLiteral("Per disabilitare questa segnalazione: Strumenti \u2192 Impostazioni \u2192 Modifica, pagina "
                   "\"Generale\", casella \"Disabilita segnalazione scheda anagrafica mancante\".")};

// The codes gathered while a run is collecting (nothing: each warning is shown at once).
std::optional<QStringList> &raccolta()
{
    static std::optional<QStringList> codici;
    return codici;
}
int livelliRaccolta = 0;

void avvisaSchedaMancante(const QString &CodiceFiscale)
{
    if (PrgConf.Impostazioni.Globale.DisabilitaSchedaAC || PrgConf.CommandLine.ExpoQX)
        return;
    if (raccolta()) {
        if (!raccolta()->contains(CodiceFiscale))
            raccolta()->append(CodiceFiscale);
        return;
    }
    ViewMessaggio(QStringList{QStringLiteral("È stata richiesta la scheda anagrafica relativa al"),
                              QStringLiteral("codice fiscale: ") + CodiceFiscale + QStringLiteral(" la scheda non è "),
                              QStringLiteral("presente in Anagrafica centrale"), QString()} +
                      righeComeInserire,
                  QString(), tmAttenzione);
}

} // namespace

TRaccoltaSchedeMancanti::TRaccoltaSchedeMancanti()
{
    if (livelliRaccolta++ == 0)
        raccolta().emplace();
}

TRaccoltaSchedeMancanti::~TRaccoltaSchedeMancanti()
{
    if (--livelliRaccolta > 0)
        return;
    const QStringList codici = raccolta().value_or(QStringList());
    raccolta().reset();
    if (codici.isEmpty())
        return;
    try {
        ViewMessaggio(QStringList{codici.size() == 1 ? QStringLiteral("Manca in Anagrafica centrale la scheda anagrafica del codice fiscale:")
                                                     : QStringLiteral("Mancano in Anagrafica centrale le schede anagrafiche dei codici fiscali:")} +
                          codici + QStringList{QString()} + righeComeInserire,
                      QString(), tmAttenzione);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("TRaccoltaSchedeMancanti"), codici.join(u' '));
    }
}

TSchedaAnagrafica GetAnagraficaUnica(const QString &CodiceFiscale)
{
    TSchedaAnagrafica scheda;
    if (CodiceFiscale.isEmpty())
        return scheda;
    TUniQuery *q = nullptr;
    try {
        q = righeDelCodice(0, CodiceFiscale);
        if (q && !q->IsEmpty()) {
            q->First();
            leggiRegistro(scheda.Dati, *q);
            scheda.Trovata = true;
        }
        ChiudiQuery(q);
        if (!scheda.Trovata)
            avvisaSchedaMancante(CodiceFiscale);
        // A missing other-data table is no error: the query is tried quietly, and only when it
        // fails on a table that exists is it run again to show the failure.
        const QString altriDati = NomeTabellaDaIdRes(500, false);
        if (!altriDati.isEmpty()) {
            q = righeDelCodice(500, CodiceFiscale, false);
            if (!q && EsisteTabella(altriDati, false))
                q = righeDelCodice(500, CodiceFiscale, true);
            if (q && !q->IsEmpty()) {
                q->First();
                leggiAltriDati(scheda.Dati, *q);
            }
            ChiudiQuery(q);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("GetAnagraficaUnica"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        ChiudiQuery(q);
    }
    return scheda;
}

bool LeggiAnagraficheUniche(const QStringList &Codici, QHash<QString, TSchedaAnagrafica> &Schede)
{
    // The codes as the database compares them (the key as stored may differ in case or blanks).
    QHash<QString, QStringList> codici;
    QVariantList valori;
    for (const QString &c : Codici) {
        if (c.isEmpty())
            continue;
        QStringList &uguali = codici[c.trimmed().toUpper()];
        if (uguali.contains(c))
            continue;
        uguali << c;
        valori << c;
        Schede[c] = TSchedaAnagrafica();
    }
    if (valori.isEmpty())
        return true;
    QStringList segni;
    for (qsizetype i = 0; i < valori.size(); ++i)
        segni << QStringLiteral("?");
    const QString condizione = QStringLiteral("where key1 in (") + segni.join(u',') + QStringLiteral(") ");
    // The first row of each code in a table, handed to Leggi with the cards of the code; the rows
    // are walked once and none is kept.
    const auto leggi = [&](int IdRes, bool MostraErrore, void (*Leggi)(TSchedaAnagrafica &, const TRigaQuery &)) {
        QSet<QString> letti;
        return ScorriQueryValori(SQLSelect({}) + SQLFrom(NomeTabellaDaIdRes(IdRes)) + condizione, valori,
                                 [&](const TRigaQuery &Riga) {
                                     const QString codice = colonna(Riga, "key1").trimmed().toUpper();
                                     if (letti.contains(codice))
                                         return true;
                                     letti.insert(codice);
                                     for (const QString &c : codici.value(codice))
                                         Leggi(Schede[c], Riga);
                                     return true;
                                 },
                                 MostraErrore);
    };
    try {
        if (!leggi(0, true, [](TSchedaAnagrafica &s, const TRigaQuery &r) {
                leggiRegistro(s.Dati, r);
                s.Trovata = true;
            }))
            return false;
        for (const QVariant &c : valori)
            if (!Schede[c.toString()].Trovata)
                avvisaSchedaMancante(c.toString());
        // As for one card: a missing other-data table is no error, a failure on one that exists is.
        const QString altriDati = NomeTabellaDaIdRes(500, false);
        const auto altri = [](TSchedaAnagrafica &s, const TRigaQuery &r) { leggiAltriDati(s.Dati, r); };
        return altriDati.isEmpty() || leggi(500, false, altri) || !EsisteTabella(altriDati, false) || leggi(500, true, altri);
    } catch (...) {
        QStringList testi;
        for (const QVariant &c : valori)
            testi << c.toString();
        ViewEccezione(QStringLiteral("GetAnagraficaUnica"), {QStringLiteral("Codici fiscali: ") + testi.join(QStringLiteral(", "))});
        return false;
    }
}

bool CaricaAUdati(const QString &CodiceFiscale)
{
    TSchedaAnagrafica scheda = GetAnagraficaUnica(CodiceFiscale);
    AUdati = std::move(scheda.Dati);
    return scheda.Trovata;
}
