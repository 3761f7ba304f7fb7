/*
 * Serves element masks with shared work: reading a municipality's IMU rates, linking a
 * continuation to its principal, turning dates into possession data, pairing percentages and
 * renewing a copied identifier. Mask values are read and written through TCampiQuadro, and the
 * selects written here pass through LeggiRigheImmobili, which copies the rows and closes the query
 * before they are used. The rate rows travel as a plain list from AliquoteImuComune to the search
 * and list routines, so a caller can read once and ask several questions. Between calls the only
 * state is the notice list of TAvvisiImmobile, which grows during a visit and is emptied when
 * told.
 */
#include "property/core/mascheraimmobili.h"

#include "property/core/aliquoteimu.h"
#include "property/core/elementiimmobili.h"
#include "property/core/possesso.h"

#include "app/core/edizione/proceduraimmobili.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/tabelladatiquery.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/tabelladati.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/datetesto.h"
#include "sections/core/moduli/campiquadro.h"

#include <QDate>

#include <utility>

namespace {

// Trimming here lets the searches below compare a row's code with ==; they trim just the value
// they are given. A null cell reads as empty text, which is how a rate row without sub-code is
// recognised.
QString testoCella(const TTabellaDati &Dati, int Riga, const QString &Colonna)
{
    return Dati.Valore(Riga, Dati.IndiceCampo(Colonna)).toString().trimmed();
}

QString voceAliquota(const TAliquotaImu &A)
{
    return A.Descrizione + QStringLiteral(" (") + A.Aliquota.Testo() + QStringLiteral("%)");
}

// The text a field takes from a column's value: dates as the masks write them, numbers exact.
QString testoCampo(const QVariant &Valore)
{
    // Null numbers and texts must reach the field as empty text, not as a zero the user never
    // typed; a null date gets there by itself, since an invalid QDate formats to an empty string.
    switch (Valore.typeId()) {
    case QMetaType::QDate: return Valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float: return TDecimale::DaVariant(Valore).TestoCifre(15);
    default: return Valore.isNull() ? QString() : Valore.toString();
    }
}

} // namespace

QList<TAliquotaImu> AliquoteImuComune(const QString &Comune)
{
    QList<TAliquotaImu> aliquote;
    if (Comune.trimmed().isEmpty())
        return aliquote;
    try {
        const QString tabella = GetNomeTabellaRes(IdResAliquoteImu, 0, NomeFileInfImmobili);
        if (tabella.isEmpty())
            return aliquote;
        TTabellaDati dati;
        // The order matters twice: the combo boxes list the rows as they come, and
        // CercaAliquotaImu stops at the first match, so of two rows with the same code and
        // sub-code the one with the lower key2 gives the rate.
        if (!LeggiRigheImmobili(QStringLiteral("select a_codaliq, a_subaliq, a_aliquota, a_descraliq from %1 where key1 = ? and tiporec = ? "
                                       "order by a_codaliq, a_subaliq, key2")
                            .arg(tabella),
                        {Comune.trimmed(), QStringLiteral("A")}, dati))
            return aliquote;
        for (int r = 0; r < dati.NumeroRighe(); ++r)
            aliquote.append({testoCella(dati, r, QStringLiteral("a_codaliq")), testoCella(dati, r, QStringLiteral("a_subaliq")),
                             testoCella(dati, r, QStringLiteral("a_descraliq")),
                             TDecimale::DaVariant(dati.Valore(r, dati.IndiceCampo(QStringLiteral("a_aliquota"))))});
    } catch (...) {
        ViewEccezione(QStringLiteral("AliquoteImuComune"), {QStringLiteral("Comune: ") + Comune});
        // Rows appended before the failure are dropped, so that a caller sees the whole table of
        // the municipality or nothing, never a part that would make an existing code look absent.
        aliquote.clear();
    }
    return aliquote;
}

std::optional<TDecimale> CercaAliquotaImu(const QList<TAliquotaImu> &Aliquote, const QString &Codice, const QString &Sottocodice)
{
    // An empty sub-code is a value like the others here: it matches the row without sub-code and
    // does not stand for whichever sub-code comes first.
    for (const TAliquotaImu &a : Aliquote)
        if (a.Codice == Codice.trimmed() && a.Sottocodice == Sottocodice.trimmed())
            return a.Aliquota;
    return std::nullopt;
}

