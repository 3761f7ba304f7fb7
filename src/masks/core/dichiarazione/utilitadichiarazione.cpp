/*
 * Moves values between database tables and mask fields, and formats or stores a few texts for
 * printing. The pickers share one path: a whole table is read, shown in a grid, and the chosen row
 * index is used to take cells from the same data. The birth-data and numbered-column routines have
 * a core that works through read and write callbacks, and a thin overload that binds those
 * callbacks to the current mask. Database and picker work runs inside try blocks that report the
 * error, so a caller sees false, an empty text or unchanged fields.
 */
#include "masks/core/dichiarazione/utilitadichiarazione.h"

#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "foundation/core/valori/decimale.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"

namespace {

// The current mask's fields, with the report flag.
QString testoCampo(int IdMask)
{
    QString t;
    GetMaskObjAsString(IdMask, true, t);
    return t;
}

void scriviCampo(int IdMask, const QString &Testo)
{
    SetMaskObjAsString(IdMask, Testo, true);
}

// The rows of a whole table in the picker; the chosen row's index, -1 when nothing was chosen.
int scegliRiga(const QString &NomeTabella, const QString &Titolo, TTabellaDati &Dati)
{
    // A failed read gives the same -1 as a cancelled choice, so the callers treat both as nothing
    // chosen.
    if (!LeggiTabellaDati(QStringLiteral("select * from ") + NomeTabella, Dati))
        return -1;
    if (!ViewDBGridFormLarghezzeAuto(Dati, {}, {}, Titolo, QString(), QString(), -1))
        return -1;
    // The index refers to the rows just read into Dati, so the caller must take the cells from
    // this same object.
    return Dati.RigaCorrente;
}

} // namespace

void CompilaDatiNascitaDaCodFisc(int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia, int IdMaskComune,
                                 int IdMaskSesso, int IdMaskData)
{
    // There may be no current mask; the declarant's code is then empty and still goes through the
    // check.
    const TMaskForm *form = MaskFormCorrente();
    CompilaDatiNascitaDaCodFisc(testoCampo, scriviCampo, form ? form->Dichiarazione().CodFiscReale : QString(), IdMaskCF, IdMaskCognome, IdMaskNome, IdMaskProvincia, IdMaskComune,
                                IdMaskSesso, IdMaskData);
}

void CompilaDatiNascitaDaCodFisc(const TLeggiCampo &Leggi, const TScriviCampo &Scrivi, const QString &CodiceDichiarante,
                                 int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia, int IdMaskComune,
                                 int IdMaskSesso, int IdMaskData)
{
    // These two wrappers hold the rule for unused ids: reading one gives empty text and writing
    // one does nothing, so the steps below need no tests of their own.
    const auto leggi = [&Leggi](int IdMask) { return IdMask > 0 ? Leggi(IdMask) : QString(); };
    const auto scrivi = [&Scrivi](int IdMask, const QString &Testo) {
        if (IdMask > 0)
            Scrivi(IdMask, Testo);
    };
    try {
        // Sex and date start from what the fields hold, are passed to the check as variables, and
        // are written back from those variables once it succeeds.
        QString sesso = leggi(IdMaskSesso);
        QString data = leggi(IdMaskData);
        // With an IdMaskCF of 0 the declarant's code is decoded; with a positive id the field's
        // text is used even when it is empty.
        const QString codice = IdMaskCF > 0 ? leggi(IdMaskCF) : CodiceDichiarante;
        QString comune;
        if (!ControllaCodiceFiscale(codice, leggi(IdMaskCognome), leggi(IdMaskNome), data, sesso, comune))
            return;
        scrivi(IdMaskSesso, sesso);
        scrivi(IdMaskData, data);
        // Sex and date are already written at this point, so a code without a municipality, or a
        // caller that wants neither place field, still gets those two.
        if (comune.isEmpty() || (IdMaskComune <= 0 && IdMaskProvincia <= 0))
            return;
        // The municipalities' table has to be prepared before the lookup that follows reads it.
        PreparaTabellaComuni();
        // One slot for each requested column, in the same order: the name first, the province
        // second.
        QVariantList valori{QVariant(), QVariant()};
        if (GetValoreCampi(TabellaComuni, QStringLiteral("key1"), comune, {QStringLiteral("comune"), QStringLiteral("prov")},
                           valori, true)) {
            scrivi(IdMaskComune, valori[0].toString().trimmed());
            scrivi(IdMaskProvincia, valori[1].toString().trimmed());
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CompilaDatiNascitaDaCodFisc"), QStringLiteral("IdMask: ") + QString::number(IdMaskCF));
    }
}

bool VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, int NumeroCampo)
{
    return VediTabella(scriviCampo, NomeTabella, Titolo, IdMask, IdMask2, NumeroCampo);
}

