/*
 * Keeps the value, state, limits, edit buttons and lookup sources of one mask field, and tells an
 * attached view which aspects to refresh through a set of flags. The input type chooses the class
 * of control, the default limits and the conversions between values and text. CreateControl has to
 * run first, because value and state setters are ignored until it marks the control as present;
 * CompleteSetup then adds what lookup types need. Typed values are converted to display text and
 * pass through one common write, which updates the text and the amount, notifies the view and
 * raises OnChange. Lookup data and the control table are released at the latest by the destructor.
 */
#include "masks/core/finestra/maskobj.h"

#include "masks/core/definizione/regoleinput.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/tabelladatiquery.h"
#include "database/core/sql/tabellememoria.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QDate>

#include <limits>

TVistaMaskObj::~TVistaMaskObj() = default;

TMaskObj::TMaskObj(const TResInfoData &Def) : m_def(Def), m_tipoInput(Def.TipoInput)
{
    DisabilitaDopoIlPrimo = Def.DisabilitaDopoIlPrimo;
}

// The type given here replaces the one in the definition; the rest of the class reads m_tipoInput,
// so the override governs the control, the defaults and the conversions.
TMaskObj::TMaskObj(const TResInfoData &Def, int TipoInput) : TMaskObj(Def)
{
    m_tipoInput = TipoInput;
}

TMaskObj::~TMaskObj()
{
    // The view is told first, while the field is still whole. It is not deleted here, as the field
    // only refers to it.
    if (m_vista)
        m_vista->CampoRimosso();
    // An exception leaving a destructor would end the program, so errors in the release are shown
    // and stopped here.
    try {
        DestroyLookup();
        if (m_tabellaDiControllo)
            UnlockTabella(m_tabellaDiControllo);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("TMaskObj"), QStringLiteral("IdMask: ") + QString::number(m_def.IdMask));
    }
}

void TMaskObj::ImpostaVista(TVistaMaskObj *Vista)
{
    m_vista = Vista;
    // A view just attached knows nothing of the field and refreshes everything; with a null view
    // the call does nothing.
    notifica(acTutto);
}

void TMaskObj::ImpostaFormaCodice(const TFormaCodice &Forma)
{
    m_forma = Forma;
    // The length can grow but not shrink: a limit of 11 with a form of 16 becomes 16.
    // CreateControl sets the length again from the definition, so a form applied before it would
    // lose this widening.
    if (Classe() == TClasseControllo::Testo)
        m_maxLength = qMax(m_maxLength, Forma.Lunghezza);
    notifica(acStato);
}

void TMaskObj::notifica(int cosa)
{
    if (m_vista)
        m_vista->Aggiorna(cosa);
}

// --- creation

void TMaskObj::CreateControl()
{
    const TClasseControllo classe = ClasseControllo(m_tipoInput);
    if (classe == TClasseControllo::Nessuno) {
        // Type 0 is a field without a control: it returns quietly and m_haControllo stays false.
        // Any other type without a class is reported as an error.
        if (m_tipoInput == 0)
            return;
        ErroreTipoInput(m_tipoInput);
    }
    // Set before AssignDefaultValues, whose setters would otherwise return without doing anything.
    m_haControllo = true;
    // The length of the definition holds unless the type has a fixed one: a date such as
    // 2024-01-31 takes 10 characters, a month such as 07 takes 2, a one-letter choice takes 1.
    m_maxLength = m_def.LenCampo;
    if (classe == TClasseControllo::Numero)
        m_calcolatrice = true;
    if (m_tipoInput == TIPO_INPUT_DATA_AAAA_MM_GG)
        m_maxLength = 10;
    else if (m_tipoInput == TIPO_INPUT_M_F || m_tipoInput == TIPO_INPUT_S_N)
        m_maxLength = 1;
    else if (m_tipoInput == TIPO_INPUT_MESI)
        m_maxLength = 2;
    if (classe == TClasseControllo::PopupData || classe == TClasseControllo::PopupLista)
        SetColumnComboBox(QStringLiteral("Codice"), QStringLiteral("Descrizione"));
    // The element number is a key, not an amount to work out, so it goes without the calculator
    // even when its type is numeric.
    if (m_def.NomeCampo == QLatin1String("key2"))
        m_calcolatrice = false;
    AssignDefaultValues();
}