// Also true for a code the list lacks and for an empty list, so a true answer does not prove that
// the code exists; ControlloAliquotaImu counts the rows as well for this reason.
bool CodiceSenzaSottocodici(const QList<TAliquotaImu> &Aliquote, const QString &Codice)
{
    for (const TAliquotaImu &a : Aliquote)
        if (a.Codice == Codice.trimmed() && !a.Sottocodice.isEmpty())
            return false;
    return true;
}

void ListaCodiciAliquota(TCampiQuadro &Campi, int IdMask, const QList<TAliquotaImu> &Aliquote)
{
    Campi.ClearItemsComboBoxMaskObj(IdMask);
    for (const TAliquotaImu &a : Aliquote)
        if (a.Sottocodice.isEmpty())
            Campi.AddItemComboBoxMaskObj(IdMask, a.Codice, voceAliquota(a));
}

void ListaSottocodiciAliquota(TCampiQuadro &Campi, int IdMask, const QList<TAliquotaImu> &Aliquote, const QString &Codice)
{
    Campi.ClearItemsComboBoxMaskObj(IdMask);
    for (const TAliquotaImu &a : Aliquote)
        if (a.Codice == Codice.trimmed() && !a.Sottocodice.isEmpty())
            Campi.AddItemComboBoxMaskObj(IdMask, a.Sottocodice, voceAliquota(a));
}

void TAvvisiImmobile::Aggiungi(TCampiQuadro &Campi, const QString &Testo)
{
    // The text itself is the key: leaving the same field three times with the same wrong code
    // gives one notice. A different municipality in the text makes a new one.
    if (Campi.IsMaskFormRicalcolo() || m_avvisi.contains(Testo))
        return;
    m_avvisi << Testo;
    // The panel is written again from the heading down at each new notice, so it shows the full
    // list and not just the last entry.
    Campi.DisplayInfoMask(true, QStringLiteral("Avvisi (riepilogati al salvataggio):"));
    for (const QString &a : std::as_const(m_avvisi))
        Campi.DisplayInfoMask(false, QStringLiteral("- ") + a);
}

QStringList TAvvisiImmobile::Prendi()
{
    return std::exchange(m_avvisi, {});
}

bool ControlloAliquotaImu(TCampiQuadro &Campi, int IdComune, int IdCodice, int IdSottocodice, int IdSoggettoImu,
                          TAvvisiImmobile &Avvisi)
{
    const QString comune = Campi.GetMaskObjAsString(IdComune).trimmed();
    const QList<TAliquotaImu> aliquote = AliquoteImuComune(comune);
    const QString codice = Campi.GetMaskObjAsString(IdCodice).trimmed();
    int righe = 0;
    for (const TAliquotaImu &a : aliquote)
        if (a.Codice == codice)
            ++righe;
    // A sub-code left over from another code would make the search below miss. If code 1 has one
    // row without sub-code and the field still holds 2, the field is emptied and the row is found.
    // A single row that does carry a sub-code leaves the field alone, as do no rows or several.
    if (righe == 1 && CodiceSenzaSottocodici(aliquote, codice))
        Campi.SetMaskObjAsString(IdSottocodice, QString());
    if (CercaAliquotaImu(aliquote, codice, Campi.GetMaskObjAsString(IdSottocodice)))
        return true;
    // The missing row still gives false, but without a notice when the element is not subject to
    // IMU or has no municipality yet: there is no rate to look for in either case.
    if (Campi.GetMaskObjAsString(IdSoggettoImu).trimmed() != QLatin1String("X") || comune.isEmpty())
        return false;
    // a municipality the rates table lacks (the table of a new installation is empty) says what to do
    Avvisi.Aggiungi(Campi, aliquote.isEmpty()
                               ? QStringLiteral("L'IMU non è calcolata: la tabella delle aliquote IMU non contiene il comune %1 "
                                                "(su una nuova installazione la tabella è vuota finché non viene aggiornata).")
                                     .arg(comune)
                               : QStringLiteral("Attenzione : codice e/o subcodice aliquota assenti in tabella aliquote"));
    return false;
}