bool VediTabella(const TScriviCampo &Scrivi, const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2,
                 int NumeroCampo)
{
    try {
        TTabellaDati dati;
        const int riga = scegliRiga(NomeTabella, Titolo, dati);
        if (riga < 0)
            return false;
        // Cells are counted from 0 and NumeroCampo from 1: with NumeroCampo 2 the first field gets
        // cell 1 and the second gets cell 2. The value for IdMask2 therefore depends on the column
        // order of the table.
        Scrivi(IdMask, dati.Testo(riga, NumeroCampo - 1).trimmed());
        if (IdMask2 > 0)
            Scrivi(IdMask2, dati.Testo(riga, NumeroCampo).trimmed());
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("VediTabella"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("IdMask: ") + QString::number(IdMask),
                       QStringLiteral("Numero campo: ") + QString::number(NumeroCampo),
                       QStringLiteral("IdMask2: ") + QString::number(IdMask2)});
        return false;
    }
}

bool VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, const QString &NomeCampo)
{
    try {
        TTabellaDati dati;
        const int riga = scegliRiga(NomeTabella, Titolo, dati);
        if (riga < 0)
            return false;
        const int campo = dati.IndiceCampo(NomeCampo);
        // Thrown to reach the catch below, which reports it with the table and field names and
        // returns false; no field has been written yet.
        if (campo < 0)
            throw EEccezione(QStringLiteral("Campo non trovato: ") + NomeCampo);
        SetMaskObjAsString(IdMask, dati.Testo(riga, campo).trimmed(), true);
        // The second value is found by position, not by name: if the named column has index 4, it
        // comes from index 5.
        if (IdMask2 >= 1)
            SetMaskObjAsString(IdMask2, dati.Testo(riga, campo + 1).trimmed(), true);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("VediTabella"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("IdMask: ") + QString::number(IdMask),
                       QStringLiteral("Nome campo: ") + NomeCampo, QStringLiteral("IdMask2: ") + QString::number(IdMask2)});
        return false;
    }
}

bool CompilaCampiDaTabella(const QString &NomeTabella, const QString &NomeCampoChiave, const QVariant &Valore,
                           const QStringList &NomiCampi, const QList<int> &IdMaskDest, bool Segnala)
{
    // Blank input is an ordinary case for an unfilled field, so it ends here without a message
    // even when Segnala is true.
    if (Valore.isNull() || Valore.toString().trimmed().isEmpty())
        return false;
    // The zero test is for values that are not strings: a numeric 0 means no code, while the text
    // "0" is looked up like other codes.
    if (Valore.typeId() != QMetaType::QString && TDecimale::DaVariant(Valore).IsZero())
        return false;
    try {
        // The list gets one empty slot per requested column before the lookup fills it.
        QVariantList valori;
        for (int i = 0; i < NomiCampi.size(); ++i)
            valori << QVariant();
        if (!GetValoreCampi(NomeTabella, NomeCampoChiave, Valore, NomiCampi, valori, Segnala))
            return false;
        // Stops at the shorter list, so columns without a destination are read but not copied.
        for (int i = 0; i < IdMaskDest.size() && i < valori.size(); ++i)
            SetMaskObjAsString(IdMaskDest[i], valori[i].toString().trimmed(), true);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CompilaCampiDaTabella"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Valore: ") + Valore.toString()});
        return false;
    }
}

void GetDescrizioneDaTabella(const QString &NomeTabella, const QString &Codice, QString &Descrizione)
{
    // Cleared before the first test, so an unknown code, a table that does not exist or a failed
    // read leaves no earlier description behind.
    Descrizione.clear();
    if (Codice.trimmed().isEmpty() || !EsisteTabella(NomeTabella, false))
        return;
    try {
        TTabellaDati dati;
        // The description is taken by position, as cell 1 of the first row found, so the table
        // must keep it in its second column.
        if (LeggiTabellaDati(QStringLiteral("select * from ") + NomeTabella + QStringLiteral(" where ") +
                                 CondizioneChiavi({QStringLiteral("key1")}, {Codice.trimmed()}),
                             dati) &&
            dati.NumeroRighe() > 0)
            Descrizione = dati.Testo(0, 1).trimmed();
    } catch (...) {
        ViewEccezione(QStringLiteral("GetDescrizioneDaTabella"),
                      {QStringLiteral("Nome tabella: ") + NomeTabella, QStringLiteral("Codice: ") + Codice});
    }
}