void TMaskObj::AssignDefaultValues()
{
    // The wide limits are set before the exit for type 0, so even a field without a control has a
    // defined range. The cases below narrow them by type.
    m_minInt = -99999;
    m_maxInt = 99999;
    m_minFloat = -9999999999.0;
    m_maxFloat = 9999999999.0;
    if (m_tipoInput == 0)
        return;
    SetAsString(QString());
    SetReadOnly(m_def.SolaLettura);
    DisabilitaDopoIlPrimo = m_def.DisabilitaDopoIlPrimo;
    SetEnabled(!m_def.Disabilitato);
    SetCaption(m_def.Caption);
    SetHint(m_def.Hint);
    SetImageIndex(m_def.ImageIndex);
    SetImageSize(m_def.ImageSize);
    const QString primaData = QStringLiteral("01/01/1900"), ultimaData = QStringLiteral("31/12/2099");
    switch (m_tipoInput) {
    // Only the lower limit moves to 0; the upper one stays at 9999999999.
    case 2: case 4: case 24:
        m_minFloat = 0;
        break;
    case 6:
        SetFloatRange(0, 100);
        break;
    case 7: case 50:
        SetStringRange(primaData, ultimaData);
        break;
    case 9:
        m_minInt = 0;
        break;
    case 11:
        SetStringRange(primaData, ultimaData);
        // Unlike the other dates, this type starts with the current day instead of empty.
        SetAsString(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        break;
    case 13:
        // Emptied first, so that assigning the defaults again does not list the values twice.
        ClearItemsComboBox();
        AddItemComboBox(QStringLiteral("M"), QStringLiteral("Maschile"));
        AddItemComboBox(QStringLiteral("F"), QStringLiteral("Femminile"));
        break;
    case 14:
        ClearItemsComboBox();
        AddItemComboBox(QStringLiteral("S"), QStringLiteral("Si"));
        AddItemComboBox(QStringLiteral("N"), QStringLiteral("No"));
        break;
    case 15:
        SetIntRange(1, 12);
        ClearItemsComboBox();
        // Padded to two digits, 1 becomes 01 and 12 stays 12. The descriptions are empty, so
        // ListaConDescrizioni answers false for this list.
        for (int m = 1; m <= 12; ++m)
            AddItemComboBox(PadSinistro(QString::number(m), 2, QLatin1Char('0')), QString());
        break;
    case 23:
        ClearItemsComboBox();
        break;
    default:
        break;
    }
}

// Runs after CreateControl: without a control, or for a type that is not a lookup, there is
// nothing to add.
void TMaskObj::CompleteSetup()
{
    if (!IsTipoLookup(m_tipoInput) || !m_haControllo)
        return;
    const TTabellaLookup *t = TabellaLookup(m_tipoInput);
    constexpr int immagineLookup = 75, immagineAnagrafica = 38;
    AddEditButton(t->Caption, immagineLookup, VK_F8, QString(), QString(), true);
    if (m_tipoInput == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || m_tipoInput == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA)
        AddEditButton(QStringLiteral("Visualizza/Gestione informazioni anagrafica"), immagineAnagrafica, VK_F5, QString(),
                      QString(), true);
    // Personal-data types get their table and key field here; for the other lookup types this
    // method sets no source.
    if (IsTipoAnagrafica(m_tipoInput))
        SetDBLookup(QString(), TabellaLookupAnagraficaUnica(), nullptr, t->CampoChiave);
    CreateLabelInput();
}

// Starts an empty description beside the field, with -1 standing for no image. DeleteEditButtons
// takes it away again.
void TMaskObj::CreateLabelInput()
{
    m_haDescrizione = true;
    m_testoDescrizione.clear();
    m_valoreDescrizione.clear();
    m_immagineDescrizione = -1;
    notifica(acDescrizione);
}

// --- value

QString TMaskObj::LeggiTestoControllo() const
{
    // Classes that hold no value read as empty, and a check box counts as ticked only with exactly
    // X.
    switch (Classe()) {
    case TClasseControllo::Nessuno:
    case TClasseControllo::Bottone:
        return {};
    case TClasseControllo::CheckBox:
        return m_testo == QLatin1String("X") ? m_testo : QString();
    default:
        return m_testo.trimmed();
    }
}

// For amount types the decimal is kept next to the text. The value handed in is preferred; without
// one, it is read back from the text.
void TMaskObj::impostaTesto(const QString &Testo, const std::optional<TDecimale> &Valore)
{
    m_testo = Testo;
    if (IsTipoImporto(m_tipoInput))
        m_importo = Valore ? *Valore : LetturaDecimale(m_tipoInput, m_testo.trimmed());
}

void TMaskObj::ScriviTestoControllo(const QString &Testo)
{
    scriviControllo(Testo, std::nullopt);
}

// The one place where a written text is normalised and stored. Valore is the number behind the
// text, or nothing when the text alone is known.
void TMaskObj::scriviControllo(const QString &Testo, const std::optional<TDecimale> &Valore)
{
    QString t = Testo.trimmed();
    switch (Classe()) {
    case TClasseControllo::Nessuno:
    case TClasseControllo::Bottone:
        return;
    case TClasseControllo::CheckBox:
        t = t == QLatin1String("X") ? t : QString();
        break;
    default:
        // Text is cut and put in upper case: rossi with a length of 3 becomes ROS. The qMax
        // matters because left() returns the whole string for a negative length; with it such a
        // length gives an empty text.
        t = t.left(qMax(0, m_maxLength)).toUpper();
        break;
    }
    // An unchanged text raises neither a refresh nor OnChange, so a handler that writes back the
    // same value does not start another round.
    if (t == m_testo)
        return;
    // the number given is the one the text shows, unless the text had to be cut
    impostaTesto(t, t == Testo ? Valore : std::nullopt);
    notifica(acValore);
    // A value written by the program is already in its display form: it reaches the window as a
    // change without the clean-up of typed text (which would drop the thousands points).
    if (!m_inOnChange && !m_riformattazione && OnChange)
        OnChange(*this);
}

// All typed setters end here, with text, number and sign already worked out by the conversion for
// the type.
void TMaskObj::scrivi(const TTestoCampo &t)
{
    scriviControllo(t.Testo, t.Valore);
    // Negativo is optional: when absent the colour is left as it is, when false the normal window
    // colour comes back after a negative value.
    if (t.Negativo)
        SetFontColor(*t.Negativo ? ColoriCampo::Negativo : ColoreTestoFinestra);
    // Done even when the text did not change, so the description is looked up at each write by the
    // program.
    if (IsTipoLookup(m_tipoInput))
        aggiornaDescrizioneLookup();
}

QString TMaskObj::AsString() const
{
    if (!m_haControllo)
        return {};
    const QString t = LetturaStringa(m_tipoInput, LeggiTestoControllo(), m_maxLength);
    // The code form is applied on reading too; a text the form does not accept is returned as it
    // stands.
    return m_forma ? m_forma->Forma(t).value_or(t) : t;
}

int TMaskObj::AsInteger() const
{
    if (!m_haControllo)
        return 0;
    if (IsTipoImporto(m_tipoInput)) {
        // The decimals are dropped, so 12.99 gives 12. An amount beyond the range of int, such as
        // 3000000000, gives 0 rather than a wrapped number.
        const qint64 n = m_importo.Tronca(0).Intero().value_or(0);
        return n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min() ? 0 : int(n);
    }
    return LetturaIntero(m_tipoInput, LeggiTestoControllo());
}

TDecimale TMaskObj::AsDecimale() const
{
    if (!m_haControllo)
        return {};
    // Amounts come from the stored decimal and not from the displayed text; other types are read
    // from the text, and an unreadable one gives the default decimal.
    if (IsTipoImporto(m_tipoInput))
        return m_importo;
    return LeggiNumeroDigitato(AsString()).value_or(TDecimale());
}

double TMaskObj::AsFloat() const
{
    if (!m_haControllo)
        return 0;
    return IsTipoImporto(m_tipoInput) ? m_importo.ToDouble() : LetturaFloat(m_tipoInput, LeggiTestoControllo());
}

void TMaskObj::SetAsString(const QString &Valore)
{
    // The form comes before the conversion, so the text is cut and displayed in its final shape; a
    // value the form rejects goes on unchanged.
    if (m_haControllo)
        scrivi(ScritturaDaStringa(m_tipoInput, m_forma ? m_forma->Forma(Valore).value_or(Valore) : Valore, m_def.ShortView, m_maxLength));
}

void TMaskObj::SetAsInteger(int Valore)
{
    if (m_haControllo)
        scrivi(ScritturaDaIntero(m_tipoInput, Valore, m_def.ShortView, m_maxLength));
}

void TMaskObj::SetAsDecimale(const TDecimale &Valore)
{
    if (m_haControllo)
        scrivi(ScritturaDaDecimale(m_tipoInput, Valore, m_def.ShortView, m_maxLength));
}

void TMaskObj::SetAsFloat(double Valore)
{
    if (m_haControllo)
        scrivi(ScritturaDaFloat(m_tipoInput, Valore, m_def.ShortView, m_maxLength));
}

void TMaskObj::SetFontColor(TColore Valore)
{
    // Classes without coloured text are skipped, and so is a colour already in use, which spares
    // the view a refresh.
    const TClasseControllo c = Classe();
    if (c == TClasseControllo::Nessuno || c == TClasseControllo::CheckBox || c == TClasseControllo::Bottone ||
        m_coloreTesto == Valore)
        return;
    m_coloreTesto = Valore;
    notifica(acValore);
}

// --- state

bool TMaskObj::ReadOnly() const
{
    if (!m_haControllo)
        return false;
    // A button keeps no read-only flag of its own: being read-only means being disabled, and
    // SetReadOnly writes the same m_enabled.
    return Classe() == TClasseControllo::Bottone ? !m_enabled : m_readOnly;
}

void TMaskObj::SetReadOnly(bool Valore)
{
    if (!m_haControllo)
        return;
    if (Classe() == TClasseControllo::Bottone)
        m_enabled = !Valore;
    else
        m_readOnly = Valore;
    // The edit buttons follow the field, so a lookup cannot be started from a field that was just
    // made read-only.
    for (TEditButton &b : m_bottoni)
        b.Enabled = !Valore;
    notifica(acStato | acBottoni);
}

bool TMaskObj::Enabled() const
{
    return m_haControllo && m_enabled;
}

void TMaskObj::SetEnabled(bool Valore)
{
    if (!m_haControllo)
        return;
    m_enabled = Valore;
    for (TEditButton &b : m_bottoni)
        b.Enabled = Valore;
    notifica(acStato | acBottoni);
}

bool TMaskObj::Visible() const
{
    // A field without a control is reported as neither visible nor enabled, whatever its flags
    // hold.
    return m_haControllo && m_visible;
}

void TMaskObj::SetVisible(bool Valore)
{
    if (!m_haControllo)
        return;
    m_visible = Valore;
    notifica(acStato | acBottoni);
}

bool TMaskObj::Obbligatorio() const
{
    return m_haControllo && m_obbligatorio;
}

void TMaskObj::SetObbligatorio(bool Valore)
{
    // Setting the same value again stops here and causes no refresh.
    if (!m_haControllo || m_tipoInput == 0 || m_obbligatorio == Valore)
        return;
    m_obbligatorio = Valore;
    notifica(acStato);
}

void TMaskObj::SetHint(const QString &Valore)
{
    m_hint = Valore;
    notifica(acStato);
}

QString TMaskObj::Caption() const
{
    // Caption, image and image size belong to buttons alone; the other classes answer with an
    // empty text, -1 and 0, and their setters are ignored.
    return Classe() == TClasseControllo::Bottone ? m_caption : QString();
}

void TMaskObj::SetCaption(const QString &Valore)
{
    if (Classe() != TClasseControllo::Bottone)
        return;
    m_caption = Valore;
    notifica(acStato);
}

int TMaskObj::ImageIndex() const
{
    return Classe() == TClasseControllo::Bottone ? m_imageIndex : -1;
}

void TMaskObj::SetImageIndex(int Valore)
{
    if (Classe() != TClasseControllo::Bottone)
        return;
    m_imageIndex = Valore;
    notifica(acStato);
}

int TMaskObj::ImageSize() const
{
    return Classe() == TClasseControllo::Bottone ? m_imageSize : 0;
}

void TMaskObj::SetImageSize(int Valore)
{
    if (Classe() != TClasseControllo::Bottone)
        return;
    m_imageSize = Valore;
    notifica(acStato);
}

// --- limits

void TMaskObj::SetIntRange(int Min, int Max)
{
    // Stored as given and without a notification; the caller passes Min not above Max.
    m_minInt = Min;
    m_maxInt = Max;
}

void TMaskObj::GetIntRange(int &Min, int &Max) const
{
    Min = m_minInt;
    Max = m_maxInt;
}

void TMaskObj::SetFloatRange(double Min, double Max)
{
    m_minFloat = Min;
    m_maxFloat = Max;
}

void TMaskObj::GetFloatRange(double &Min, double &Max) const
{
    Min = m_minFloat;
    Max = m_maxFloat;
}

void TMaskObj::SetStringRange(const QString &Min, const QString &Max)
{
    // The type decides how the texts are read and which pair of limits they reach. For numbers
    // each end stands alone: an unreadable Min keeps the old minimum while a good Max is still
    // taken.
    if (IsTipoNumero(m_tipoInput)) {
        if (const auto min = LeggiNumeroDigitato(Min))
            m_minFloat = min->ToDouble();
        if (const auto max = LeggiNumeroDigitato(Max))
            m_maxFloat = max->ToDouble();
    } else if (IsTipoData(m_tipoInput)) {
        // Dates become numbers and share the float limits. Both must be readable, otherwise the
        // previous range stays whole.
        const auto min = DataANumero(Min), max = DataANumero(Max);
        if (min && max) {
            m_minFloat = *min;
            m_maxFloat = *max;
        }
    } else if (IsTipoIntero(m_tipoInput)) {
        LeggiIntero(Min, m_minInt);
        LeggiIntero(Max, m_maxInt);
    }
}

void TMaskObj::GetStringRange(QString &Min, QString &Max) const
{
    // Cleared first because only numeric and integer types fill them; for a date range both texts
    // come back empty.
    Min.clear();
    Max.clear();
    if (IsTipoNumero(m_tipoInput)) {
        Min = TestoGenerale(m_minFloat);
        Max = TestoGenerale(m_maxFloat);
    } else if (IsTipoIntero(m_tipoInput)) {
        Min = QString::number(m_minInt);
        Max = QString::number(m_maxInt);
    }
}

// --- edit buttons

int TMaskObj::AddEditButton(const QString &AHint, int AImageIndex, quint16 Key, const QString &UID, const QString &ACaption,
                            bool Transparent)
{
    if (!m_haControllo || m_tipoInput == 0)
        return -1;
    // A new button starts enabled only when the field is both writable and enabled. The index
    // returned counts from 0, and -1 means that nothing was added.
    m_bottoni.append({AHint, AImageIndex, Key, UID, ACaption, Transparent, !ReadOnly() && m_enabled});
    notifica(acBottoni | acDescrizione);
    return int(m_bottoni.size()) - 1;
}

int TMaskObj::SetImageEditButton(int EditButtonIndex, int ImageIndex)
{
    if (ImageIndex == -1 || m_tipoInput == 0 || EditButtonIndex < 0 || EditButtonIndex >= m_bottoni.size())
        return -1;
    m_bottoni[EditButtonIndex].ImageIndex = ImageIndex;
    notifica(acBottoni);
    return -1;
}

void TMaskObj::DeleteEditButtons()
{
    // The description goes together with the buttons; CreateLabelInput has to be called again to
    // have it back. Indexes returned by AddEditButton no longer hold after this.
    m_bottoni.clear();
    m_haDescrizione = false;
    m_testoDescrizione.clear();
    m_valoreDescrizione.clear();
    m_immagineDescrizione = -1;
    notifica(acBottoni | acDescrizione);
}

int TMaskObj::IndexEditButton(const QString &UID) const
{
    // Counts from 0 and gives -1 when nothing matches. The buttons of CompleteSetup have an empty
    // UID, so a search for an empty UID finds just the first of them.
    for (int i = 0; i < m_bottoni.size(); ++i)
        if (m_bottoni[i].UID.compare(UID, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// --- value list

int TMaskObj::GetCountComboBox() const
{
    return isLista() ? int(m_comboValore.size()) : 0;
}

void TMaskObj::AddItemComboBox(const QString &Valore, const QString &Descrizione)
{
    if (!isLista())
        return;
    // Values and descriptions are two parallel lists: they grow and are emptied together, so one
    // index serves both.
    m_comboValore << Valore;
    m_comboDescrizione << Descrizione;
    notifica(acLista);
}

void TMaskObj::ClearItemsComboBox()
{
    if (!isLista())
        return;
    m_comboValore.clear();
    m_comboDescrizione.clear();
    notifica(acLista);
}

bool TMaskObj::EsisteValoreInComboBox(const QString &Valore) const
{
    // The search counts from 1, so 0 means absent.
    return IndexValoreComboBox(Valore) > 0;
}

QString TMaskObj::GetValoreComboBox(int Index, const QString &Default) const
{
    // Index counts from 1: in the M and F list, 1 gives M and 2 gives F. Any other index, or a
    // field that is not a list, gives Default.
    return isLista() && Index >= 1 && Index <= m_comboValore.size() ? m_comboValore[Index - 1] : Default;
}

void TMaskObj::SetValoreComboBox(int Index, const QString &Valore)
{
    if (isLista() && Index >= 1 && Index <= m_comboValore.size()) {
        m_comboValore[Index - 1] = Valore;
        notifica(acLista);
    }
}

QString TMaskObj::GetDescrizioneComboBox(int Index, const QString &Default) const
{
    return isLista() && Index >= 1 && Index <= m_comboDescrizione.size() ? m_comboDescrizione[Index - 1] : Default;
}

void TMaskObj::SetDescrizioneComboBox(int Index, const QString &Descrizione)
{
    if (isLista() && Index >= 1 && Index <= m_comboDescrizione.size()) {
        m_comboDescrizione[Index - 1] = Descrizione;
        notifica(acLista);
    }
}

int TMaskObj::IndexValoreComboBox(const QString &Valore) const
{
    if (!isLista())
        return 0;
    // Case is ignored and the first match wins, so m is found at position 1 of the M and F list.
    // The result can be passed directly to GetValoreComboBox.
    for (int i = 0; i < m_comboValore.size(); ++i)
        if (m_comboValore[i].compare(Valore, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void TMaskObj::SetColumnComboBox(const QString &TestoColonna1, const QString &TestoColonna2)
{
    ComboBoxColonna[0] = TestoColonna1;
    ComboBoxColonna[1] = TestoColonna2;
}

// One description that is not empty is enough to answer true.
bool TMaskObj::ListaConDescrizioni() const
{
    for (const QString &d : m_comboDescrizione)
        if (!d.isEmpty())
            return true;
    return false;
}

// --- lookup source

void TMaskObj::SetDBLookup(const QString &SQL, const QString &TableName, TDataSet *DataSet, const QString &FieldName)
{
    // The old source is closed before its settings are dropped. Then exactly one source is
    // recorded, the SQL ahead of the table name and the table name ahead of the data set; nothing
    // is opened until CreateLookup.
    DestroyLookup();
    m_lookupSQL.clear();
    m_lookupTableName.clear();
    m_lookupEsterno = nullptr;
    m_lookupFieldName = FieldName;
    if (!SQL.isEmpty())
        m_lookupSQL = SQL;
    else if (!TableName.isEmpty())
        m_lookupTableName = TableName;
    else
        m_lookupEsterno = DataSet;
}

void TMaskObj::CreateLookup()
{
    try {
        // What is opened here is also kept in m_lookupQuery or m_lookupTable, which tells
        // DestroyLookup how to release it. A data set given by the caller goes into
        // m_lookupDataSet alone and is not closed by this class.
        if (!m_lookupSQL.isEmpty())
            m_lookupDataSet = m_lookupQuery = EseguiQuery(m_lookupSQL, false, QString(), false);
        else if (!m_lookupTableName.isEmpty())
            m_lookupDataSet = m_lookupTable = LockTabella(m_lookupTableName, QString(), true, false, false, false);
        else
            m_lookupDataSet = m_lookupEsterno;
    } catch (...) {
        // The error is shown and not passed on; a null data set is how a failed opening can be
        // recognised.
        m_lookupDataSet = nullptr;
        ViewEccezioneTesto(QStringLiteral("CreateLookup"), QStringLiteral("IdMask: ") + QString::number(m_def.IdMask));
    }
}

void TMaskObj::DestroyLookup()
{
    // Cleared before the release, so that nothing reads the lookup through this pointer once its
    // source is closed.
    m_lookupDataSet = nullptr;
    try {
        if (m_lookupQuery)
            ChiudiQuery(m_lookupQuery);
        if (m_lookupTable)
            UnlockTabella(m_lookupTable);
    } catch (...) {
        // After a failed release both pointers are forgotten, so a later call, including the one
        // in the destructor, does not try them again.
        m_lookupQuery = nullptr;
        m_lookupTable = nullptr;
        ViewEccezioneTesto(QStringLiteral("DestroyLookup"), QStringLiteral("IdMask: ") + QString::number(m_def.IdMask));
    }
}

// --- control table

bool TMaskObj::AssignTabellaDiControllo(TDataSet *DataSet, const QString &CampoDiControllo)
{
    // The previous table is released before a new one is made. Passing a null DataSet therefore
    // just removes the control table, and counts as success.
    if (m_tabellaDiControllo)
        UnlockTabella(m_tabellaDiControllo);
    m_nomeCampoTabellaDiControllo.clear();
    if (!DataSet)
        return true;
    m_tabellaDiControllo = CreaTabellaVirtuale(DataSet, false);
    if (!m_tabellaDiControllo)
        return false;
    // The field name is kept only once the table exists; after a failure it stays empty and
    // ViewTabellaDiControllo does nothing.
    m_nomeCampoTabellaDiControllo = CampoDiControllo;
    return true;
}

void TMaskObj::ViewTabellaDiControllo()
{
    // A negative index from FindField means that the table lacks the control field, and the list
    // is not opened.
    if (!m_tabellaDiControllo || m_nomeCampoTabellaDiControllo.isEmpty() ||
        m_tabellaDiControllo->FindField(m_nomeCampoTabellaDiControllo) < 0)
        return;
    TTabellaDati dati;
    // The grid shows a copy, which also carries back the chosen row in RigaCorrente.
    CopiaDataSetInTabellaDati(m_tabellaDiControllo, dati);
    if (!ViewDBGridFormLarghezzeAuto(dati, {}, {}, m_def.Descrizione, m_nomeCampoTabellaDiControllo, AsString(), -1))
        return;
    const int campo = dati.IndiceCampo(m_nomeCampoTabellaDiControllo);
    // The row can be out of range when there is nothing to pick, as in an empty table. A valid one
    // is written through SetAsString, so it is converted like any other value and raises OnChange
    // if the text changes.
    if (campo >= 0 && dati.RigaCorrente >= 0 && dati.RigaCorrente < dati.NumeroRighe())
        SetAsString(dati.Valore(dati.RigaCorrente, campo).toString());
}
