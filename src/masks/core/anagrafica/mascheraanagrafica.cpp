// The modules of the registry masks: set-up, the field routine with its rules by field id, the
// take-over, calculation and check before saving of the registry card and of its other data.
#include "masks/core/anagrafica/mascheraanagrafica.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "masks/core/anagrafica/finestreanagrafica.h"

#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/createmaskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/anagrafica/regoleanagrafica.h"
#include "masks/core/definizione/rigalayout.h"
#include "masks/core/anagrafica/serviziolookup.h"
#include "masks/core/dichiarazione/statodichiarazioni.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/nometabellares.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "masks/core/definizione/regoleinput.h"

#include <memory>

#include <QRegularExpression>

namespace {

constexpr TColore Verde = ColoreRGB(0, 128, 0), Blu = ColoreRGB(0, 0, 255);
const QString VersioneAnagrafica = QStringLiteral("13.11.5"), VersioneAltriDati = QStringLiteral("13.11.4");
const QString MultiCap = QStringLiteral("Comune multi cap");

// The values are the distance of the event message from MSG_ON_ENTER, computed in Evento. They
// hold only while the enter, exit, key and button messages are numbered one after the other in
// this order.
enum TModo : int { Entrata = 0, Uscita = 1, Tasto = 2, Bottone = 3 };

bool persona()
{
    // Read from the field at each call, so the answer can change while the card is being edited;
    // the rules ask again instead of storing it.
    return !TestoMaskObj(IdAUNome).isEmpty();
}

// The code of the card: the selection box of IdRes 0 and 500, the declarant's for 99 and 98.
QString codiceScheda()
{
    // A filled selection box wins. Otherwise the code comes from the first key of the current
    // mask, and with no mask open the result is empty.
    QString t;
    GetMaskObjAsString(IdAUCodice, false, t);
    if (!t.trimmed().isEmpty())
        return t.trimmed();
    const TMaskForm *f = MaskFormCorrente();
    return f ? GetCodFiscReale(f->CurrKey1()) : QString();
}

void lista(int IdMask, std::initializer_list<std::pair<const char *, const char *>> Voci)
{
    // The lists are filled each time their field is entered, so the old entries must go first or
    // they would be added again at every visit.
    ClearItemsComboBoxMaskObj(IdMask, true);
    for (const auto &[valore, descrizione] : Voci)
        AddItemComboBoxMaskObj(IdMask, QString::fromUtf8(valore), QString::fromUtf8(descrizione), true);
}

QString regioneComune(const QString &Codice)
{
    // Without a code, or when the municipality table has no "cocre" column, the region is unknown
    // and the result is empty. Testing the column first avoids a query that names a missing one.
    // controlloAltriDati skips its comparisons on an empty result.
    if (Codice.isEmpty() || !EsisteCampo(TabellaComuni, {QStringLiteral("cocre")}))
        return {};
    return SQLGetValoreCampo(TabellaComuni, QStringLiteral("key1"), Codice, QStringLiteral("cocre"), QString(), false)
        .toString()
        .trimmed();
}

// The state of one registry mask: the labels its module added.
class TModuloAnagrafica {
public:
    // The flag is fixed for the life of the module and decides, for each event, whether the
    // registry card or the other-data rules apply.
    explicit TModuloAnagrafica(bool AltriDati) : m_altriDati(AltriDati) {}