bool SelezionaCodiceAteco(const QString &NomeTabella, QString &Codice, QString &Descrizione)
{
    // Both outputs are cleared first, so a cancelled choice or an error does not leave the
    // previous code in the caller's variables.
    Codice.clear();
    Descrizione.clear();
    try {
        // the grid is titled by the classification it lists
        const QString titolo = NomeTabella == TabellaAtecoVecchi ? QStringLiteral("Codici ATECO 2007 (aggiornamento 2022)")
                                                                 : QStringLiteral("Codici ATECO 2025");
        TTabellaDati dati;
        const int riga = scegliRiga(NomeTabella, titolo, dati);
        if (riga < 0)
            return false;
        Codice = dati.Testo(riga, 0).trimmed();
        Descrizione = dati.Testo(riga, 1).trimmed();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SelezionaCodiceAteco"), QStringLiteral("Nome tabella: ") + NomeTabella);
        return false;
    }
}

void FormattaDecimaliTesto(const QString &Testo, QString &Risultato)
{
    Risultato.clear();
    QString t = Testo.trimmed();
    // A dot is taken as the decimal separator, not as a thousands mark: "1.234" goes on as
    // "1,234", and "1.234,5" becomes "1,234,5", which the comma count below turns into empty text.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<TDecimale> valore = TDecimale::LeggiTesto(t);
    if (!valore || valore->IsZero() || t.count(QLatin1Char(',')) > 1)
        return;
    // The padding works on the text, so nothing is rounded. "3" has no comma and gets ",00"; "1,5"
    // has 3 - 1 - 1 = 1 digit after it and gets one "0"; "2,255" has three and stays.
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    if (virgola < 0)
        Risultato = t + QStringLiteral(",00");
    else if (t.size() - virgola - 1 == 1)
        Risultato = t + QLatin1Char('0');
    else
        Risultato = t;
}

void GetElaboratoDa(bool Prefisso, QString &Riga)
{
    Riga.clear();
    // the firm's name as the intermediaries' table gives it when the intermediary is made active:
    // a print does not ask for a registry card of the firm
    const QString cognome = CognomeIntermediarioAttivo.trimmed();
    // Both the active code and the surname field are needed; a name without a code gives an empty
    // line.
    if (CodiceIntermediarioAttivo.trimmed().isEmpty() || cognome.isEmpty())
        return;
    const QString nome = NomeIntermediarioAttivo.trimmed();
    // With Prefisso, "Studio" and "Uno" give "Elaborato da: STUDIO UNO"; with an empty second part
    // no trailing space is left.
    Riga = (Prefisso ? QStringLiteral("Elaborato da: ") : QString()) + cognome.toUpper() +
           (nome.isEmpty() ? QString() : QLatin1Char(' ') + nome.toUpper());
}

void MemorizzaTarga(const QString &Chiave, bool Colonna97, const QString &Valore)
{
    // The tests run before the lock is requested, so trial prints and unverified declarations do
    // not hold the cover-page table.
    if (Chiave.isEmpty() || !PrgConf.Definitiva.Valore || !IsDichiarazioneVerificata(Chiave))
        return;
    TUniTable *tabella = nullptr;
    try {
        tabella = LockTabella(NomeTabellaDaIdRes(IdResFrontespizio, true),
                              QStringLiteral("Aggiornamento informazioni ") + Chiave + QStringLiteral(" )"));
        // When the lock is not obtained nothing is stored, and the caller gets no result that says
        // so.
        if (tabella)
            SetValoreCampoLocate(tabella, {QStringLiteral("key1")}, {Chiave},
                                 {Colonna97 ? QStringLiteral("key97") : QStringLiteral("key98")}, {Valore}, msSoloModifica);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("MemorizzaTarga"), QStringLiteral("CodFisc: ") + Chiave);
    }
    // Placed after the catch so that a failed write also releases the table.
    UnlockTabella(tabella);
}
