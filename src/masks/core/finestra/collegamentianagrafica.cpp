/*
 * Keeps mask fields and the central registry in step, in both directions. Loading a declaration
 * and leaving a linked field copy registry columns into the mask; saving copies the mask's fields
 * back to the registry. Two kinds of link are held: fields that carry their own code, columns and
 * destinations, and one selection tied to the code of the declaration itself. Columns and
 * destinations are parallel lists matched by index, so they must be set up in the same order. The
 * mask is reached through m_maschera, whose field lookup may give null, and such fields are passed
 * over.
 */
#include "masks/core/finestra/collegamentianagrafica.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "masks/core/anagrafica/linkanagrafica.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "masks/core/definizione/tipiinput.h"
#include "masks/core/finestra/maskobj.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

namespace {

// These two columns replace what the mask already holds; other columns fill empty fields, unless
// the copy was asked for with Modo 1. The comparison ignores case.
bool sempreCopiata(const QString &Colonna)
{
    return Colonna.compare(QLatin1String("cogn_rag_s"), Qt::CaseInsensitive) == 0 ||
           Colonna.compare(QLatin1String("nome"), Qt::CaseInsensitive) == 0;
}

// The registry row of a code for the columns; false when there is none.
bool leggiRiga(const QString &Codice, const QStringList &Colonne, QVariantList &Valori)
{
    // One empty value per column is prepared, so the results line up with the column list by
    // index.
    Valori.clear();
    for (int i = 0; i < Colonne.size(); ++i)
        Valori << QVariant();
    const QString registro = NomeTabellaDaIdRes(0, false);
    // the code is a bound value, whatever the user typed into the field
    return !registro.isEmpty() && !Colonne.isEmpty() &&
           GetValoreCampi(registro, QStringLiteral("key1"), Codice, Colonne, Valori, false);
}

} // namespace

TCollegamentiAnagrafica::TCollegamentiAnagrafica(TMascheraCollegata Maschera) : m_maschera(std::move(Maschera)) {}

void TCollegamentiAnagrafica::CampoCollegato(int Posizione, int IdMask)
{
    // A position holds one field: linking the same position again replaces the earlier id. Salva
    // goes through these entries.
    m_campi[Posizione] = IdMask;
}

void TCollegamentiAnagrafica::CollegaSelezione(const QStringList &Colonne, const QList<int> &IdMaskDest)
{
    m_colonneSelezione = Colonne;
    m_destinazioniSelezione = IdMaskDest;
}

// Modo 1 is the explicit request that Bottone makes: it reports an empty code and overwrites
// filled destinations. With other values an empty code is silent and typed values are kept, apart
// from the columns of sempreCopiata.
void TCollegamentiAnagrafica::CampoLasciato(TMaskObj &Campo, int Modo)
{
    if (m_maschera.SolaConsultazione())
        return;
    const QString codice = Campo.LeggiTestoControllo().trimmed();
    try {
        if (codice.isEmpty()) {
            if (Modo == 1)
                ViewMessaggio({QStringLiteral("Codice fiscale/Partita I.V.A. non inserita")}, QString(), tmInformazione);
            // Clearing the code clears its destinations in every mode, so data of the previous
            // code does not stay beside an empty one.
            for (int id : Campo.IdMaskDestAU)
                if (TMaskObj *d = m_maschera.Campo(id))
                    d->SetAsString(QString());
            return;
        }
        QVariantList valori;
        // A code that is not in the registry leaves the destinations as they are, which allows
        // data to be typed by hand.
        if (!leggiRiga(codice, Campo.NomeCampiAU, valori))
            return;
        for (int i = 0; i < Campo.IdMaskDestAU.size() && i < valori.size(); ++i) {
            TMaskObj *d = m_maschera.Campo(Campo.IdMaskDestAU[i]);
            // The current text matters only for the last test: a destination holding just spaces
            // counts as empty and is filled.
            if (d && (Modo == 1 || sempreCopiata(Campo.NomeCampiAU[i]) || d->AsString().trimmed().isEmpty()))
                d->SetAsString(TestoValoreAnagrafica(valori[i]));
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("HandleIdMaskToAnagrUnica"), {QStringLiteral("Key: ") + codice});
    }
}

void TCollegamentiAnagrafica::ScegliCodice(TMaskObj &Campo)
{
    try {
        const QString registro = NomeTabellaDaIdRes(0, true);
        if (registro.isEmpty())
            return;
        QString colonne = ReadStringRes(0, QStringLiteral("globale"), QStringLiteral("ViewListaNomeCampi")).trimmed();
        // The configured list of columns comes first; without one the grid shows the field names
        // defined for resource 0.
        if (colonne.isEmpty())
            colonne = GetNomiCampiRes(0);
        // When nothing is chosen the result is empty and the field keeps its text.
        if (const auto scelto = ScegliCodiceAnagrafica(QStringLiteral("select ") + colonne + QStringLiteral(" from ") + registro,
                                                       QStringLiteral("Anagrafica centrale"), QStringLiteral("key1"),
                                                       Campo.LeggiTestoControllo().trimmed()))
            Campo.SetAsString(*scelto);
    } catch (...) {
        ViewEccezione(QStringLiteral("HandleIdMaskTabellaAnagrUnica"), {QStringLiteral("Key: ") + Campo.LeggiTestoControllo()});
    }
}