    int Evento(quint32 Msg, int wParam, int lParam)
    {
        // The meaning of the answer depends on the message: 1 makes a field read-only on entering,
        // 2 is given when the check before saving refuses the card, and 1 before the declarant's
        // validation reports that the module dealt with it.
        switch (Msg) {
        case MSG_INIT_MASK_FORM:
            m_altriDati ? impostaAltriDati() : impostaAnagrafica();
            return 0;
        case MSG_ON_ENTER:
        case MSG_ON_EXIT:
        case MSG_ON_KEY_DOWN:
        case MSG_ON_CLICK_EDIT_BUTTON:
            // Turns the message into a TModo value by subtraction. For a button click lParam is
            // the index of the button.
            return GestioneCampiAnagrafica(wParam, int(Msg - MSG_ON_ENTER), lParam) ? 1 : 0;
        case MSG_ON_EXIT_EDIT_EXTERNAL:
            // The result is dropped on purpose of the flow here: the check can show its message,
            // but leaving the selection box goes on.
            if (!m_altriDati)
                VerificaCodiceFiscale(TestoMaskObj(IdAUCodice), QString(), QString(), false);
            return 0;
        case MSG_ON_SAVE_DB:
            return m_altriDati ? controlloAltriDati() : controlloAnagrafica();
        case MSG_DORIPRESA:
            m_altriDati ? ripresaAltriDati() : ripresaAnagrafica();
            return 0;
        case MSG_CALCOLO:
            if (m_altriDati) {
                calcoloAltriDati();
            } else {
                // This runs again and again while the card is edited, so the steps have to bear
                // repetition; the partita IVA, for instance, is written only into an empty field.
                partitaIvaDalCodice();
                ComponiIndirizziAnagrafica();
                mostraIndirizziDelSoggetto();
            }
            return 0;
        case MSG_BEFORE_CONVALIDA_DICHIARANTE:
            // The registry card leaves the validation to the caller with 0; the other-data mask
            // runs its own selection and answers 1.
            if (!m_altriDati)
                return 0;
            SelezionaAnagraficaAltro();
            return 1;
        default:
            return 0;
        }
    }

