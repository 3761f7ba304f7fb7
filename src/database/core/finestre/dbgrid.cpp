/*
 * Turns an in-memory table into the state of a read-only grid: columns with caption, width and
 * flag letter, and the list of table rows to show. CreateDBGridForm turns away an empty table and
 * runs Carica, which must come before any search or filter because both look columns up in
 * m_colonne. ElaboraRicerca and ElaboraFiltro store their criteria and leave it to filtra to
 * rebuild the visible rows. The View functions pass the form to the installed window function; the
 * choice comes back through DataSet.RigaCorrente, from which the SQL variants read their result.
 */
#include "database/core/finestre/dbgrid.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "database/core/formati/tabelladatixml.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/servizi/servizimaschere.h"

#include <QDir>

// A caption counts as a flag only if its letter is in this list: "A__" stays an ordinary column.
const QString LettereFlagDBGrid = QStringLiteral("GSVRCE");

namespace {

// A local static is built on first use, so the window can be installed whatever the initialisation
// order of other globals. It starts empty.
TFinestraDBGrid &finestraGriglia()
{
    static TFinestraDBGrid f;
    return f;
}

// "R__" and the like: the letter, null for any other caption. PostgreSQL gives unquoted aliases
// in lower case, so the letter is taken in either case.
QChar letteraFlag(const QString &caption)
{
    // The empty test comes first because caption[0] needs a character. "r__" gives R; "R_" and
    // "A__" give null.
    const QChar lettera = caption.isEmpty() ? QChar() : caption[0].toUpper();
    if (caption.size() == 3 && caption.mid(1) == QLatin1String("__") && LettereFlagDBGrid.contains(lettera))
        return lettera;
    return {};
}

// "DATA_NASCITA" becomes "Data nascita"; a single flag letter stays as it is.
QString captionLeggibile(QString c)
{
    c.replace(QLatin1Char('_'), QLatin1Char(' '));
    return c.isEmpty() ? c : c.left(1).toUpper() + c.mid(1).toLower();
}

} // namespace

// Only the capital letters match; anything else gives a null string.
QString CaptionFlagDBGrid(QChar Lettera)
{
    switch (Lettera.unicode()) {
    case 'R': return QStringLiteral("[R] Da rivedere");
    case 'C': return QStringLiteral("[C] Da ricalcolare");
    case 'V': return QStringLiteral("[V] Verificata");
    case 'S': return QStringLiteral("[S] Stampato");
    case 'G': return QStringLiteral("[G] Generato");
    case 'E': return QStringLiteral("[E] Protocollo Entratel");
    default: return {};
    }
}

void ImpostaFinestraDBGrid(TFinestraDBGrid Finestra)
{
    finestraGriglia() = std::move(Finestra);
}

// The table is held by reference, so it must outlive the form; the parameters are the form's own
// copy.
TDBGridForm::TDBGridForm(TTabellaDati &DataSet, TParametriDBGrid Parametri)
    : DataSet(DataSet), m_parametri(std::move(Parametri))
{
}

