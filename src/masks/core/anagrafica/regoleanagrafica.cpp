/*
 * Fills and checks the registry masks' fields from the municipality tables and lists the subjects
 * of the other data. Fields are reached by id through the mask helpers, so these functions keep no
 * state of their own and work on whatever mask is current. AggiornaPercentualiAddizionali gets its
 * rates from GetPercentualeAddizionale, which uses the local table helpers. The exported functions
 * that query tables catch exceptions themselves, report them and return, so a failed lookup
 * doesn't interrupt data entry. SelezionaAnagraficaAltro hands its result back through
 * PrgConf.CustomKey.Value.
 */
#include "masks/core/anagrafica/regoleanagrafica.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "masks/core/dichiarazione/statodichiarazioni.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "app/core/servizi/serviziscambio.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/sqlbuilder.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizinondisponibili.h"

#include <iterator>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString TabellaAltriDatiPrecedente = QStringLiteral("au_" EDIZIONE_ANNO_PRECEDENTE "_altro");

namespace {

// The fourth column of the first row of a rates table for the municipality (and the condition).
bool aliquotaDa(const QString &Tabella, const QString &Condizione, TDecimale &Aliquota)
{
    // Reads by position from "select *", so the rate depends on the table's column order. With no
    // rows or fewer than four columns it returns false and leaves Aliquota untouched; a rate of
    // zero that is found still returns true.
    TTabellaDati dati;
    if (!LeggiTabellaDati(QStringLiteral("select * from ") + Tabella + QStringLiteral(" where ") + Condizione, dati) ||
        dati.NumeroRighe() == 0 || dati.Campi.size() < 4)
        return false;
    Aliquota = TDecimale::DaVariant(dati.Valore(0, 3));
    return true;
}

// Whether the municipalities' table knows a CAP of the municipality (a row the office entered).
bool capNoti(const QString &Comune)
{
    // Matches the municipality by name, as typed in the mask, whereas Get_Zona_Postale matches the
    // code held in key1.
    const QString condizione = QStringLiteral("cap <> \"\" and ") + CondizioneChiavi({QStringLiteral("comune")}, {Comune});
    return EseguiSQLCount(TabellaComuni, QStringLiteral("*"), condizione, 0).toInt() > 0;
}

} // namespace

// True when the municipality's row carries "X" in zonepostal. False covers both "not marked" and
// "cannot be told": blank code, missing table or column, or an exception.
bool Get_Zona_Postale(const QString &CodiceComune)
{
    if (CodiceComune.trimmed().isEmpty())
        return false;
    try {
        // The column is tested as well as the table, because naming a missing column would make
        // the count below fail.
        if (!EsisteTabella(TabellaComuni, false) || !EsisteCampo(TabellaComuni, {QStringLiteral("zonepostal")}))
            return false;
        return EseguiSQLCount(TabellaComuni, QStringLiteral("*"),
                              CondizioneChiavi({QStringLiteral("key1"), QStringLiteral("zonepostal")},
                                               {CodiceComune.trimmed(), QStringLiteral("X")}),
                              0)
                   .toInt() > 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("Get_Zona_Postale"), {QStringLiteral("Codice comune: ") + CodiceComune});
        return false;
    }
}

// Looks for the rate in the acconto table first, then in the saldo table; SoloPrecedente skips the
// first lookup. Zero is also the answer for a blank code, a municipality without a row or an
// error, so callers cannot tell these from a real zero rate.
TDecimale GetPercentualeAddizionale(const QString &CodiceComune, bool SoloPrecedente)
{
    const QString codice = CodiceComune.trimmed();
    if (codice.isEmpty())
        return 0;
    try {
        if (!EsisteTabella(TabellaAddizionaliAcconto, false)) {
            ViewMessaggio({QStringLiteral("Tabella addizionali non trovata"), TabellaAddizionaliAcconto,
                           QStringLiteral("è possibile effettuare il download dal sito internet")},
                          QString(), tmAttenzione);
            return 0;
        }
        // "and " is appended directly to this text below, so it relies on CondizioneChiavi ending
        // its condition with a space.
        const QString chiave = CondizioneChiavi({QStringLiteral("key1")}, {codice});
        TDecimale aliquota;
        // An acconto row found here ends the search even if its rate is zero; only the absence of
        // a usable row leads to the saldo table.
        if (!SoloPrecedente &&
            aliquotaDa(TabellaAddizionaliAcconto,
                       chiave + QStringLiteral("and ") + SQLCondizioneData(QStringLiteral("data_pubbl"), 2, QStringLiteral("21/12/" EDIZIONE_ANNO_PRECEDENTE)),
                       aliquota))
            return aliquota;
        if (EsisteTabella(TabellaAddizionaliSaldo, false) && aliquotaDa(TabellaAddizionaliSaldo, chiave, aliquota))
            return aliquota;
        return 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("GetPercentualeAddizionale"), {QStringLiteral("Codice comune: ") + codice});
        return 0;
    }
}