    // The rules by field id; true makes the field read-only for this visit (entering only).
    bool GestioneCampiAnagrafica(int IdMask, int Modo, int Bottone)
    {
        // True only on a registry card with no name. On the other-data masks it is false, so the
        // rules that close fields to a person must test m_altriDati as well, or they would close
        // fields there too.
        const bool societa = !m_altriDati && !persona();
        switch (IdMask) {
        case IdAUPartitaIva:
            // Entering re-checks the code of the card and leaving checks a non-empty partita IVA.
            // Both results are ignored, so neither check closes the field or holds the user in it.
            if (Modo == Entrata)
                VerificaCodiceFiscale(codiceScheda(), QString(), QString(), false);
            else if (Modo == Uscita && !TestoMaskObj(IdAUPartitaIva).isEmpty())
                ControllaPartitaIVA(TestoMaskObj(IdAUPartitaIva), false);
            return false;
        case IdAUNome:
            // Birth place, date and sex are taken from the code only once it agrees with the
            // surname and name. When the selection box is empty the code came from the declarant's
            // key, so 0 is passed in place of a field id.
            if (Modo == Uscita && VerificaCodiceFiscale(codiceScheda(), TestoMaskObj(IdAUCognome), TestoMaskObj(IdAUNome), false))
                CompilaDatiNascitaDaCodFisc(TestoMaskObj(IdAUCodice).isEmpty() ? 0 : IdAUCodice, IdAUCognome, IdAUNome, IdAUProvNascita,
                                            IdAUComuneNascita, IdAUSesso, IdAUDataNascita);
            // Leaving the name may have turned a company into a person or the reverse, so page 4
            // is shown or hidden again.
            if (Modo == Uscita)
                mostraIndirizziDelSoggetto();
            return false;
        case IdAUDataNascita:
        case IdAUSesso:
            if (Modo == Entrata)
                return societa;
            if (Modo == Uscita) {
                // Local copies for the check: whatever it does to them, the fields on the mask are
                // not written from here.
                QString data = TestoMaskObj(IdAUDataNascita), sesso = TestoMaskObj(IdAUSesso), comune;
                ControllaCodiceFiscale(codiceScheda(), TestoMaskObj(IdAUCognome), TestoMaskObj(IdAUNome), data, sesso, comune);
            }
            return false;
        case IdAUComuneNascita:
        case IdAUProvNascita:
        case IdAUComuneResidenza:
        case IdAUProvResidenza:
        case IdAUIndResidenza:
        case IdAUComuneAttivita:
        case IdAUProvAttivita:
        case IdAUIndAttivita:
            // Birth place, residence and place of business belong to a person, so they are closed
            // on a company's card. The condition is false in the other modes, where the answer has
            // no use.
            return Modo == Entrata && societa;
        case IdAUCodComune:
        case IdAUCodComune2:
            if (Modo == Uscita)
                uscitaCodiceComune(IdMask);
            return false;
        case IdAUCapResidenza:
            // The two town codes each serve two addresses: IdAUCodComune the residence of a person
            // or the seat of a company, IdAUCodComune2 the place of business or the tax domicile.
            // uscitaCodiceComune follows the same pairing.
            return cap(Modo, societa, IdAUCapResidenza, IdAUComuneResidenza, IdAUProvResidenza, IdAUCodComune);
        case IdAUCapAttivita:
            return cap(Modo, societa, IdAUCapAttivita, IdAUComuneAttivita, IdAUProvAttivita, IdAUCodComune2);
        case IdAUCapSede:
            // The reverse of the residence rule: the seat is closed on a person's card and open on
            // a company's. On the other-data masks neither rule closes anything.
            return cap(Modo, !m_altriDati && !societa, IdAUCapSede, IdAUComuneSede, IdAUProvSede, IdAUCodComune);
        case IdAUCapDomicilio:
            return cap(Modo, !m_altriDati && !societa, IdAUCapDomicilio, IdAUComuneDomicilio, IdAUProvDomicilio, IdAUCodComune2);
        case IdAUComuneSede:
        case IdAUProvSede:
        case IdAUIndSede:
        case IdAUComuneDomicilio:
        case IdAUProvDomicilio:
        case IdAUIndDomicilio:
            return Modo == Entrata && !m_altriDati && !societa;
        case IdAUAteco:
            // Button 0 opens the old codes and button 1 the new ones, in the order
            // impostaAltriDati adds them. If nothing is selected, both the field and the
            // description beside it stay as they were.
            if (Modo == Bottone && (Bottone == 0 || Bottone == 1)) {
                QString codice, descrizione;
                if (SelezionaCodiceAteco(Bottone == 0 ? TabellaAtecoVecchi : TabellaAtecoNuovi, codice, descrizione)) {
                    ScriviMaskObj(IdAUAteco, codice);
                    SetCaptionLabelSezione(m_attivita, descrizione);
                }
            }
            return false;
        case IdAUQuadro:
            if (Modo == Entrata)
                lista(IdAUQuadro, {{"RF", "Impresa in contabilità ordinaria"},
                                   {"RG", "Impresa in contabilità semplificata"},
                                   {"LM", "reddito dei soggetti con regime dell'mprenditoria giovanile e lavoratori in mobilità"}});
            return false;
        case 133:
        case 136:
            // Closed to typing at every visit, whatever the card holds.
            return Modo == Entrata;
        case IdAULiquidazione:
            if (Modo == Entrata)
                lista(IdAULiquidazione, {{"M", "Mensile"}, {"T", "Trimestrale per opzione"}, {"A", "Trimestrale art. 73 c.1 e 74 c.4"},
                                         {"R", "Regime agevolato art.13,14 legge 23/12/2000 n.388"}});
            return false;
        case IdAUContabilitaSeparata:
            if (Modo == Entrata)
                DisplayInfoMask(true, QStringLiteral(
                    "I contribuenti con contabilità separate (art. 36) devono presentare il frontespizio (della dichiarazione) ed "
                    "un modulo per ogni contabilità separata.  I quadri VC, VD, VH, VK, VX e VO nonchè la sezione 4 del quadro VA "
                    "e la sezione 2 del quadro VL vanno compilati  una sola volta sul primo modulo, indicandovi i dati "
                    "riepilogativi di tutte le attività. "));
            return false;
        case IdAUCodEstero:
            // A typed code fills in the name of the state on leaving; the button offers the table
            // instead and is given both fields, code and name.
            if (Modo == Uscita && !TestoMaskObj(IdAUCodEstero).isEmpty())
                CompilaCampiDaTabella(QStringLiteral("tbgen_paesi"), QStringLiteral("key1"), TestoMaskObj(IdAUCodEstero),
                                      {QStringLiteral("descr")}, {IdAUStatoEstero}, true);
            else if (Modo == Bottone)
                VediTabella(QStringLiteral("tbgen_paesi"), QStringLiteral("Elenco"), IdAUCodEstero, IdAUStatoEstero, 1);
            return false;
        case IdAUStatoEstero:
            if (Modo != Entrata)
                return false;
            // The name of the state follows its code and is never typed: the field is closed on
            // entering, and a name left over from a code since removed is cleared first.
            if (TestoMaskObj(IdAUCodEstero).isEmpty())
                ScriviMaskObj(IdAUStatoEstero, QString());
            return true;
        case 153:
        case 154:
        case 155:
            // These fields are open only while a foreign state code is present. Without one they
            // are emptied and closed, so no value stays behind once the code has been removed.
            if (Modo != Entrata || !TestoMaskObj(IdAUCodEstero).isEmpty())
                return false;
            ScriviMaskObj(IdMask, QString());
            return true;
        case IdAUTipoVia:
        case IdAUTipoVia2:
            if (Modo == Entrata) {
                ClearItemsComboBoxMaskObj(IdMask, true);
                for (const char *t : {"VIA", "VIALE", "CORSO", "VICOLO", "PIAZZA", "PIAZZALE", "LARGO", "STRADA", "TRAVERSA",
                                      "CIRCONVAL.", "SALITA", "RAMPA", "GALLERIA", "CLIVO", "RIVIERA", "RIO", "LUNGOMARE",
                                      "MOLO", "PONTE", "CALATA", "PASSAGGIO"})
                    AddItemComboBoxMaskObj(IdMask, QString::fromLatin1(t), QString(), true);
            }
            return false;
        case IdAUComuneSaldo:
        case IdAUComuneAcconto:
        case IdAUComuneFuso:
            // The rates depend on the three municipalities, so they are brought up to date when
            // any of these is left. The rate fields themselves are closed below, with a message
            // naming the menu where a rate is changed.
            if (Modo == Uscita)
                AggiornaPercentualiAddizionali();
            return false;
        case IdAUAliquotaSaldo:
        case IdAUAliquotaAcconto:
            if (Modo != Entrata)
                return false;
            DisplayInfoMaskArray(true, {QStringLiteral("Per modificare la percentuale andare nell'apposito menù:"),
                                        QStringLiteral("<Archivi> "), QStringLiteral("<Tabelle generali> "),
                                        QStringLiteral("<Addizionali> ")});
            return true;
        default:
            return false;
        }
    }

private:
    // Set-up of the registry card: the "Comune multi cap" labels and the lists of CAPs and states.
    void impostaAnagrafica()
    {
        // The asterisks are only a starting text: ripresaAnagrafica and uscitaCodiceComune replace
        // them with the notice or with nothing. The pointers are kept because those methods need
        // them later.
        m_multiCap1 = AddLabelRigaSezione(2, 500, 1, QString(14, u'*'), 9, Qt::AlignLeft, -1, Verde);
        m_multiCap2 = AddLabelRigaSezione(3, 500, 1, QString(14, u'*'), 9, Qt::AlignLeft, -1, Verde);
        for (int id : {IdAUCapAttivita, IdAUCapResidenza, IdAUCapSede, IdAUCapDomicilio, IdAUCodEstero})
            AddEditButtonMaskObj(id, VK_F8, -1, QStringLiteral("Elenco"), true);
    }