// Labels and widths are first worked out for each table field, with later sources overwriting
// earlier ones, and then copied into the columns to show. Both working lists are indexed by table
// field, not by column position.
bool TDBGridForm::Carica()
{
    try {
        const TParametriDBGrid &p = m_parametri;
        // Labels: the table definition's descriptions, then the caller's titles, by name or position.
        QStringList etichette;
        QList<int> larghezze;
        for (const TCampoDati &c : std::as_const(DataSet.Campi)) {
            etichette << (c.Etichetta.isEmpty() ? c.Nome : c.Etichetta);
            larghezze << 0;
        }
        const bool tutti = p.NomiCampi.isEmpty();
        for (int i = 0; i < DataSet.Campi.size(); ++i) {
            const QString &nome = DataSet.Campi[i].Nome;
            // -1 stands for no resource, so 0 is a valid id. The field name is passed as the last
            // argument too, and each field described this way gets width 20 in place of 0.
            if (p.IdRes != -1 && (tutti || p.NomiCampi.contains(nome, Qt::CaseInsensitive))) {
                etichette[i] = ReadStringRes(p.IdRes, nome, QStringLiteral("Descrizione"), nome);
                larghezze[i] = 20;
            }
        }
        // With field names given, titles are used only if the two lists have the same length:
        // three names with two titles leave the earlier labels untouched.
        if (!tutti && p.TitoliCampi.size() == p.NomiCampi.size()) {
            for (int t = 0; t < p.NomiCampi.size(); ++t) {
                const int i = DataSet.IndiceCampo(p.NomiCampi[t]);
                // A name the table lacks is skipped without shifting the titles of the names after
                // it.
                if (i >= 0)
                    etichette[i] = p.TitoliCampi[t];
            }
        } else if (tutti) {
            // Without field names the titles go by position; the shorter list sets the limit, so
            // fields beyond it keep their label.
            for (int i = 0; i < std::min(int(p.TitoliCampi.size()), int(etichette.size())); ++i)
                etichette[i] = p.TitoliCampi[i];
        }
        // The caller's widths win over the 20 above, even when they are 0. Fields past the end of
        // the list keep what they had.
        for (int i = 0; i < std::min(int(p.LarghezzeCampi.size()), int(larghezze.size())); ++i)
            larghezze[i] = p.LarghezzeCampi[i];

        QList<int> campi;
        if (tutti) {
            for (int i = 0; i < DataSet.Campi.size(); ++i)
                campi << i;
        } else {
            // Columns follow the order of NomiCampi rather than the table's, and names not found
            // are dropped.
            for (const QString &n : p.NomiCampi)
                if (const int i = DataSet.IndiceCampo(n); i >= 0)
                    campi << i;
        }
        // Cleared first so that a second call rebuilds the columns instead of adding to them.
        m_colonne.clear();
        m_colonnaGruppo = -1;
        for (int i : std::as_const(campi)) {
            // The flag letter comes from the label, not from the field name: a field R__ that was
            // given the title "Rivista" is no longer a flag column and no status filter will test
            // it.
            TColonnaDBGrid col{i, etichette[i], larghezze[i], letteraFlag(etichette[i])};
            if (col.Caption.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                col.Caption = QStringLiteral("Codice");
            else if (col.Caption.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
                col.Caption = QStringLiteral("Elemento");
            // A flag column shows just its letter, and its fixed width replaces any width given by
            // the caller.
            if (!col.Flag.isNull()) {
                col.Caption = col.Flag;
                col.Larghezza = 30;
            }
            // This is the final form of the caption, and the one colonnaDaCaption compares with,
            // so a search must name "Data nascita" and not "DATA_NASCITA".
            col.Caption = captionLeggibile(col.Caption);
            // The size before the append is the position this column is about to take: with two
            // columns already in the list, the group column is 2.
            if (!p.CampoGruppo.isEmpty() && DataSet.Campi[i].Nome.compare(p.CampoGruppo, Qt::CaseInsensitive) == 0)
                m_colonnaGruppo = int(m_colonne.size());
            m_colonne << col;
        }
        // Row 0 is the fallback, set before the lookup because LocateValue changes the row only
        // when it finds the key.
        DataSet.RigaCorrente = 0;
        LocateValue(p.KeyField, p.KeyValue);
        // Empty arguments mean no search; the call is needed to fill m_visibili, which would
        // otherwise stay empty and show no rows.
        ElaboraRicerca({}, {});
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreateDBGridForm"), QString());
        return false;
    }
}

// Searches the whole table, not just the visible rows, and leaves the current row alone when the
// value is not found.
void TDBGridForm::LocateValue(const QString &KeyField, const QString &KeyValue)
{
    if (const int riga = DataSet.CercaValore(KeyField, KeyValue); riga >= 0)
        DataSet.RigaCorrente = riga;
}

// Compares the captions as shown, ignoring case. If two columns share a caption the first one
// wins; -1 means none.
int TDBGridForm::colonnaDaCaption(const QString &caption) const
{
    for (int i = 0; i < m_colonne.size(); ++i)
        if (m_colonne[i].Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDBGridForm::ElaboraRicerca(const QString &Colonna, const QString &Testo)
{
    // An empty column, an empty text or an unknown caption all give -1, which switches the search
    // off and brings back the rows the flags allow.
    const int col = Colonna.isEmpty() || Testo.isEmpty() ? -1 : colonnaDaCaption(Colonna);
    // The table field is stored rather than the column position, because filtra reads cells by
    // field.
    m_campoRicerca = col < 0 ? -1 : m_colonne[col].Campo;
    m_testoRicerca = m_campoRicerca < 0 ? QString() : Testo;
    filtra();
}

void TDBGridForm::ElaboraFiltro(const QString &Lettere)
{
    try {
        m_campiFlag.clear();
        QStringList condizioni;
        // Walking the fixed list makes the order and repetition of Lettere irrelevant: "RG", "GR"
        // and "RRG" all give "G__ = 'X' or R__ = 'X'". Lower-case letters are not matched.
        for (QChar l : LettereFlagDBGrid) {
            if (!Lettere.contains(l))
                continue;
            // This text is added even when no column carries the letter. It is never run as a
            // query, but filtra uses its presence to know that a filter is on.
            condizioni << QString(l) + QStringLiteral("__ = 'X'");
            for (const TColonnaDBGrid &c : std::as_const(m_colonne))
                if (c.Flag == l)
                    m_campiFlag << c.Campo;
        }
        m_filtroFlag = condizioni.join(QStringLiteral(" or "));
        // Only a real filter ends the search; clearing all the flags leaves a running search in
        // force.
        if (!condizioni.isEmpty()) {
            m_campoRicerca = -1;
            m_testoRicerca.clear();
        }
        filtra();
    } catch (...) {
        // m_filtro is set by filtra, so if the failure came earlier this is still the previous
        // filter's text.
        ViewEccezioneTesto(QStringLiteral("ElaboraFiltro"), QStringLiteral("Filtro = ") + m_filtro);
    }
}

namespace {

QString senzaPunti(QString t)
{
    return t.remove(QLatin1Char('.'));
}

// The value begins with the text, ignoring case, as written or both without their dots.
bool iniziaPer(const QString &Valore, const QString &Testo)
{
    if (Valore.startsWith(Testo, Qt::CaseInsensitive))
        return true;
    // For "4690" against "46.90.00" the first test fails, then "469000" is seen to start with
    // "4690".
    const QString testo = senzaPunti(Testo);
    // A text made only of dots becomes empty here, and an empty prefix would match every value,
    // hence the test.
    return !testo.isEmpty() && senzaPunti(Valore).startsWith(testo, Qt::CaseInsensitive);
}

} // namespace

// Rebuilds the visible rows from the stored criteria: flags are joined by "or", and the text
// search must hold as well. Rows are table indexes in ascending order, and RigaCorrente is not
// moved.
void TDBGridForm::filtra()
{
    QStringList filtro;
    if (!m_filtroFlag.isEmpty())
        filtro << m_filtroFlag;
    if (m_campoRicerca >= 0)
        filtro << DataSet.Campi[m_campoRicerca].Nome + QStringLiteral(" inizia per ") + m_testoRicerca;
    m_filtro = filtro.join(QStringLiteral(" e "));
    m_visibili.clear();
    for (int r = 0; r < DataSet.NumeroRighe(); ++r) {
        // A row starts as kept only when no letter is ticked. If the ticked letters have no
        // column, m_campiFlag is empty but m_filtroFlag is not, so no row is shown rather than all
        // of them.
        bool tieni = m_campiFlag.isEmpty() && m_filtroFlag.isEmpty();
        for (int campo : std::as_const(m_campiFlag))
            tieni = tieni || DataSet.Testo(r, campo).trimmed() == QLatin1String("X");
        // The prefix test is reached only for rows the flags have kept.
        if (tieni && (m_campoRicerca < 0 || iniziaPer(DataSet.Testo(r, m_campoRicerca), m_testoRicerca)))
            m_visibili << r;
    }
}

// With all parts present the result reads "Program - Title - Nome tabella: Name".
QString TDBGridForm::Caption() const
{
    QString c = PrgConf.AppInfo.Titolo + QStringLiteral(" - ");
    if (!m_parametri.Titolo.isEmpty())
        c += m_parametri.Titolo + QStringLiteral(" - ");
    if (m_parametri.IdRes != -1) {
        const QString tabella = ReadStringRes(m_parametri.IdRes, QStringLiteral("globale"), QStringLiteral("Titolo"));
        if (!tabella.isEmpty())
            c += QStringLiteral("Nome tabella: ") + tabella;
    }
    return c;
}

QStringList TDBGridForm::CaptionColonne() const
{
    QStringList l;
    for (const TColonnaDBGrid &c : m_colonne)
        l << c.Caption;
    return l;
}

QString TDBGridForm::FlagPresenti() const
{
    QString l;
    // The outer loop runs over the letters, so the result follows their fixed order and not that
    // of the columns; the contains test keeps a letter carried by two columns from appearing
    // twice.
    for (QChar f : LettereFlagDBGrid)
        for (const TColonnaDBGrid &c : m_colonne)
            if (c.Flag == f && !l.contains(f))
                l += f;
    return l;
}

QString TDBGridForm::LabelElementi() const
{
    // Counts the rows left by the filter, not those of the whole table.
    return QStringLiteral(" Totale elementi: ") + QString::number(m_visibili.size());
}

QVariant TDBGridForm::ValoreCorrente(const QString &Campo) const
{
    return DataSet.Valore(DataSet.RigaCorrente, DataSet.IndiceCampo(Campo));
}

void TDBGridForm::EsportaInXML(const QList<int> &Righe)
{
    const QString file = InterfacciaFinestre().ScegliFileDaSalvare(
        QString(), QStringLiteral("File formato XML (*.xml)|*.xml"),
        QDir(PrgConf.Dirs.Documenti).filePath(QStringLiteral("Esporta.xml")), QStringLiteral("xml"));
    // Without a file name nothing is written and no message appears.
    if (file.isEmpty())
        return;
    // Declared outside the try so that the catch block can still close the wait window.
    std::unique_ptr<TWaitForm> attesa;
    try {
        attesa = CreateWaitForm(QStringLiteral("Esportazione dati in formato XML in corso..."));
        if (attesa)
            attesa->ImpostaRiga(2, QStringLiteral("Nome file XML: ") + file);
        // An existing file is replaced only by a complete one: a failed export leaves it as it was.
        ScriviTabellaDatiXML(DataSet, Righe, file);
        // The wait window is closed before the question, and in the catch block before the error,
        // so that it does not stay up behind either.
        FreeWaitForm(attesa);
        if (ViewQueryMessaggioStd(QStringLiteral("Vuoi aprire il file: ") + file, QString(), tmInformazione, {tbSi, tbNo},
                                  tbSi) == mrYes)
            ApriDocumento(file);
    } catch (...) {
        FreeWaitForm(attesa);
        ViewEccezioneTesto(QStringLiteral("EsportaInXML"), QStringLiteral("Nome file XML: ") + file);
    }
}

// The mask's outcome is read from PrgConf.LastCodFiscMaskForm after it returns. When that is
// empty, a code kept from an earlier call in the same window stays in NuovoCodiceFiscale.
bool TDBGridForm::NuovaAnagrafica()
{
    try {
        // on an empty declaration the mask makes a new card
        ApriMaskAnagrafica(TPrgConfCurrDich());
        if (PrgConf.LastCodFiscMaskForm.isEmpty())
            return false;
        NuovoCodiceFiscale = PrgConf.LastCodFiscMaskForm;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ButtonNuovaAUClick"), QString());
        return false;
    }
}

std::unique_ptr<TDBGridForm> CreateDBGridForm(TTabellaDati &DataSet, const TParametriDBGrid &Parametri)
{
    // Tested before the form is built, so a form obtained from here has at least one row and row 0
    // is valid as its starting position.
    if (DataSet.NumeroRighe() == 0) {
        ViewMessaggioTesto(Parametri.MessaggioVuota.isEmpty() ? QStringLiteral("Tabella vuota") : Parametri.MessaggioVuota,
                           {}, tmInformazione);
        return nullptr;
    }
    auto form = std::make_unique<TDBGridForm>(DataSet, Parametri);
    // Carica has already reported the error, so callers need not show another.
    if (!form->Carica())
        return nullptr;
    return form;
}

namespace {

// With no window installed the answer is false, the same as a cancel.
bool mostraGriglia(TDBGridForm &form)
{
    return finestraGriglia() && finestraGriglia()(form);
}

TParametriDBGrid parametri(const QStringList &NomiCampi, const QStringList &TitoliCampi, const QList<int> &LarghezzeCampi,
                           const QString &Titolo, const QString &KeyField, const QString &KeyValue, int IdRes,
                           const QString &MessaggioVuota, const QString &CampoGruppo, bool Esporta,
                           const QString &Intestazione, const QString &SottoIntestazione)
{
    // The values are matched by position, so their order must follow the fields of
    // TParametriDBGrid; swapping two strings would still compile.
    return {NomiCampi, TitoliCampi, LarghezzeCampi, Titolo, KeyField, KeyValue, IdRes,
            MessaggioVuota, CampoGruppo, Esporta, Intestazione, SottoIntestazione};
}

} // namespace

bool ViewDBGridForm(TTabellaDati &DataSet, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                    const QList<int> &LarghezzeCampi, const QString &Titolo, const QString &KeyField,
                    const QString &KeyValue, int IdRes, const QString &MessaggioVuota, const QString &CampoGruppo,
                    bool Esporta, const QString &Intestazione, const QString &SottoIntestazione)
{
    try {
        auto form = CreateDBGridForm(DataSet, parametri(NomiCampi, TitoliCampi, LarghezzeCampi, Titolo, KeyField, KeyValue,
                                                        IdRes, MessaggioVuota, CampoGruppo, Esporta, Intestazione,
                                                        SottoIntestazione));
        // The form ends here, but the chosen row survives in the caller's DataSet.RigaCorrente.
        return form && mostraGriglia(*form);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewDBGridForm"), QString());
        return false;
    }
}

bool ViewDBGridFormLarghezzeAuto(TTabellaDati &DataSet, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                                 const QString &Titolo, const QString &KeyField, const QString &KeyValue, int IdRes,
                                 const QString &MessaggioVuota, const QString &CampoGruppo, bool Esporta,
                                 const QString &Intestazione, const QString &SottoIntestazione)
{
    // With no widths passed, fields stay at 0, or at 20 when IdRes names a resource; flag columns
    // keep their 30.
    return ViewDBGridForm(DataSet, NomiCampi, TitoliCampi, {}, Titolo, KeyField, KeyValue, IdRes, MessaggioVuota,
                          CampoGruppo, Esporta, Intestazione, SottoIntestazione);
}

namespace {

bool perSQL(const QString &SQL, const TParametriDBGrid &Parametri, const QString &CampoRisultato, QVariant &Risultato,
            bool *NuovaScheda)
{
    // Both results are reset before anything can fail, so a false return never leaves a value from
    // an earlier call.
    Risultato = QVariant();
    if (NuovaScheda)
        *NuovaScheda = false;
    try {
        // Declared before the form, which refers to it, and so destroyed after it. The table ends
        // with this function, which is why the result is copied out.
        TTabellaDati dati;
        if (!LeggiTabellaDati(SQL, dati))
            return false;
        auto form = CreateDBGridForm(dati, Parametri);
        // Must be set before the window runs, since the window asks for it through
        // MostraAnagraficaUnica.
        if (form)
            form->OffriAnagraficaUnica = Parametri.IdRes == 0;
        if (!form || !mostraGriglia(*form))
            return false;
        // A newly saved card takes precedence over the row selected in the grid.
        Risultato = form->NuovoCodiceFiscale.isEmpty() ? QVariant() : QVariant(form->NuovoCodiceFiscale);
        if (NuovaScheda)
            *NuovaScheda = Risultato.isValid();
        // With no CampoRisultato and no new card the function returns true while Risultato stays
        // invalid.
        if (!Risultato.isValid() && !CampoRisultato.isEmpty())
            Risultato = form->ValoreCorrente(CampoRisultato);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewDBGridFormBySQL"), QString());
        return false;
    }
}

} // namespace

bool ViewDBGridFormBySQL(const QString &SQL, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                         const QList<int> &LarghezzeCampi, const QString &Titolo, const QString &KeyField,
                         const QString &KeyValue, int IdRes, const QString &CampoRisultato, QVariant &Risultato,
                         const QString &MessaggioVuota, const QString &CampoGruppo, bool Esporta,
                         const QString &Intestazione, const QString &SottoIntestazione)
{
    // The null pointer means the caller is not told whether the result is a new card; with IdRes 0
    // it can be one.
    return perSQL(SQL,
                  parametri(NomiCampi, TitoliCampi, LarghezzeCampi, Titolo, KeyField, KeyValue, IdRes, MessaggioVuota,
                            CampoGruppo, Esporta, Intestazione, SottoIntestazione),
                  CampoRisultato, Risultato, nullptr);
}

bool ViewDBGridFormBySQLAnagrafica(const QString &SQL, const QString &Titolo, const QString &KeyField, const QString &KeyValue,
                                   const QString &CampoRisultato, QVariant &Risultato, bool &NuovaScheda)
{
    // The fields not set here keep their defaults: every table column is shown, with no grouping
    // and no export.
    TParametriDBGrid p;
    p.Titolo = Titolo;
    p.KeyField = KeyField;
    p.KeyValue = KeyValue;
    p.IdRes = 0;
    return perSQL(SQL, p, CampoRisultato, Risultato, &NuovaScheda);
}

bool ViewDBGridFormBySQLLarghezzeAuto(const QString &SQL, const QStringList &NomiCampi, const QStringList &TitoliCampi,
                                      const QString &Titolo, const QString &KeyField, const QString &KeyValue, int IdRes,
                                      const QString &CampoRisultato, QVariant &Risultato, const QString &MessaggioVuota,
                                      const QString &CampoGruppo, bool Esporta, const QString &Intestazione,
                                      const QString &SottoIntestazione)
{
    return ViewDBGridFormBySQL(SQL, NomiCampi, TitoliCampi, {}, Titolo, KeyField, KeyValue, IdRes, CampoRisultato,
                               Risultato, MessaggioVuota, CampoGruppo, Esporta, Intestazione, SottoIntestazione);
}