int GiorniAltriElementiGruppo(int IdRes, const QString &Dichiarazione, const QString &IdGruppo, const QString &Identificativo,
                              const QString &ColonnaSoggetto, const QString &ColonnaGiorni)
{
    // The two column names are put into the statement's text, where values cannot be bound, so
    // they must pass as identifiers first. An empty group would otherwise match rows that have no
    // principal.
    if (IdGruppo.trimmed().isEmpty() || !IsIdentificatoreValido(ColonnaSoggetto) || !IsIdentificatoreValido(ColonnaGiorni))
        return 0;
    const QString tabella = NomeTabellaImmobili(IdRes);
    const QString id = CampoIdUnivoco(IdRes);
    if (tabella.isEmpty())
        return 0;
    TTabellaDati dati;
    // The element being edited is left out because its stored days may differ from those on the
    // mask; the caller adds the latter. For group 5 with element 5 at 200 days and element 6
    // continuing it at 100, a call for element 6 returns 200 and one for element 5 returns 100.
    if (!LeggiRigheImmobili(QStringLiteral("select %1 from %2 where key1 = ? and %3 = ? and %1 is not null and %4 <> ? "
                                   "and (%4 = ? or idcontinua = ?)")
                        .arg(ColonnaGiorni, tabella, ColonnaSoggetto, id),
                    {Dichiarazione, QStringLiteral("X"), Identificativo.trimmed(), IdGruppo.trimmed(), IdGruppo.trimmed()}, dati))
        return 0;
    int giorni = 0;
    for (int r = 0; r < dati.NumeroRighe(); ++r)
        giorni += dati.Valore(r, 0).toInt();
    return giorni;
}