    // Set-up of the other data: the subject's name, the activity-code buttons and description, the
    // hidden rates and the closed page of the merged municipalities.
    void impostaAltriDati()
    {
        m_soggetto = AddLabelRigaSezione(1, 120, 2, QString(), 8, Qt::AlignLeft, -1, Blu);
        // The order of these two calls gives the buttons the indexes 0 and 1 that the IdAUAteco
        // rule tests; swapping them would open the wrong table.
        AddEditButtonMaskObj(IdAUAteco, VK_F4, -1, QStringLiteral("\"Vecchi\" codici ATECO"), true);
        AddEditButtonMaskObj(IdAUAteco, VK_F5, -1, QStringLiteral("\"Nuovi\" codici ATECO"), true);
        m_attivita = AddLabelRigaSezione(2, 240, 2, QString(), 9, Qt::AlignLeft, -1, Blu);
        SetVisibleMaskObjs({IdAUAliquotaSaldo, IdAUAliquotaAcconto}, false, true);
        SetStatoSezioni({4}, true, true, false);
    }

    // A person's card has no registered seat nor tax domicile (page 4): the page shows only on a
    // company's card, whose seat is written there from the town code of page 2.
    void mostraIndirizziDelSoggetto()
    {
        // Called after the take-over, at each calculation and on leaving the name, the moments
        // when the name that decides the answer may have changed.
        const bool societa = !persona();
        SetStatoSezioni({4}, false, societa, societa);
    }