// Completes municipality and province from the CAP typed. One match is written, after a
// confirmation if it contradicts the mask; several matches open a list only when the municipality
// is still empty; no match may give a warning. The CAP field itself is never changed.
void VerificaCapComune(int IdMaskCap, int IdMaskComune, int IdMaskProvincia, bool MultiCap)
{
    const QString cap = TestoMaskObj(IdMaskCap);
    if (cap.isEmpty())
        return;
    try {
        // Both fields are read before anything is written, since the municipality already typed
        // decides which branch is taken.
        const QString comuneMaschera = TestoMaskObj(IdMaskComune), provinciaMaschera = TestoMaskObj(IdMaskProvincia);
        PreparaTabellaComuni();
        TTabellaDati dati;
        if (!LeggiTabellaDati(QStringLiteral("select comune, prov from ") + TabellaComuni + QStringLiteral(" where ") +
                                  CondizioneChiavi({QStringLiteral("cap")}, {cap}) + QStringLiteral("order by comune"),
                              dati))
            return;
        QString comune, provincia;
        if (dati.NumeroRighe() == 1) {
            comune = dati.Testo(0, 0).trimmed();
            provincia = dati.Testo(0, 1).trimmed();
        } else if (dati.NumeroRighe() > 1) {
            // A CAP shared by several municipalities cannot contradict the one typed, so the
            // mask's own values are carried forward and no question is asked.
            if (!comuneMaschera.isEmpty()) {
                comune = comuneMaschera;
                provincia = provinciaMaschera;
            } else {
                if (ViewDBGridForm(dati, {}, {QStringLiteral("Comune"), QStringLiteral("Provincia")}, {},
                                   QStringLiteral("Comuni con lo stesso CAP"), QString(), QString(), -1)) {
                    // The row chosen is read back from RigaCorrente; if the list is closed without
                    // a choice, both fields stay as they were.
                    ScriviMaskObj(IdMaskComune, dati.Testo(dati.RigaCorrente, 0).trimmed());
                    ScriviMaskObj(IdMaskProvincia, dati.Testo(dati.RigaCorrente, 1).trimmed());
                }
                return;
            }
        }
        if (!comune.isEmpty()) {
            // Case is ignored: with "ROMA" typed and "Roma" in the table no question appears, and
            // the table's spelling is written. Any answer other than yes leaves municipality and
            // province unchanged.
            if (!comuneMaschera.isEmpty() && comune.compare(comuneMaschera, Qt::CaseInsensitive) != 0 &&
                ViewQueryMessaggioRigheStd({QStringLiteral("Esiste una differenza tra i comuni..."), QStringLiteral("Selezionato: ") + comune,
                                            QStringLiteral("Indicato: ") + comuneMaschera, QString(),
                                            QStringLiteral("Lo vuoi sostituire?")},
                                           QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
                return;
            ScriviMaskObj(IdMaskComune, comune);
            ScriviMaskObj(IdMaskProvincia, provincia);
            return;
        }
        // no open data set has the CAPs: an unknown CAP is questioned only where the municipality's
        // CAPs are known; it is a warning and the CAP typed stays
        if (!MultiCap && !comuneMaschera.isEmpty() && capNoti(comuneMaschera))
            ViewMessaggioTesto(QStringLiteral("CAP errato e/o inesistente"), QString(), tmInformazione);
    } catch (...) {
        ViewEccezione(QStringLiteral("VerificaCapComune"), {QStringLiteral("CAP: ") + cap});
    }
}

// Refreshes the two rates from the two municipality codes. With only the saldo code filled, both
// rates come from it; with only the acconto code, the saldo rate is not touched; with neither,
// nothing is written.
void AggiornaPercentualiAddizionali()
{
    const QString saldo = TestoMaskObj(IdAUComuneSaldo), acconto = TestoMaskObj(IdAUComuneAcconto);
    if (!saldo.isEmpty()) {
        SetMaskObjAsDecimale(IdAUAliquotaSaldo, GetPercentualeAddizionale(saldo, true), true);
        // The saldo municipality stands in for the acconto one only while the latter is empty,
        // here with the acconto table consulted first.
        if (acconto.isEmpty())
            SetMaskObjAsDecimale(IdAUAliquotaAcconto, GetPercentualeAddizionale(saldo, false), true);
    }
    if (!acconto.isEmpty())
        SetMaskObjAsDecimale(IdAUAliquotaAcconto, GetPercentualeAddizionale(acconto, false), true);
}

// Builds the addresses from their parts, moves values to the fields of the right kind of subject,
// then clears the other kind's. A filled name field is what makes the subject a person.
void ComponiIndirizziAnagrafica()
{
    const bool persona = !TestoMaskObj(IdAUNome).isEmpty();
    const auto componi = [persona](int Tipo, int Via, int Civico, int IndPersona, int IndSocieta) {
        const QString tipo = TestoMaskObj(Tipo), via = TestoMaskObj(Via), civico = TestoMaskObj(Civico);
        // All three parts are required; if one is missing, the address already in the mask is
        // kept. "Via", "Roma" and "10" give "Via Roma 10".
        if (tipo.isEmpty() || via.isEmpty() || civico.isEmpty())
            return;
        // Emptying both fields first leaves the composed address in one place only, so the move
        // below finds no older text to carry over.
        ScriviMaskObj(IndPersona, QString());
        ScriviMaskObj(IndSocieta, QString());
        ScriviMaskObj(persona ? IndPersona : IndSocieta, tipo + QLatin1Char(' ') + via + QLatin1Char(' ') + civico);
    };
    componi(IdAUTipoVia, IdAUVia, IdAUCivico, IdAUIndResidenza, IdAUIndSede);
    componi(IdAUTipoVia2, IdAUVia2, IdAUCivico2, IdAUIndAttivita, IdAUIndDomicilio);
    // What was typed in the other kind of subject's address (a company's seat written where a
    // person's residence goes, before the name told which it is) moves to its own field when that
    // is empty, so clearing the other kind loses nothing.
    const int persone[] = {IdAUCapResidenza, IdAUComuneResidenza, IdAUProvResidenza, IdAUIndResidenza,
                           IdAUCapAttivita,  IdAUComuneAttivita,  IdAUProvAttivita,  IdAUIndAttivita};
    // Paired by index with the array above: both must keep the same length and order, or a CAP
    // would end up in another field.
    const int societa[] = {IdAUCapSede,      IdAUComuneSede,      IdAUProvSede,      IdAUIndSede,
                           IdAUCapDomicilio, IdAUComuneDomicilio, IdAUProvDomicilio, IdAUIndDomicilio};
    // For a person with the seat's CAP filled and the residence's empty, the CAP is copied to the
    // residence. Where both are filled, the destination keeps its own value.
    for (size_t i = 0; i < std::size(persone); ++i) {
        const int da = persona ? societa[i] : persone[i], a = persona ? persone[i] : societa[i];
        if (TestoMaskObj(a).isEmpty() && !TestoMaskObj(da).isEmpty())
            ScriviMaskObj(a, TestoMaskObj(da));
    }
    // Must follow the move, which still reads the fields cleared here.
    if (persona) {
        ClearMaskObjs(IdAUCapSede, IdAUIndDomicilio, true);
    } else {
        ClearMaskObjs(IdAUDataNascita, IdAUSesso, true);
        ClearMaskObjs(IdAUCapResidenza, IdAUIndResidenza, true);
    }
}

// Shows the subjects of the other data and leaves the chosen key in PrgConf.CustomKey.Value.
void SelezionaAnagraficaAltro()
{
    // Cleared first, so a cancelled list, a missing table name or an exception leaves an empty key
    // instead of an earlier choice.
    PrgConf.CustomKey.Value.clear();
    try {
        const QString registro = NomeTabellaDaIdRes(0, true), altri = NomeTabellaDaIdRes(500, true);
        if (registro.isEmpty() || altri.isEmpty())
            return;
        // every subject of the other data, with its name when the registry has it
        QStringList colonne{QStringLiteral("B.key1"), QStringLiteral("A.cogn_rag_s"), QStringLiteral("A.nome")};
        // key1 is already the first column, so it is skipped here: "key1,x,y" adds only B.x and
        // B.y after the two name columns.
        for (const QString &c : GetNomiCampiRes(500).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (c.trimmed().compare(QLatin1String("key1"), Qt::CaseInsensitive) != 0)
                colonne << QStringLiteral("B.") + c.trimmed();
        // The left join starts from the other data, so a subject absent from the registry is still
        // listed, with empty names.
        const QString sql = QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") + altri +
                            QStringLiteral(" B left join ") + registro + QStringLiteral(" A on A.key1 = B.key1 order by B.key1");
        QString codice;
        // The code in the mask is passed to the list together with the key1 column.
        GetMaskObjAsString(IdAUCodice, false, codice);
        QVariant scelto;
        if (ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {QStringLiteral("Codice fiscale"), QStringLiteral("Cognome"), QStringLiteral(" Nome")},
                                             QStringLiteral("Elenco"), QStringLiteral("key1"), codice, 500, QStringLiteral("key1"),
                                             scelto))
            PrgConf.CustomKey.Value = scelto.toString().trimmed();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SelezionaAnagraficaAltro"), QString());
    }
}

// Passes the previous edition's other-data table and the current one to the exchange service. Only
// 98 and 500 do so, and both use the table of 500; another IdRes just opens and closes the waiting
// window.
void TrascoAnagraficaAltro(int IdRes)
{
    ApriFormAttenzione(QString());
    try {
        if (IdRes == 98 || IdRes == 500) {
            const QString nuova = NomeTabellaDaIdRes(500, false);
            if (!nuova.isEmpty())
                ChiamaSeInstallato(ServiziScambio().Trascofileaggiungendouncampo, false, TabellaAltriDatiPrecedente, nuova);
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("TrascoAnagraficaAltro"), QStringLiteral("IdRes: ") + QString::number(IdRes));
    }
    // Outside the try block, so the window is also closed after an exception has been reported.
    ChiudiFormAttenzione();
}