bool CollegaContinuazione(TCampiQuadro &Campi, const TLinkContinuazione &Link, QString &IdEntrato)
{
    try {
        const QString tabella = NomeTabellaImmobili(Link.IdRes);
        const QString colonnaId = CampoIdUnivoco(Link.IdRes);
        if (tabella.isEmpty())
            return false;
        const QString dichiarazione = Campi.ChiaveDichiarazione();
        const QString proprio = Campi.GetMaskObjAsString(Link.IdMaskId).trimmed();
        TTabellaDati principali;
        if (!LeggiRigheImmobili(QStringLiteral("select %1 from %2 where key1 = ? and %3 <> ? and coalesce(idcontinua, ?) = ? order by key2")
                            .arg(Link.Colonne.join(QStringLiteral(", ")), tabella, colonnaId),
                        {dichiarazione, proprio, QString(), QString()}, principali))
            return false;
        if (!ViewDBGridFormLarghezzeAuto(principali, Link.Colonne, Link.Titoli, QStringLiteral("Elenco"), QString(), QString(), -1))
            return false;
        const QString scelto = testoCella(principali, principali.RigaCorrente, colonnaId);
        if (scelto.isEmpty())
            return false;
        // While editing, choosing the principal already linked changes nothing, so the user's
        // later corrections are not overwritten by a second copy. In insert mode the same choice
        // does copy again.
        if (!Campi.IsMaskFormInserimento() && scelto == Campi.GetMaskObjAsString(Link.IdMaskContinua).trimmed())
            return false;
        if (ViewQueryMessaggioRigheStd(Link.Domanda, QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
            return false;
        // the principal's row: every column that has a field of the mask
        QStringList colonne;
        QList<int> campi;
        TResInfo *res = GetResInfo(Link.IdRes, 0);
        // The resource definition decides what is copied: a column counts when it has a positive
        // IdMask and the open mask has that field. Without a definition the list stays empty and
        // the link is refused further down, before a field has been touched.
        for (const QString &c : res ? GetNomiCampiRes(Link.IdRes).split(u',') : QStringList()) {
            const int id = ReadIntegerRes(Link.IdRes, c, QStringLiteral("IdMask"));
            if (id > 0 && Campi.EsisteMaskObj(id)) {
                colonne << c;
                campi << id;
            }
        }
        TTabellaDati riga;
        if (colonne.isEmpty() ||
            !LeggiRigheImmobili(QStringLiteral("select %1 from %2 where key1 = ? and %3 = ? order by key2").arg(colonne.join(QStringLiteral(", ")), tabella, colonnaId),
                        {dichiarazione, scelto}, riga) ||
            riga.NumeroRighe() == 0)
            return false;
        for (int i = 0; i < colonne.size(); ++i)
            Campi.SetMaskObjAsString(campi[i], testoCampo(riga.Valore(0, i)));
        // The copy has just put the principal's identifier in this field; without restoring the
        // element's own, two elements would share one and the group's days could not be told
        // apart.
        Campi.SetMaskObjAsString(Link.IdMaskId, proprio);
        // Asked after the copy, because the mark read here is the one taken from the principal.
        // Only an explicit No unticks it; the link itself goes on in both cases.
        if (Campi.GetMaskObjAsString(Link.IdMaskSoggettoImu).trimmed() == QLatin1String("X") &&
            ViewQueryMessaggioRigheStd(Link.DomandaImu, QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrNo)
            Campi.SetMaskObjAsString(Link.IdMaskSoggettoImu, QString());
        // Must follow the copy, which may have written the principal's own continuation column
        // here. IdEntrato takes the same value so that ControlloIdContinuazione accepts it when
        // the field is left.
        Campi.SetMaskObjAsString(Link.IdMaskContinua, scelto);
        IdEntrato = scelto;
        return true;
    } catch (...) {
        ViewEccezione(Link.NomeRoutine, {QStringLiteral("Codice fiscale: ") + Campi.ChiaveDichiarazione()});
        return false;
    }
}

void ControlloIdContinuazione(TCampiQuadro &Campi, int IdRes, int IdMaskContinua, const QString &ColonnaId,
                              const QString &IdEntrato, const QString &Elemento)
{
    const QString valore = Campi.GetMaskObjAsString(IdMaskContinua).trimmed();
    if (valore.isEmpty())
        return;
    if (!EsisteIdUnivoco(IdRes, Campi.ChiaveDichiarazione(), ColonnaId, valore)) {
        ViewMessaggio({QStringLiteral("Identificativo inesistente")}, QString(), tmErrore);
        Campi.SetMaskObjAsString(IdMaskContinua, QString());
    }
    // The field is read again because the check above may have emptied it. With 3 in IdEntrato and
    // an unknown 9 typed, it ends at 3; with IdEntrato empty it stays empty. An existing
    // identifier that was typed by hand goes back to IdEntrato too.
    if (Campi.GetMaskObjAsString(IdMaskContinua).trimmed() != IdEntrato) {
        ViewMessaggio({QStringLiteral("Non è possibile inserire l'identificativo manualmente, selezionare il ") + Elemento +
                       QStringLiteral(" dall'elenco")},
                      QString(), tmErrore);
        Campi.SetMaskObjAsString(IdMaskContinua, IdEntrato);
    }
}

bool LeggiRigheImmobili(const QString &SQL, const QVariantList &Valori, TTabellaDati &Dati)
{
    TUniQuery *q = EseguiQueryValori(SQL, Valori);
    if (!q)
        return false;
    // The rows must be copied before the query is closed. When the query could not be made, Dati
    // keeps what it held, so callers look at the result before reading it.
    CopiaDataSetInTabellaDati(q, Dati);
    ChiudiQuery(q);
    return true;
}

bool DataOltreDichiarazione(const QString &Data)
{
    // With AnnoEdizione at 2023, 30/04/2024 is still accepted and 01/05/2024 is past the limit. A
    // text that is not a date gives false, so an empty field is not refused.
    QDate data;
    // past 30 April of the year after the edition's
    return LeggiData(Data.trimmed(), data) && data > QDate(AnnoEdizione + 1, 4, 30);
}

bool CompilaDatiPossesso(TCampiQuadro &Campi, int IdMask, const TCampiPossesso &Ids)
{
    // The refusal comes before the first write, so a date past the limit leaves marks, days and
    // months as they were. Only the date just left is tested, not its counterpart.
    if (DataOltreDichiarazione(Campi.GetMaskObjAsString(IdMask))) {
        ViewMessaggio({QStringLiteral("Attenzione : data maggiore dell'anno della dichiarazione")}, QString(), tmInformazione);
        Campi.SetFocusMaskObj(IdMask);
        return false;
    }
    TDatiPossesso dati;
    // the IMU year is the edition's, the IRPEF days those of the year before (the tax period)
    if (!CalcolaDatiPossesso(Campi.GetMaskObjAsString(Ids.DataAcquisto), Campi.GetMaskObjAsString(Ids.DataCessione), AnnoEdizione,
                             dati))
        return false;
    const auto mesi = [](const QString &Mesi) { return Mesi.isEmpty() ? QStringLiteral("0") : Mesi; };
    Campi.SetMaskObjAsString(Ids.SoggettoIrpef, dati.SoggettoIrpef);
    Campi.SetMaskObjAsString(Ids.GiorniPossesso, dati.GiorniIrpef);
    Campi.SetMaskObjAsString(Ids.SoggettoImu, dati.SoggettoImu);
    Campi.SetMaskObjAsString(Ids.MesiPrimoSemestre, mesi(dati.MesiPrimoSemestre));
    Campi.SetMaskObjAsString(Ids.MesiSecondoSemestre, mesi(dati.MesiSecondoSemestre));
    return true;
}

void AllineaPercentualiPossesso(TCampiQuadro &Campi, int IdLasciato, int IdAltro, int IdSoggettoIrpef, int IdSoggettoImu)
{
    if (Campi.GetMaskObjAsString(IdSoggettoIrpef).trimmed() != QLatin1String("X") ||
        Campi.GetMaskObjAsString(IdSoggettoImu).trimmed() != QLatin1String("X"))
        return;
    const TDecimale lasciato = Campi.GetMaskObjAsDecimale(IdLasciato);
    // In insert mode, leaving 50 with the counterpart at zero copies 50 and ends at the equality
    // test without a question. A counterpart already at 100 is kept and the question follows; when
    // editing, a zero is asked about as well.
    if (Campi.IsMaskFormInserimento() && Campi.GetMaskObjAsDecimale(IdAltro).IsZero())
        Campi.SetMaskObjAsDecimale(IdAltro, lasciato);
    if (Campi.GetMaskObjAsDecimale(IdAltro) == lasciato)
        return;
    if (ViewQueryMessaggioRigheStd({QStringLiteral("La percentuale di possesso IMU è diversa da"), QStringLiteral("quella Irpef"), QString(),
                                    QStringLiteral("Vuoi la compilazione automatica del campo")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes)
        Campi.SetMaskObjAsDecimale(IdAltro, lasciato);
}

bool NuovoIdDopoDuplicazione(int IdRes, const QString &Dichiarazione)
{
    try {
        const QString tabella = NomeTabellaImmobili(IdRes);
        const QString colonna = CampoIdUnivoco(IdRes);
        if (tabella.isEmpty() || Dichiarazione.isEmpty())
            return false;
        TTabellaDati copia;
        if (!LeggiRigheImmobili(QStringLiteral("select key2, %1 from %2 where key1 = ? order by key2 desc").arg(colonna, tabella), {Dichiarazione},
                        copia) ||
            copia.NumeroRighe() == 0)
            return false;
        const int elemento = copia.Valore(0, 0).toInt();
        const QString id = copia.Valore(0, 1).toString().trimmed();
        // The count includes the copy itself, so 1 means its identifier is unique. If elements 1
        // to 3 hold identifiers 1, 2, 3 and element 4 is a copy of 2, the count is 2 and element 4
        // gets a new one. An empty identifier is replaced whatever the count.
        int uguali = 0;
        for (int r = 0; r < copia.NumeroRighe(); ++r)
            if (copia.Valore(r, 1).toString().trimmed() == id)
                ++uguali;
        if (!id.isEmpty() && uguali < 2)
            return true;
        const QString nuovo = NuovoIdUnivoco(IdRes, Dichiarazione);
        if (nuovo.isEmpty())
            return false;
        return EseguiSQLValori(QStringLiteral("update %1 set %2 = ? where key1 = ? and key2 = ?").arg(tabella, colonna),
                               {nuovo, Dichiarazione, elemento});
    } catch (...) {
        ViewEccezione(QStringLiteral("checkid"), {QStringLiteral("Codice fiscale: ") + Dichiarazione});
        return false;
    }
}

int MostraEsitoControllo(const QStringList &Avvisi, const QStringList &Errori)
{
    const auto unisci = [](const QStringList &Righe) {
        QString t;
        for (const QString &r : Righe)
            t += r + QStringLiteral("\n\r");
        return t;
    };
    // Warnings are shown first and alone do not change the result, which stays 0; a single error
    // makes it 2.
    if (!Avvisi.isEmpty())
        ViewMessaggioTesto(unisci(Avvisi), QString(), tmInformazione);
    if (Errori.isEmpty())
        return 0;
    ViewMessaggioTesto(unisci(Errori), QString(), tmErrore);
    return 2;
}