    // The rule shared by the four CAP fields, each passing its own address fields and town code.
    // Entering only answers whether the field is closed; leaving checks the CAP against the
    // municipality, also telling whether the town code has postal zones; the button opens the
    // municipality table for the CAP.
    bool cap(int Modo, bool SolaLettura, int Cap, int Comune, int Provincia, int CodiceComune)
    {
        if (Modo == Entrata)
            return SolaLettura;
        if (Modo == Uscita)
            VerificaCapComune(Cap, Comune, Provincia, Get_Zona_Postale(TestoMaskObj(CodiceComune)));
        else if (Modo == Bottone)
            VediTabella(TabellaComuni, QStringLiteral("Elenco"), Cap, 0, QStringLiteral("cap"));
        return false;
    }

    void uscitaCodiceComune(int IdMask)
    {
        const QString codice = TestoMaskObj(IdMask);
        // Clearing the code leaves the label and the address as they are.
        if (codice.isEmpty())
            return;
        // Two choices pick the address to fill, the code that was left and the kind of subject.
        // The first code fills the residence of a person or the seat of a company, the second the
        // place of business or the tax domicile.
        const bool primo = IdMask == IdAUCodComune;
        SetCaptionLabelSezione(primo ? m_multiCap1 : m_multiCap2, Get_Zona_Postale(codice) ? MultiCap : QString());
        const bool p = persona();
        const int capCampo = p ? (primo ? IdAUCapResidenza : IdAUCapAttivita) : (primo ? IdAUCapSede : IdAUCapDomicilio);
        // the municipality's name, province and (where the office entered it) CAP fill the address
        // fields still empty; what was typed stays
        PreparaTabellaComuni();
        // Pairs each destination field with its column in the municipality table; the loop makes
        // one query for each field still empty, so at most three.
        const std::pair<int, const char *> dati[] = {
            {capCampo, "cap"},
            {p ? (primo ? IdAUComuneResidenza : IdAUComuneAttivita) : (primo ? IdAUComuneSede : IdAUComuneDomicilio), "comune"},
            {p ? (primo ? IdAUProvResidenza : IdAUProvAttivita) : (primo ? IdAUProvSede : IdAUProvDomicilio), "prov"}};
        for (const auto &[id, colonna] : dati) {
            if (!TestoMaskObj(id).isEmpty())
                continue;
            // The key is looked up in upper case, so a code typed as a123 finds A123.
            const QString valore = SQLGetValoreCampo(TabellaComuni, QStringLiteral("key1"), codice.toUpper(),
                                                     QString::fromLatin1(colonna), QString(), false)
                                       .toString()
                                       .trimmed();
            // A column without a value, such as a CAP nobody has entered, leaves the field empty
            // for the user to type.
            if (!valore.isEmpty())
                ScriviMaskObj(id, valore);
        }
    }

    // A card of an 11-digit code is a company's: its partita IVA is the code, unless one was given.
    void partitaIvaDalCodice()
    {
        const QString codice = codiceScheda().trimmed();
        // The pattern is anchored at both ends: 01234567890 is copied into an empty partita IVA,
        // while a code with a letter or with 10 or 12 digits is not.
        static const QRegularExpression undiciCifre(QStringLiteral("^\\d{11}$"));
        if (undiciCifre.match(codice).hasMatch() && TestoMaskObj(IdAUPartitaIva).isEmpty())
            ScriviMaskObj(IdAUPartitaIva, codice);
    }

    void ripresaAnagrafica()
    {
        // Brings page 4 and the two notices in line with the card just taken over. Unlike
        // uscitaCodiceComune it does not fill empty address fields, so opening a card changes none
        // of its data here.
        mostraIndirizziDelSoggetto();
        SetCaptionLabelSezione(m_multiCap1, Get_Zona_Postale(TestoMaskObj(IdAUCodComune)) ? MultiCap : QString());
        SetCaptionLabelSezione(m_multiCap2, Get_Zona_Postale(TestoMaskObj(IdAUCodComune2)) ? MultiCap : QString());
    }

