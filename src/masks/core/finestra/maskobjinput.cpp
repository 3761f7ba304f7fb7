// The input behaviour of a field: entering, leaving with its checks, keys, changes, edit buttons,
// the description of coded values and the tooltip.
#include "masks/core/finestra/maskobj.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "masks/core/definizione/regoleinput.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDate>

namespace {

// Sets a flag for the life of a handler.
class TIn {
public:
    // The earlier value is saved and put back, so when a handler runs again inside itself the
    // inner exit leaves the flag true and only the outermost one clears it, even when an exception
    // passes through.
    explicit TIn(bool &flag) : m_flag(flag), m_prima(flag) { m_flag = true; }
    ~TIn() { m_flag = m_prima; }

private:
    bool &m_flag;
    bool m_prima;
};

// "Continua" keeps the value (only with the user setting on), "Correggi" or a closed question correct it.
bool chiediContinuaCorreggi(const QStringList &Righe)
{
    // mrOk is the answer of the first button, shown as "Continua". With the setting off there is
    // no choice: the message appears and false tells the caller to keep the user in the field.
    if (PrgConf.Impostazioni.DisabilitaControlloLimiti)
        return ViewQueryMessaggioRighe(Righe, PrgConf.AppInfo.Titolo, tmAttenzione, {tbOk, tbAnnulla}, tbOk,
                                       {QStringLiteral("Continua"), QStringLiteral("Correggi")}) == mrOk;
    ViewMessaggio(Righe, PrgConf.AppInfo.Titolo, tmAttenzione);
    return false;
}

QString dueDecimali(double v)
{
    // Two fixed decimals with a comma and no thousands separators: 1234.5 gives "1234,50".
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool isDropDown(int tipo)
{
    return IsTipoData(tipo) || IsTipoLista(tipo);
}

} // namespace

// --- entering and leaving

void TMaskObj::HandleOnEnter()
{
    TIn in(m_inOnEnter);
    const TClasseControllo c = Classe();
    if (m_vista && c != TClasseControllo::Nessuno && c != TClasseControllo::CheckBox && c != TClasseControllo::Bottone) {
        int inizio = 0, lunghezza = 0;
        // Text already selected when the focus arrives is removed. It goes through TestoDigitato,
        // so the change handling runs as if the user had deleted it: "ABCD" with two characters
        // selected from position 1 becomes "AD".
        m_vista->Selezione(inizio, lunghezza);
        if (lunghezza > 0)
            TestoDigitato(QString(m_testo).remove(inizio, lunghezza));
    }
    // Clears the negative colour left by an earlier exit, unless Segnala has marked the field:
    // that mark outlives the focus.
    SetFontColor(m_segnalazione.isEmpty() ? ColoreTestoFinestra : ColoriCampo::Negativo);
    CreateLookup();
    // a read-only amount keeps its display form: nothing is typed into it; a text that is no
    // number stays as typed, to be corrected
    if (!ReadOnly() && MotivoValoreNonLetto().isEmpty()) {
        // Marks the rewriting of the text as a reformatting rather than typing;
        // formattaValoreUscita raises the same flag when it writes the value back.
        TIn r(m_riformattazione);
        if (IsTipoImporto(m_tipoInput)) {
            // The amount is taken from m_importo, not from the text, and handed over together with
            // its new text. A zero is shown as an empty box.
            const TDecimale v = CifreGenerali(m_importo);
            scriviControllo(v.IsZero() ? QString() : v.Testo(), v);
        } else if (IsTipoIntero(m_tipoInput)) {
            ScriviTestoControllo(AzzeraSeZero(QString::number(AsInteger())));
        }
    }
    // Stays true until an exit succeeds: a refused exit returns before the line that clears it.
    m_etichettaAttiva = true;
    notifica(acEtichetta | acStato);
    if (OnEnter)
        OnEnter(*this);
}

bool TMaskObj::HandleOnExit()
{
    // aggiornaDescrizioneLookup reads this flag: it warns of an unknown code only while the field
    // is being left.
    TIn in(m_inOnExit);
    try {
        DestroyLookup();
        // The order matters: the value is first read and rewritten in its final form, then
        // compared with the limits, then searched in the table. The first refusal stops the chain,
        // so the user gets one message at a time and OnExit does not run.
        if (!formattaValoreUscita() || !controllaLimiti() || !controllaTabellaDiControllo()) {
            if (m_vista)
                m_vista->PrendiFuoco();
            return false;
        }
        // Only negative numbers are coloured here; for the others the colour chosen by
        // HandleOnEnter stays.
        if ((IsTipoImporto(m_tipoInput) && m_importo.IsNegativo()) || (IsTipoIntero(m_tipoInput) && AsInteger() < 0))
            SetFontColor(ColoriCampo::Negativo);
        if (OnExit)
            OnExit(*this);
        m_etichettaAttiva = false;
        notifica(acEtichetta | acStato);
    } catch (...) {
        // An exception is shown with the field's id but does not hold the focus: the method still
        // returns true.
        ViewEccezioneTesto(QStringLiteral("OnExit"), QStringLiteral("IdMask: ") + QString::number(m_def.IdMask));
    }
    return true;
}

QString TMaskObj::MotivoValoreNonLetto() const
{
    // An empty result means the text can be read. A field with a form is judged by that form
    // alone, before any numeric rule, and an empty text is accepted.
    if (m_haControllo && m_forma) {
        const QString t = LeggiTestoControllo().trimmed();
        return t.isEmpty() || m_forma->Forma(t) ? QString() : m_forma->Attesa;
    }
    if (!m_haControllo || !(IsTipoImporto(m_tipoInput) || IsTipoIntero(m_tipoInput)))
        return {};
    QString t = LeggiTestoControllo();
    // A percentage has stricter rules than other amounts: "12.5" is refused because of the point,
    // while "12,5%" loses its sign and is checked as "12,5".
    if (m_tipoInput == TIPO_INPUT_DECIMAL_0_100) {
        if (t.contains(QLatin1Char('.')))
            return QStringLiteral("La percentuale si scrive senza punti, con i decimali dopo la virgola (12,5).");
        t.remove(QLatin1Char('%'));
    }
    return MotivoNumeroNonLetto(t);
}

bool TMaskObj::formattaValoreUscita()
{
    // A number typed the wrong way is not read as 0 and emptied, a code with no form not cut to the
    // column: it stays, marked, with the reason, and the field keeps the focus until it is
    // corrected or cleared.
    if (const QString motivo = MotivoValoreNonLetto(); !motivo.isEmpty()) {
        SetFontColor(ColoriCampo::Negativo);
        avvisa(motivo);
        ViewMessaggio({QStringLiteral("Valore non valido: \u00AB") + LeggiTestoControllo() + QStringLiteral("\u00BB"), motivo},
                      PrgConf.AppInfo.Titolo, tmAttenzione);
        return false;
    }
    TIn r(m_riformattazione);
    if (m_forma) {
        // Reading the value and writing it back looks idle, but it passes the typed text through
        // the setter, which rewrites the control.
        SetAsString(AsString());
    } else if (IsTipoImporto(m_tipoInput)) {
        // as a written amount: six decimals at most, then the kind's own rounding
        SetAsDecimale(m_importo.Arrotonda(6));
    } else if (IsTipoIntero(m_tipoInput)) {
        SetAsInteger(AsInteger());
    } else if (m_tipoInput == TIPO_INPUT_MESI || IsTipoLookup(m_tipoInput)) {
        SetAsString(AsString());
    } else if (IsTipoData(m_tipoInput)) {
        // Three outcomes: nothing left after normalising passes without a question, a valid date
        // is written back, and anything else is left as typed while the user decides.
        const QString data = NormalizzaData(LeggiTestoControllo());
        if (data.isEmpty())
            return true;
        if (IsDataValida(data)) {
            SetAsString(AsString());
            return true;
        }
        // Today's date serves as the example in both accepted spellings, such as "05/03/2024 -
        // 05032024".
        const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        return chiediContinuaCorreggi({QStringLiteral("Formato data non valido"), QStringLiteral("Es.: "),
                                       oggi + QStringLiteral(" - ") + QString(oggi).remove(QLatin1Char('/'))});
    }
    return true;
}

bool TMaskObj::controllaLimiti()
{
    // Used by the list, day-month and month-year kinds. Amounts and integers are compared by their
    // numeric value instead.
    const QString valore = LeggiTestoControllo().trimmed();
    if (IsTipoImporto(m_tipoInput)) {
        const TDecimale &v = m_importo;
        // Zero counts as "not filled in" and passes whatever the limits are: with a minimum of 10,
        // 0 is accepted and 5 raises the question. Both limits are themselves allowed.
        if (!v.IsZero() && (v < TDecimale::DaDouble(m_minFloat) || v > TDecimale::DaDouble(m_maxFloat)))
            return chiediContinuaCorreggi({QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: ") + dueDecimali(m_minFloat),
                                           QStringLiteral("Max: ") + dueDecimali(m_maxFloat)});
    } else if (IsTipoIntero(m_tipoInput)) {
        const int v = AsInteger();
        // Same exemption for zero as with amounts.
        if (v != 0 && (v < m_minInt || v > m_maxInt))
            return chiediContinuaCorreggi({QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: ") + QString::number(m_minInt),
                                           QStringLiteral("Max: ") + QString::number(m_maxInt)});
    } else if (IsTipoData(m_tipoInput)) {
        // Dates share m_minFloat and m_maxFloat with the amounts, holding day numbers there. A
        // text that gives no day number is skipped, since formattaValoreUscita has already asked
        // about it.
        if (const auto giorni = DataANumero(AsString()); giorni && (*giorni < m_minFloat || *giorni > m_maxFloat))
            return chiediContinuaCorreggi({QStringLiteral("Data fuori dai limiti."), QStringLiteral("Min: ") + NumeroAData(m_minFloat),
                                           QStringLiteral("Max: ") + NumeroAData(m_maxFloat)});
    } else if (isLista()) {
        // A list without values restricts nothing. The comparison is exact in case, so "a" does
        // not match an entry "A".
        if (!valore.isEmpty() && !m_comboValore.isEmpty() && !m_comboValore.contains(valore, Qt::CaseSensitive)) {
            // The message box takes the focus, so the control that had it is remembered first. It
            // is restored only if the user keeps the value; otherwise HandleOnExit brings the
            // focus back to this field.
            const auto ripristina = m_vista ? m_vista->MemorizzaFuocoAttivo() : std::function<void()>();
            if (!chiediContinuaCorreggi({QStringLiteral("Valore non presente nella lista.")}))
                return false;
            if (ripristina)
                ripristina();
        }
    } else if (m_tipoInput == TIPO_INPUT_GG_MM) {
        // A day and month is checked as a whole date by adding the edition's year, so 29 February
        // depends on that year. The month and year below get day 01 in front instead: "102010" is
        // tested as "01102010".
        if (!valore.isEmpty() && !IsDataValida(NormalizzaData(valore + QStringLiteral(EDIZIONE_ANNO))))
            return chiediContinuaCorreggi({QStringLiteral("Formato data non valido"), QStringLiteral("Esempio: 1805")});
    } else if (m_tipoInput == TIPO_INPUT_MM_AAAA) {
        // An empty month and year is left as it is, like an empty day and month.
        if (!valore.isEmpty() && !IsDataValida(NormalizzaData(QStringLiteral("01") + valore)))
            return chiediContinuaCorreggi({QStringLiteral("Formato data non valido"), QStringLiteral("Es.: 102010")});
    }
    return true;
}

bool TMaskObj::controllaTabellaDiControllo()
{
    // The check is optional: without a table, without a column name, or with a column the table
    // does not have, every value passes.
    if (!m_tabellaDiControllo || m_nomeCampoTabellaDiControllo.isEmpty() ||
        m_tabellaDiControllo->FindField(m_nomeCampoTabellaDiControllo) < 0)
        return true;
    const QString valore = LeggiTestoControllo().trimmed();
    if (valore.isEmpty())
        return true;
    m_tabellaDiControllo->First();
    if (m_tabellaDiControllo->Locate({m_nomeCampoTabellaDiControllo}, {valore}, true))
        return true;
    const auto ripristina = m_vista ? m_vista->MemorizzaFuocoAttivo() : std::function<void()>();
    if (!chiediContinuaCorreggi({QStringLiteral("Valore non presente in tabella")}))
        return false;
    if (ripristina)
        ripristina();
    return true;
}

// --- keys and changes

void TMaskObj::HandleOnKeyDown(quint16 &Key, Qt::KeyboardModifiers Shift)
{
    TIn in(m_inOnKeyDown);
    // Buttons come first, so one bound to F8 wins over the popup below. Setting Key to 0 tells the
    // caller the key is used up, and OnKeyDown is not called for it. The test on 0 keeps a button
    // with no key from firing.
    for (int i = 0; i < m_bottoni.size(); ++i)
        if (Key != 0 && m_bottoni[i].Key == Key) {
            Key = 0;
            HandleOnEditButtonClick(i);
            return;
        }
    if (isDropDown(m_tipoInput) && Key == VK_F8) {
        // F8 is consumed for dates and lists even when there is no view to open the popup.
        Key = 0;
        if (m_vista)
            m_vista->ApriPopup();
        return;
    }
    if (OnKeyDown)
        OnKeyDown(*this, Key, Shift);
}

void TMaskObj::HandleOnKeyPress(QChar &Key)
{
    TIn in(m_inOnKeyPress);
    // The filter may replace the character, and the caller sees the result through the reference.
    // A refused one becomes 0 and reaches neither the search nor OnKeyPress.
    Key = TastoFiltrato(m_tipoInput, Key);
    if (Key.unicode() == 0)
        return;
    if (IsRicercaDuranteDigitazione(m_tipoInput))
        LookupKeyPress(Key);
    if (OnKeyPress)
        OnKeyPress(*this, Key);
}

void TMaskObj::LookupKeyPress(QChar Key)
{
    if (ReadOnly() || !Enabled() || Classe() != TClasseControllo::Testo || !m_lookupDataSet)
        return;
    const int campo = m_lookupDataSet->FindField(m_lookupFieldName);
    if (campo < 0)
        return;
    // Only unaccented letters and digits start a search; Backspace and other keys stop at the test
    // below and leave the description as it is.
    if (Key.unicode() >= u'a' && Key.unicode() <= u'z')
        Key = Key.toUpper();
    if (!((Key.unicode() >= u'0' && Key.unicode() <= u'9') || (Key.unicode() >= u'A' && Key.unicode() <= u'Z')))
        return;
    // Without a view the key is taken as typed at the end of the text.
    int inizio = int(m_testo.size()), lunghezza = 0;
    if (m_vista)
        m_vista->Selezione(inizio, lunghezza);
    // The key is not in m_testo yet, so the text it will produce is built here: "ROSI" with the
    // caret at 3 and key S gives "ROSSI". A selection is replaced by the key.
    QString testo = m_testo.left(inizio) + Key + m_testo.mid(inizio + lunghezza);
    const int dimensione = m_lookupDataSet->Campo(campo).Size;
    if (dimensione > 0)
        testo = testo.left(dimensione);
    m_completamento.clear();
    bool trovato = false;
    // A scan from the first row that stops at the first key beginning with the text, so
    // m_completamento holds one entry at most. It moves the current row of the lookup dataset.
    for (m_lookupDataSet->First(); !m_lookupDataSet->Eof(); m_lookupDataSet->Next()) {
        const QString chiave = m_lookupDataSet->Valore(campo).toString();
        if (chiave.startsWith(testo, Qt::CaseInsensitive)) {
            m_completamento << chiave;
            const auto colonna = [&](const char *nome) {
                const int i = m_lookupDataSet->FindField(QString::fromLatin1(nome));
                return i < 0 ? QString() : m_lookupDataSet->Valore(i).toString().trimmed();
            };
            aggiornaDescrizioneAnagrafica(colonna("cogn_rag_s"), colonna("nome"));
            trovato = true;
            break;
        }
    }
    // Without a match the description is emptied, so the name found for the previous key does not
    // stay beside a different code.
    if (!trovato)
        aggiornaDescrizioneAnagrafica(QString(), QString());
    notifica(acLista);
}

void TMaskObj::aggiornaDescrizioneAnagrafica(const QString &Cognome, const QString &Nome)
{
    if (!m_haDescrizione)
        return;
    m_testoDescrizione = CapitalizzaDescrizione(Cognome);
    if (!Nome.isEmpty())
        m_testoDescrizione += QStringLiteral(" - ") + CapitalizzaDescrizione(Nome);
    // Removes the warning image that aggiornaDescrizioneLookup may have set for an unknown code.
    m_immagineDescrizione = -1;
    notifica(acDescrizione);
}

void TMaskObj::TestoDigitato(const QString &Testo)
{
    const TClasseControllo c = Classe();
    if (c == TClasseControllo::Nessuno || c == TClasseControllo::Bottone)
        return;
    // A check box holds "X" or nothing, and any other text clears it. All other kinds are kept in
    // upper case.
    QString t = c == TClasseControllo::CheckBox ? (Testo == QLatin1String("X") ? Testo : QString()) : Testo.toUpper();
    // A negative maximum means no limit.
    if (c != TClasseControllo::CheckBox && m_maxLength >= 0)
        t = t.left(m_maxLength);
    // Compared before impostaTesto overwrites the old text. The view is notified even when nothing
    // changed, because what was typed may differ from what is kept ("ab" over "AB"); the change
    // handler runs only on a real difference.
    const bool diverso = t != m_testo;
    impostaTesto(t);
    notifica(acValore);
    if (diverso)
        HandleOnChange();
}

void TMaskObj::avvisa(const QString &Testo)
{
    m_ultimoAvviso = Testo;
    if (m_vista)
        m_vista->MostraAvviso(Testo);
    if (OnAvviso)
        OnAvviso(*this, Testo);
}

void TMaskObj::Segnala(const QString &Motivo)
{
    // Repeating the same reason does nothing, so callers can report it again without causing a
    // redraw.
    if (Motivo == m_segnalazione)
        return;
    m_segnalazione = Motivo;
    SetFontColor(Motivo.isEmpty() ? ColoreTestoFinestra : ColoriCampo::Negativo);
    notifica(acStato);
}

void TMaskObj::TastoNonAccettato(QChar Tasto)
{
    // Control characters such as Backspace, Tab and Enter are below 32 and raise no warning.
    if (!m_haControllo || Tasto.unicode() < 32)
        return;
    if (ReadOnly()) {
        avvisa(QStringLiteral("Campo di sola lettura: il valore non si scrive qui"));
        return;
    }
    const QString carattere = QStringLiteral("\u00AB") + Tasto + QStringLiteral("\u00BB");
    if (Classe() == TClasseControllo::Numero)
        avvisa(QStringLiteral("Carattere non ammesso in un numero: ") + carattere +
               QStringLiteral(" (si scrivono le cifre, i punti delle migliaia, la virgola dei decimali e il segno)"));
    else
        avvisa(QStringLiteral("Carattere non ammesso in questo campo: ") + carattere);
}

void TMaskObj::HandleOnChange()
{
    TIn in(m_inOnChange);
    const TPuliziaTesto pulizia = PulisciTestoCambiato(m_tipoInput, m_testo);
    // characters a pasted text brought and the kind refuses are dropped: never without a word
    if (pulizia.Riscrivi && pulizia.Testo.size() < m_testo.size()) {
        // Collects, once each, the characters that no longer appear in the cleaned text, then
        // names only the first: "1a2b" cleaned to "12" collects "ab" and warns about "a". This
        // must happen before the rewrite below, while m_testo still holds the original.
        QString tolti;
        for (const QChar c : std::as_const(m_testo))
            if (!pulizia.Testo.contains(c) && !tolti.contains(c))
                tolti += c;
        if (!tolti.isEmpty())
            TastoNonAccettato(tolti.front());
    }
    if (pulizia.Riscrivi)
        ScriviTestoControllo(pulizia.Testo);
    // Called after the rewrite, so the handler works on the cleaned text.
    if (pulizia.Notifica && OnChange)
        OnChange(*this);
}

void TMaskObj::HandleOnClick()
{
    TIn in(m_inOnClick);
    if (OnClick)
        OnClick(*this);
}

void TMaskObj::HandleCloseUp()
{
    if (OnCloseUp)
        OnCloseUp(*this);
}

void TMaskObj::HandleOnEditButtonClick(int Index)
{
    TIn in(m_inOnEditButton);
    // The focus is taken before the checks, so even a read-only or disabled field asks for it
    // before its message appears.
    if (m_vista && !m_vista->HaFuoco())
        m_vista->PrendiFuoco();
    if (ReadOnly()) {
        ViewMessaggioTesto(QStringLiteral("Campo di sola lettura"), QString(), tmInformazione);
        return;
    }
    if (!Enabled()) {
        ViewMessaggioTesto(QStringLiteral("Campo disabilitato"), QString(), tmInformazione);
        return;
    }
    if (Index < 0 || Index >= m_bottoni.size() || m_tipoInput == 0)
        return;
    // The first button of a lookup kind opens the list. Closing it without a choice leaves the
    // value alone, and OnEditButtonClick still follows in both cases.
    if (IsTipoLookup(m_tipoInput) && Index == 0)
        if (const auto scelto = ApriElencoLookup(m_tipoInput, AsString()))
            SetAsString(*scelto);
    if (m_def.IdMask != 0 && OnEditButtonClick)
        OnEditButtonClick(*this, Index);
}

// --- description of a coded value

void TMaskObj::aggiornaDescrizioneLookup()
{
    if (!m_haDescrizione)
        return;
    const QString valore = LeggiTestoControllo();
    // The same code, ignoring case, keeps its description and saves a lookup. An empty remembered
    // code never matches, so an empty text always goes on to clear the description.
    if (!m_valoreDescrizione.isEmpty() && valore.compare(m_valoreDescrizione, Qt::CaseInsensitive) == 0)
        return;
    m_immagineDescrizione = -1;
    // The remembered code is forgotten with the text, so the same code written again is looked up.
    m_valoreDescrizione = valore;
    if (valore.isEmpty()) {
        m_testoDescrizione.clear();
        notifica(acDescrizione);
        return;
    }
    const QString mancante = QStringLiteral("???");
    // The marker is passed as the text for a code not found, which lets the next line recognise
    // the case. TIPO_INPUT_CODICETRIBUTO passes an empty text instead.
    GetDescrInput(m_tipoInput, valore, m_tipoInput == TIPO_INPUT_CODICETRIBUTO ? QString() : mancante, m_testoDescrizione);
    // This local flag hides the method of the same name. The m_inOnExit condition keeps codes set
    // by the program or still being typed from opening a message.
    const bool avvisa = !IsTipoAnagrafica(m_tipoInput) && m_testoDescrizione == mancante && m_inOnExit;
    if (avvisa)
        m_immagineDescrizione = 121;
    // Sent before the message, so the view learns of the marker and image while the box has yet to
    // open.
    notifica(acDescrizione);
    if (avvisa)
        ViewMessaggioTesto(QStringLiteral("Valore non presente in tabella"), QString(), tmAttenzione);
}

// --- tooltip

bool TMaskObj::HandleShowHint(TUserHint &Hint) const
{
    try {
        // The work is done on copies, so a hint refused because the popup is open leaves Hint
        // unchanged.
        QString caption = Hint.Caption, testo = Hint.HintInfo;
        if (IsTipoData(m_tipoInput)) {
            if (m_vista && m_vista->PopupAperto())
                return false;
            caption.clear();
            testo = QStringLiteral("F8 Calendario");
        } else if (isLista()) {
            if (m_vista && m_vista->PopupAperto())
                return false;
            const QString valore = LeggiTestoControllo();
            // The index counts from 1 and anything below means not found, hence the "- 1" on both
            // lists, which must run in parallel.
            const int indice = IndexValoreComboBox(valore);
            if (!valore.isEmpty() && indice > 0 && !m_comboDescrizione[indice - 1].isEmpty()) {
                caption = QStringLiteral("Descrizione valore");
                testo = m_comboValore[indice - 1] + QStringLiteral(": ") + m_comboDescrizione[indice - 1];
            } else if (m_comboValore.isEmpty()) {
                caption.clear();
                testo = QStringLiteral("F8 Elenco valori");
            } else {
                caption = QStringLiteral("F8 Elenco valori");
                // At most 13 values are listed: with 14 the tooltip shows 13 and then "Altro..".
                QStringList righe = m_comboValore.mid(0, 13);
                if (m_comboValore.size() > 13)
                    righe << QStringLiteral("Altro..");
                testo = righe.join(QLatin1Char('\n'));
            }
        } else if (IsTipoLookup(m_tipoInput)) {
            caption.clear();
            // The description is repeated only when the view cuts it short; otherwise there is
            // nothing to add.
            testo = m_vista && m_vista->DescrizioneTroncata() ? m_testoDescrizione : QString();
        }
        // Puts a notice above what is already there, moving the old caption into the text. A
        // read-only date gets the caption "Informazione" and the text "Campo di sola lettura", a
        // blank line, "F8 Calendario". The notice added last ends up on top.
        const auto avviso = [&](const QString &riga) {
            if (!caption.isEmpty())
                testo = testo.isEmpty() ? caption : caption + QLatin1Char('\n') + testo;
            caption = QStringLiteral("Informazione");
            testo = testo.isEmpty() ? riga : riga + QStringLiteral("\n\n") + testo;
        };
        if (ReadOnly())
            avviso(QStringLiteral("Campo di sola lettura"));
        if (Obbligatorio() && LeggiTestoControllo().isEmpty())
            avviso(QStringLiteral("Campo obbligatorio"));
        if (!m_segnalazione.isEmpty())
            avviso(m_segnalazione);
        // The field's own help replaces everything gathered so far, notices included.
        if (!HelpText.isEmpty()) {
            caption = HelpCaption;
            testo = HelpText;
            // Longer help stays longer, 1000 for each space: five spaces and no timeout given make
            // 2500 + 5000 = 7500.
            Hint.HideTimeout = (Hint.HideTimeout > 0 ? Hint.HideTimeout : 2500) + 1000 * int(HelpText.count(QLatin1Char(' ')));
        }
        Hint.Caption = caption;
        Hint.HintInfo = testo;
        return !caption.isEmpty() || !testo.isEmpty();
    } catch (...) {
        // A failure here only means no tooltip; unlike HandleOnExit, it shows no message.
        return false;
    }
}