void TCollegamentiAnagrafica::DopoCaricamento()
{
    const QString chiave = m_maschera.Chiave();
    if (m_maschera.SolaConsultazione() || chiave.isEmpty() || m_colonneSelezione.isEmpty())
        return;
    // The mask's key is turned into the real tax code first, because the registry is searched by
    // that code.
    const QString codice = GetCodFiscReale(chiave);
    // Declared outside the try so that the error report can list the values read up to the
    // failure.
    QVariantList valori;
    try {
        if (!leggiRiga(codice, m_colonneSelezione, valori))
            return;
        for (int i = 0; i < m_destinazioniSelezione.size() && i < valori.size(); ++i) {
            const QString testo = TestoValoreAnagrafica(valori[i]);
            // An empty registry value is skipped before the sempreCopiata rule applies, so loading
            // cannot blank a name already in the mask. CampoLasciato, in contrast, copies empty
            // values too.
            if (testo.isEmpty())
                continue;
            TMaskObj *d = m_maschera.Campo(m_destinazioniSelezione[i]);
            if (d && (sempreCopiata(m_colonneSelezione[i]) || d->AsString().trimmed().isEmpty()))
                d->SetAsString(testo);
        }
    } catch (...) {
        QStringList letti;
        for (const QVariant &v : valori)
            letti << v.toString();
        ViewEccezione(QStringLiteral("LeggiAnagrUnica"),
                      {QStringLiteral("Key1: ") + codice, QStringLiteral("Valore campi AU: ") + letti.join(QStringLiteral("\r\n")),
                       QStringLiteral("Nome tabella: ") + NomeTabellaDaIdRes(0, false)});
    }
}

bool TCollegamentiAnagrafica::Salva()
{
    const QString chiave = m_maschera.Chiave();
    if (chiave.isEmpty())
        return true;
    // A field that is not found yields an empty text instead of being left out; otherwise the
    // later values would shift onto the wrong columns.
    const auto testi = [this](const QList<int> &ids) {
        QVariantList valori;
        for (int id : ids) {
            const TMaskObj *c = m_maschera.Campo(id);
            valori << (c ? c->AsString() : QString());
        }
        return valori;
    };
    try {
        for (const auto &[posizione, id] : m_campi) {
            (void)posizione;
            const TMaskObj *c = m_maschera.Campo(id);
            if (!c)
                continue;
            const QString codice = c->LeggiTestoControllo().trimmed();
            // Fields without the registry link, without a code or without columns have nothing to
            // write and do not count as failures.
            if (!c->LinkAnagrUnica || codice.isEmpty() || c->NomeCampiAU.isEmpty())
                continue;
            // The first failed update throws, so the linked fields after it and the selection are
            // not written and the result is false.
            if (!SetValoreCampoKey1(codice, c->NomeCampiAU, testi(c->IdMaskDestAU)))
                GeneraEccezione(QStringLiteral("Anagrafica non aggiornata: ") + codice);
        }
        // The selection is written after the linked fields, so on a column they share for the same
        // code its values are the last ones stored.
        if (!m_colonneSelezione.isEmpty() &&
            !SetValoreCampoKey1(GetCodFiscReale(chiave), m_colonneSelezione, testi(m_destinazioniSelezione)))
            GeneraEccezione(QStringLiteral("Anagrafica non aggiornata: ") + GetCodFiscReale(chiave));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ScriviAnagrUnica"), {QStringLiteral("Key1: ") + chiave});
        return false;
    }
}

bool TCollegamentiAnagrafica::Bottone(TMaskObj &Campo, int Indice)
{
    const int tipo = Campo.TipoInput();
    const bool codice = tipo == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || tipo == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA;
    // The VAT-number type is refused even when the field is linked; other types need either a
    // registry code type or the link. False tells the caller that the button was not handled here.
    if (tipo == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA || (!codice && !Campo.LinkAnagrUnica))
        return false;
    // Button 0 opens the picker for linked fields of other types; for the two code types it falls
    // through to the next test and returns false.
    if (Indice == 0 && !codice) {
        ScegliCodice(Campo);
        return true;
    }
    if (Indice != 1)
        return false;
    // With neither columns nor destinations there is nothing to copy, so button 1 opens the
    // registry card for the typed code. The second argument is true when that code differs from
    // the mask's key, ignoring case.
    if (Campo.NomeCampiAU.isEmpty() && Campo.IdMaskDestAU.isEmpty()) {
        const QString testo = Campo.LeggiTestoControllo().trimmed();
        ViewAUFormByCF(testo, testo.compare(m_maschera.Chiave(), Qt::CaseInsensitive) != 0);
    } else {
        CampoLasciato(Campo, 1);
    }
    return true;
}