    int controlloAnagrafica()
    {
        const QString codice = codiceScheda();
        // The code must agree with surname and name before the rules on its length are tried. A
        // refusal returns 2 and a card that passes returns 0.
        if (!VerificaCodiceFiscale(codice, TestoMaskObj(IdAUCognome), TestoMaskObj(IdAUNome), false))
            return 2;
        // a code of 11 digits is a company's, one of 16 characters a person's
        const bool numerico = codice.size() == 11;
        if (numerico && persona()) {
            ViewMessaggio({QStringLiteral("Il codice fiscale numerico è di una società:"), QStringLiteral("il nome va lasciato vuoto.")},
                          QString(), tmErrore);
            return 2;
        }
        // The counterpart of the rule above: 11 characters require an empty name and 16 a filled
        // one. A code of another length is judged only by the check at the top.
        if (codice.size() == 16 && !persona()) {
            ViewMessaggio({QStringLiteral("Il codice fiscale di 16 caratteri è di una persona fisica:"), QStringLiteral("indicare il nome.")},
                          QString(), tmErrore);
            return 2;
        }
        return 0;
    }

    void ripresaAltriDati()
    {
        AggiornaPercentualiAddizionali();
        QString descrizione;
        // The old table is searched first and the new one only if it gave no description, so a
        // code present in both shows the old text. A code found in neither blanks the label.
        GetDescrizioneDaTabella(TabellaAtecoVecchi, TestoMaskObj(IdAUAteco), descrizione);
        if (descrizione.isEmpty())
            GetDescrizioneDaTabella(TabellaAtecoNuovi, TestoMaskObj(IdAUAteco), descrizione);
        SetCaptionLabelSezione(m_attivita, descrizione);
    }

    // The subject's name from its registry card, read quietly: a missing card shows nothing (the
    // calculation runs at every field left).
    void calcoloAltriDati()
    {
        const QString registro = NomeTabellaDaIdRes(0, false);
        // One slot for each column asked for, surname first and name second, as they are joined
        // below.
        QVariantList valori{QVariant(), QVariant()};
        QString nome;
        // The outer trim removes the blank left by a company's empty name: "A" and "B" give "A B",
        // "A" and an empty name give "A".
        if (!registro.isEmpty() && GetValoreCampi(registro, QStringLiteral("key1"), codiceScheda(),
                                                  {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, valori, false))
            nome = (valori[0].toString().trimmed() + QLatin1Char(' ') + valori[1].toString().trimmed()).trimmed();
        // Set even when nothing was found, so the name of the previous subject does not stay on
        // the mask.
        SetCaptionLabelSezione(m_soggetto, nome);
    }

    int controlloAltriDati()
    {
        // This check asks and informs but never stops the save: its only answer is 0.
        const QString regione = TestoMaskObj(IdAURegione);
        const QString saldo = regioneComune(TestoMaskObj(IdAUComuneSaldo));
        // An empty region field also differs from a known one, so the question then offers to fill
        // it in.
        if (!saldo.isEmpty() && saldo != regione &&
            ViewQueryMessaggioStd(QStringLiteral("Il comune al 01/01/" EDIZIONE_ANNO_PRECEDENTE " non fa parte della regione selezionata\n\rAggiorno il codice regione ?"),
                                  QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes)
            ScriviMaskObj(IdAURegione, saldo);
        const QString acconto = regioneComune(TestoMaskObj(IdAUComuneAcconto));
        // Read again because the answer above may have changed it. With region 03 and a first
        // municipality in 05, answering Si writes 05; a second municipality in 05 then passes in
        // silence, while one in 03 brings the message.
        const QString attuale = TestoMaskObj(IdAURegione);
        if (!acconto.isEmpty() && !attuale.isEmpty() && acconto != attuale)
            ViewMessaggioTesto(QStringLiteral("Il comune al 01/01/" EDIZIONE_ANNO " non fa parte della regione selezionata"), QString(),
                               tmInformazione);
        return 0;
    }

    bool m_altriDati;
    // Null until the set-up that creates them has run. The registry card creates only the first
    // two and the other-data mask only the last two, so each method must use the labels of its own
    // kind.
    TEtichettaSezione *m_multiCap1 = nullptr, *m_multiCap2 = nullptr, *m_soggetto = nullptr, *m_attivita = nullptr;
};

THandleEventCallBack handler(bool AltriDati)
{
    // Copies of the callback share this one module through the pointer, so labels created at
    // set-up are still there at later events. Each call makes a new module, which keeps the labels
    // of two open masks apart.
    auto modulo = std::make_shared<TModuloAnagrafica>(AltriDati);
    return [modulo](quint32 Msg, int wParam, int lParam, THandleEventParams &) { return modulo->Evento(Msg, wParam, lParam); };
}

bool apri(const TPrgConfCurrDich &Dichiarazione, int IdRes, bool AltriDati, const QString &Selezione)
{
    // The single way the masks of this file are opened. AltriDati selects both the version and the
    // rules, so it must match the resource: false for 0 and 99, true for 98 and 500.
    return CreateMaskForm(Dichiarazione, IdRes, {}, AltriDati ? VersioneAltriDati : VersioneAnagrafica, handler(AltriDati), {}, 0, true, false,
                          Selezione, false, 0);
}

} // namespace

THandleEventCallBack NuovoHandleEventAnagrafica()
{
    return handler(false);
}

THandleEventCallBack NuovoHandleEventAnagraficaAltro()
{
    return handler(true);
}

bool ApriMascheraAnagrafica(const TPrgConfCurrDich &Dichiarazione)
{
    return apri(Dichiarazione, 0, false, QString());
}

bool ApriMascheraAnagraficaDichiarante(const TPrgConfCurrDich &Dichiarazione)
{
    // The same rules as the registry card, on the declarant's own resource; when the selection box
    // gives no code, codiceScheda takes it from the key of the mask.
    return apri(Dichiarazione, 99, false, QString());
}

bool ApriMascheraAnagraficaAltriDati(const TPrgConfCurrDich &Dichiarazione)
{
    return apri(Dichiarazione, 98, true, QString());
}

bool ApriMaskAnagraficaSelezione(const TPrgConfCurrDich &Dichiarazione)
{
    // Opens the registry card already placed on the code left in PrgConf.Temp by
    // chiediMascheraAnagrafica, which must have been set before this call.
    return apri(Dichiarazione, 0, false, PrgConf.Temp.CFModificaAU);
}

bool ApriMaskAnagraficaAltro(const TPrgConfCurrDich &Dichiarazione)
{
    return apri(Dichiarazione, 500, true, QString());
}

void InstallaMaschereAnagrafica()
{
    // Gathers the entry points in one record and hands it over whole at the end, so that code
    // which knows only the services can open these masks.
    TServiziMaschere s;
    s.ApriMaskAnagrafica = ApriMascheraAnagrafica;
    s.ApriMaskAnagraficaDichiarante = ApriMascheraAnagraficaDichiarante;
    s.ApriMaskAnagraficaAltriDati = ApriMascheraAnagraficaAltriDati;
    s.ApriMaskAnagraficaSelezione = ApriMaskAnagraficaSelezione;
    s.ApriMaskAnagraficaAltro = ApriMaskAnagraficaAltro;
    // Three answers: -1 when no input window is installed, 0 when it was cancelled or failed, 1
    // when confirmed. The window is tested first because InputNuovoCodice gives false in both of
    // the first two cases. The code check is switched on for this service.
    s.InputNuovoCodice = [](TInfoCodiceFiscale &Info) {
        if (!FinestreAnagrafica().NuovoCodice)
            return -1;
        return InputNuovoCodice(Info, true) ? 1 : 0;
    };
    s.ApriFormAttenzione = ApriFormAttenzione;
    s.ChiudiFormAttenzione = ChiudiFormAttenzione;
    s.ImpostaStatoAnnoPrecedente = [](int IdRes, const QList<int> &Quadri) { ImpostaStatoAnnoPrecedente(IdRes, Quadri); };
    s.RicostuisciStatusCompleto = RicostuisciStatusCompleto;
    s.RicostuisciStatusCompletoByIdFile = RicostuisciStatusCompletoByIdFile;
    s.TrascoAnagraficaAltro = TrascoAnagraficaAltro;
    ImpostaServiziMaschere(std::move(s));
}
