// The commands of the mask window: the ribbon buttons, the keys the window sees before the focused
// control, printing the mask, the instruction and model PDFs, the calculator and the tax-code
// builder on a field, the list of continuations and the property search of the land and building
// sections, the page-group menu and the technician's tools.
#include "masks/core/finestra/maskform.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "masks/core/definizione/regoleinput.h"
#include "masks/core/definizione/tipiinput.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/calcolatrice/calcolatrice.h"
#include "app/core/servizi/servizivicini.h"
#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizinondisponibili.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/sistema/visorepdf.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopedValueRollback>
#include <QTemporaryFile>

namespace {

// Key codes of the window protocol without a name in regoleinput.h.
enum TTastoScorrimento : quint16 { VK_PRIOR = 33, VK_NEXT = 34, VK_UP = 38, VK_DOWN = 40, VK_K = 75 };
constexpr int ScorrimentoPagine = 50;

// Invented values with valid check characters for the test fill.
const QString CodiceFiscaleDiProva = QStringLiteral("VRDLCU75B12F205R");
const QString PartitaIvaDiProva = QStringLiteral("12345678903");

// Decides both where the tax-code builder may write and where the test fill puts its sample code.
bool isCodiceFiscale(int Tipo)
{
    return Tipo == TIPO_INPUT_CODICI_ANAGRAFICA_UNICA || Tipo == TIPO_INPUT_CODICEFISCALE_ANAGRAFICA_UNICA;
}

// The input kind's name in the technician display: that of the field list, and "BUTTON" for 66,
// which only this display names.
QString nomeTipoInput(int Tipo)
{
    return Tipo == 66 ? QStringLiteral("BUTTON") : NomeTipoInputInfo(Tipo);
}

QString vero(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The button a function key presses (without modifiers); -1 for none. F8 lists only from the
// selection box, F4 in a field is the field's own (the calculator).
int bottoneDelTasto(quint16 Key, TDoveFuoco Dove)
{
    // Called only for keys without modifiers. With -1 the key goes on to the second switch of
    // GestisciTasto; F8 in a field matches nothing there and reaches the focused control.
    switch (Key) {
    case VK_F1: return BottoneIstruzioni;
    case VK_F2: return BottoneNuovo;
    case VK_F3: return BottoneCalcolatrice;
    case VK_F4: return Dove == TDoveFuoco::Campo ? -1 : BottoneStampa;
    case VK_F5: return BottonePrecedente;
    case VK_F6: return BottoneSuccessivo;
    case VK_F7: return BottoneDuplica;
    case VK_F8: return Dove == TDoveFuoco::Selezione ? BottoneElenco : -1;
    case VK_F9: return BottoneCancella;
    case VK_F10: return BottoneSalva;
    case VK_F11: return BottoneSalvaEdEsci;
    case VK_F12: return BottoneCreaCF;
    default: return -1;
    }
}

QString cartellaTemporanea()
{
    // File names are appended directly, so the configured folder must end with a separator; the
    // system folder gets its own here.
    return PrgConf.Dirs.Temp.isEmpty() ? QDir::tempPath() + u'/' : PrgConf.Dirs.Temp;
}

} // namespace

// --- buttons and keys

void TMaskForm::PremiBottoneMaskForm(int Indice)
{
    if (Indice < 0 || Indice >= NumeroBottoniMaskForm)
        return;
    // Pending messages may still change the state of the buttons. They run first, so that
    // eseguiBottone reads the state as it is after them.
    QCoreApplication::processEvents();
    eseguiBottone(Indice);
}

// A button pressed (by the ribbon, a function key or WM_USER+152): only when shown and enabled.
void TMaskForm::eseguiBottone(int Indice)
{
    if (Indice < 0 || Indice >= NumeroBottoniMaskForm)
        return;
    // The state is read at the moment of the press, so function keys and posted presses obey the
    // same limits as a click on the ribbon. The range check above keeps the array index valid.
    const TBottoneMaskForm b = m_stato.Bottoni[size_t(Indice)];
    if (!b.Visibile || !b.Abilitato)
        return;
    switch (Indice) {
    case BottoneNuovo: Nuovo(); break;
    case BottoneElenco:
        // The list belongs to the selection box, but the ribbon can ask for it while a field has
        // the focus; the focus therefore moves to the box first.
        SetFocusEditSelezione();
        Elenco();
        break;
    case BottonePrecedente: Naviga(false); break;
    case BottoneSuccessivo: Naviga(true); break;
    // The results of the commands are dropped: whoever pressed the button does not learn whether
    // the save succeeded.
    case BottoneSalva: Salva(false); break;
    case BottoneSalvaEdEsci: Salva(true); break;
    case BottoneCancella: Cancella(); break;
    case BottoneDuplica: Duplica(); break;
    case BottoneIstruzioni: ApriIstruzioni(); break;
    case BottoneStampa: PrintQuadro(); break;
    // CampoConFuoco answers nullptr when no field has the focus; the calculator and the tax-code
    // builder then do nothing.
    case BottoneCalcolatrice: ApriCalcolatrice(CampoConFuoco()); break;
    case BottoneElencoContinuazioni: ElencoContinuazioni(); break;
    case BottoneCreaCF: CreaCodiceFiscaleCampo(CampoConFuoco()); break;
    default: break;
    }
}

// Works in two steps: a key without modifiers is first looked up as a ribbon button, then the
// switch handles movement, closing and the combinations. False hands the key on to the focused
// control.
bool TMaskForm::GestisciTasto(quint16 Key, Qt::KeyboardModifiers Shift)
{
    TMaskObj *campo = nullptr;
    const TDoveFuoco dove = DoveFuoco(&campo);
    // Other modifier bits, such as the one Qt sets for the numeric keypad, are removed; otherwise
    // the comparisons with exact combinations below would fail.
    const Qt::KeyboardModifiers modificatori = Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A memo field needs Enter and the up and down arrows for its own text, so these are not
    // turned into focus moves there.
    const bool memo = dove == TDoveFuoco::Campo && campo && campo->TipoInput() == TIPO_INPUT_MEMO;
    if (modificatori == Qt::NoModifier)
        if (const int bottone = bottoneDelTasto(Key, dove); bottone >= 0) {
            // The key counts as consumed even when the button is hidden or disabled, so it does
            // not reach the field by surprise.
            eseguiBottone(bottone);
            return true;
        }
    const bool ctrlShift = modificatori == (Qt::ControlModifier | Qt::ShiftModifier);
    switch (Key) {
    case VK_RETURN:
        if (memo)
            return false;
        // In a read-only mask Enter in the selection box acts on what the box holds; elsewhere it
        // moves the focus forward. The modifiers are not looked at, so Shift+Enter moves forward
        // too.
        if (dove == TDoveFuoco::Selezione && m_solaConsultazione)
            InvioSelezione();
        else
            FuocoAlControlloSuccessivo();
        return true;
    case VK_ESCAPE:
        // The key is consumed even if the close query keeps the window open.
        Chiudi();
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        // Page Up passes a negative step, Page Down a positive one. The answer stays false, so the
        // focused control receives the key as well; without a window nothing scrolls.
        if (modificatori == Qt::NoModifier && m_vista)
            m_vista->ScorriPagine(Key == VK_PRIOR ? -ScorrimentoPagine : ScorrimentoPagine);
        return false;
    case VK_UP:
    case VK_DOWN:
        // The information panel and memo fields keep the arrows for moving between their own
        // lines.
        if (modificatori != Qt::NoModifier || dove == TDoveFuoco::Info || memo)
            return false;
        SpostaFuoco(Key == VK_DOWN);
        return true;
    case VK_F1:
        // Plain F1 never gets here, as the button lookup has already consumed it; the same holds
        // for plain F2, F3 and F12.
        if (!ctrlShift)
            return false;
        CreaFileDiHelp();
        return true;
    case VK_F2:
        if (modificatori != Qt::ControlModifier)
            return false;
        CambiaModoTecnico();
        return true;
    case VK_F3:
        if (modificatori != Qt::ControlModifier)
            return false;
        ApriInfoCampi();
        return true;
    case VK_F4:
        // Plain F4 in a field does reach this point, because the lookup gives -1 for it; it is
        // passed on to the field.
        if (modificatori != Qt::AltModifier)
            return false;
        Chiudi();
        return true;
    case VK_F12:
        // The maintenance console reaches every table: an administrator's tool.
        if (!ctrlShift)
            return false;
        // A refused administrator check still consumes the key.
        if (RichiediDirittiAmministratore())
            EseguiServizio(ServiziVicini().ViewModificaTabelle, QStringLiteral("ViewModificaTabelle"));
        return true;
    case VK_K:
        if (!ctrlShift)
            return false;
        FillMaskObjs();
        return true;
    default:
        return false;
    }
}

// --- printing

bool TMaskForm::PrintQuadro()
{
    // The page drawing is done by the window, so a mask without one cannot print. The flag
    // m_inStampa turns away a second print while one is running.
    if (!m_stato.Bottoni[BottoneStampa].Abilitato || m_inStampa || !m_vista)
        return false;
    // The flag goes back to its old value on every way out, exceptions included; otherwise one
    // failed print would block all later ones.
    const QScopedValueRollback<bool> inStampa(m_inStampa, true);
    auto attesa = CreateWaitForm(QStringLiteral("Creazione file di stampa in corso..."));
    // Declared outside the try block so that the error report can name the file.
    QString nome;
    bool ok = false;
    try {
        // A fresh file of the run's own temporary folder: nothing that is there is ever replaced.
        QTemporaryFile file(cartellaTemporanea() + QStringLiteral("XXXXXXXX.pdf"));
        // The file must outlive this object, which is destroyed at the end of the block while the
        // PDF viewer may still need the file.
        file.setAutoRemove(false);
        if (!file.open())
            GeneraEccezione(QStringLiteral("Impossibile creare il file di stampa: ") + file.errorString());
        nome = file.fileName();
        // Creating the file reserves a unique name; it is then closed so that the export can write
        // to it by that name.
        file.close();
        TStampaMaschera stampa;
        stampa.NomeFile = nome;
        stampa.Titolo = QStringLiteral("Quadro: ") + m_stato.Caption;
        // Only a section with several elements adds the number in the box: caption "RB" and box
        // "3" give "Quadro: RB (Elemento 3)".
        if (m_tipoQuadro == tqElementi)
            stampa.Titolo += QStringLiteral(" (Elemento ") + m_stato.EditSelezione.Testo + u')';
        stampa.PiedeSinistra = QStringLiteral("Programma: ") + PrgConf.AppInfo.Titolo;
        stampa.IntestazioneSinistra = m_stato.LabelHeader;
        // The callback holds the wait window by reference, so that window must live until
        // EsportaPdf returns; it is freed further down. It shows the page group being printed on
        // row 2.
        stampa.PrimaDelGruppo = [&attesa](const QString &Caption) {
            if (attesa)
                attesa->ImpostaRiga(2, Caption);
        };
        // A failed export removes its file. If the export works but the viewer does not open it,
        // the answer is false and the PDF stays in the folder.
        ok = m_vista->EsportaPdf(stampa);
        if (!ok)
            QFile::remove(nome);
        else
            ok = ApriPdfAPagina(nome, 0);
    } catch (...) {
        ViewEccezione(QStringLiteral("PrintQuadro"), {QStringLiteral("Nome file: ") + nome});
        ok = false;
    }
    // Placed after the catch so that the wait window closes on success and on failure alike.
    FreeWaitForm(attesa);
    return ok;
}

// --- instructions and models

void TMaskForm::apriPdf(const QString &NomeFile, int Pagina, const QString &Documento)
{
    // No file name means no document for this section, and nothing is said about it. Documento is
    // the wording handed to DocumentoInstallato for the file it looks for.
    if (NomeFile.isEmpty() || !DocumentoInstallato(NomeFile, Documento))
        return;
    ApriPdfAPagina(NomeFile, Pagina);
}

void TMaskForm::ApriIstruzioni()
{
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneIstruzioni].Abilitato)
        return;
    const TMaskObj *campo = CampoConFuoco();
    // Without a focused field there is no page group to go by, so the section's general
    // instructions open with page 0.
    if (!campo) {
        apriPdf(m_nomeFileIstruzioni, 0, QStringLiteral("delle istruzioni"));
        return;
    }
    const int pagina = campo->Sezione;
    // Page groups count from 1 and the list from 0; a field whose number lies outside the plan
    // opens nothing.
    if (pagina < 1 || pagina > m_maschera.Piano().Pagine.size())
        return;
    const TInfoSezione &info = m_maschera.Piano().Pagine[pagina - 1].Info;
    // The page number comes from the group in both cases. A group with no file of its own but with
    // page 12 opens the section's general file at page 12.
    apriPdf(info.NomeFilePDF.isEmpty() ? m_nomeFileIstruzioni : info.NomeFilePDF, info.PaginaPDF, QStringLiteral("delle istruzioni"));
}

void TMaskForm::ApriModello(int Pagina)
{
    if (m_solaConsultazione || Pagina < 1 || Pagina > m_maschera.Piano().Pagine.size())
        return;
    const TInfoSezione &info = m_maschera.Piano().Pagine[Pagina - 1].Info;
    // Only the group's own file name is completed with the manuals folder; the section's model
    // name is used as it stands and must already carry its path.
    apriPdf(info.NomeFilePDFModello.isEmpty() ? m_nomeFileModello : PrgConf.Dirs.PdfManuali + info.NomeFilePDFModello,
            info.PaginaPDFModello, QStringLiteral("delle istruzioni del modello"));
}

// --- field tools

void TMaskForm::ApriCalcolatrice(TMaskObj *Campo)
{
    // The null check matters: the ribbon button passes whatever field has the focus, possibly
    // none.
    if (!Campo || !Campo->Calcolatrice() || Campo->ReadOnly())
        return;
    QString risultato;
    OpenCalcForm(Campo->LeggiTestoControllo(), true, risultato);
    // An empty result leaves the field as it was, so the calculator cannot clear a value.
    if (!risultato.isEmpty())
        Campo->SetAsString(risultato);
}

void TMaskForm::CreaCodiceFiscaleCampo(TMaskObj *Campo)
{
    // Checked before the builder window opens, so the user is not asked for data that could not be
    // written to the field.
    if (!Campo || !isCodiceFiscale(Campo->TipoInput()) || !Campo->Enabled() || Campo->ReadOnly())
        return;
    const QString codice = ChiamaServizio(ServiziFinestraMaskForm().CreaCodiceFiscale, QStringLiteral("GetCodiceFiscaleDaForm"), QString());
    // Without a code the field keeps its value.
    if (!codice.isEmpty())
        Campo->SetAsString(codice);
}

// --- land and buildings

void TMaskForm::ElencoContinuazioni()
{
    // The same command serves land and buildings; the section's id decides which column holds the
    // identifier.
    const bool terreni = m_currIdRes == PrgConf.ElencoVariazioniImmobili.IdResTerreni;
    const auto testo = [this](const QString &Colonna) {
        // A column the mask does not have gives a negative id and is read as empty text, so a
        // missing field does not stop the command.
        const int id = m_maschera.GetIdMaskByNomeCampo(Colonna);
        const TMaskObj *c = id >= 0 ? m_maschera.GetMaskObj(id) : nullptr;
        return c ? c->AsString().trimmed() : QString();
    };
    QString identificativo = testo(terreni ? QStringLiteral("idterreno") : QStringLiteral("idfabbrica"));
    // An element that continues another is looked up under the identifier it continues. With
    // idfabbrica "7" and idcontinua "3" the list is asked for "3"; with idcontinua empty, for "7".
    if (const QString continua = testo(QStringLiteral("idcontinua")); !continua.isEmpty())
        identificativo = continua;
    int elemento = 0;
    // The order of the conditions matters: the call fills elemento, which is then tested for no
    // choice (0) and for the element already shown. selezioneDisponibile comes last, so it is
    // asked only when there is somewhere to go.
    if (!ChiamaServizio(ServiziVicini().OpenElencoVariazioniImmobiliForm, QStringLiteral("OpenElencoVariazioniImmobiliForm"), false,
                        m_navigazione.Chiave(), identificativo, m_currNomeTabella, elemento, m_currIdRes) ||
        elemento == 0 || elemento == m_navigazione.Elemento() || !selezioneDisponibile())
        return;
    m_navigazione.VaiAElementoScelto(elemento);
}

void TMaskForm::ComandoRintraccio(int Voce)
{
    // Read from the settings of the property search, not from those of the continuation list used
    // above.
    const bool terreni = m_currIdRes == PrgConf.RintraccioImmobili.IdResTerreni;
    const TServiziVicini &s = ServiziVicini();
    bool ricarica = false;
    switch (Voce) {
    case RintraccioNuovaRichiesta:
        // A new request leaves the shown row alone, so its result is not used and nothing is
        // reloaded.
        ChiamaServizio(s.AggiornaElencoImmobili, QStringLiteral("AggiornaElencoImmobili"), false, m_navigazione.Chiave());
        break;
    case RintraccioAggiorna:
        // Changes the element shown, and a true answer therefore leads to the reload below.
        ricarica = ChiamaServizio(s.AggiornaDaRintraccioImmobili,
                                  terreni ? QStringLiteral("AggiornaTerrenoDaRintraccioImmobili")
                                          : QStringLiteral("AggiornaFabbricatoDaRintraccioImmobili"),
                                  false, m_navigazione.Chiave(), m_navigazione.Elemento(), m_currIdRes, terreni);
        break;
    case RintraccioAggiungi: {
        bool aggiunti = false;
        // aggiunti is filled by the call and read only after it, which the && guarantees. A call
        // that succeeds without adding an element causes no reload.
        ricarica = ChiamaServizio(s.AggiungiDaElencoImmobili,
                                  terreni ? QStringLiteral("AggiungiTerreniDaElencoImmobili")
                                          : QStringLiteral("AggiungiFabbricatiDaElencoImmobili"),
                                  false, m_navigazione.Chiave(), terreni, m_currIdRes, aggiunti) &&
                   aggiunti;
        break;
    }
    default:
        return;
    }
    if (ricarica)
        CaricaQuadro(true);
}

// --- page groups

QList<std::pair<int, QString>> TMaskForm::VociSezioni() const
{
    QList<std::pair<int, QString>> voci;
    const auto &pagine = m_maschera.Piano().Pagine;
    // A shown group keeps its own number: with group 2 of three hidden, the list holds 1 and 3.
    // Collapsed groups are still listed.
    for (int p = 1; p <= pagine.size(); ++p)
        if (const TStatoPagina *stato = GetStatoPagina(p); stato && stato->Visibile)
            voci.append({p, pagine[p - 1].Caption});
    return voci;
}

// --- technician's tools

void TMaskForm::CambiaModoTecnico()
{
    // The flag changes first because VisualizzaInfoCampo does nothing while it is off. Switching
    // the mode off empties the information panel.
    m_flagCtrlF2 = !m_flagCtrlF2;
    if (m_flagCtrlF2)
        VisualizzaInfoCampo(CampoConFuoco());
    else
        DisplayInfoMask(true, QString());
}

void TMaskForm::VisualizzaInfoCampo(TMaskObj *Campo)
{
    if (!m_flagCtrlF2 || !Campo)
        return;
    // Each display replaces the content of the clipboard with the column name, where the clipboard
    // service is installed.
    EseguiSeInstallato(ServiziFinestraMaskForm().CopiaInAppunti, Campo->NomeCampo());
    const TResInfoData &d = Campo->ResInfoData();
    QString minimo, massimo;
    Campo->GetStringRange(minimo, massimo);
    const auto interi = [](const QList<int> &v) {
        QStringList t;
        for (int i : v)
            t << QString::number(i);
        return t.join(QStringLiteral(", "));
    };
    QStringList righe{QStringLiteral("Posizione = ") + QString::number(d.Posizione),
                      QStringLiteral("IdMask = ") + QString::number(d.IdMask),
                      QStringLiteral("Tipo campo DB = ") + d.TipoCampo,
                      QStringLiteral("Len campo DB = ") + QString::number(d.LenCampo),
                      QStringLiteral("Nome campo DB = ") + d.NomeCampo,
                      QStringLiteral("Contabilità = ") + d.Contabilita,
                      QStringLiteral("Disabilitato = ") + vero(d.Disabilitato),
                      QStringLiteral("Disabilita dopo il primo = ") + vero(Campo->DisabilitaDopoIlPrimo),
                      QStringLiteral("Min = ") + minimo,
                      QStringLiteral("Max = ") + massimo,
                      QStringLiteral("Tipo input = ") + d.TipoCampo + QStringLiteral(" : ") + nomeTipoInput(Campo->TipoInput()),
                      QStringLiteral("Link anagr. unica: ") + vero(Campo->LinkAnagrUnica)};
    // Names and destination ids are shown only for a linked field; both lists are empty when the
    // link makes no copies.
    if (Campo->LinkAnagrUnica)
        righe << QStringLiteral("Nome campi anagr. unica:") + Campo->NomeCampiAU.join(QStringLiteral(", "))
              << QStringLiteral("IdMaskDest: ") + interi(Campo->IdMaskDestAU);
    righe << QStringLiteral("IdRes = ") + QString::number(m_currIdRes)
          << QStringLiteral("Tipo campo SQL: ") + TipoCampoSQLInfo(QString(d.TipoCampo))
          << QStringLiteral("Nome file: ") + m_currNomeTabella << QStringLiteral("Descrizione: ") + d.Descrizione
          << QStringLiteral("MaxViewChar: ") + QString::number(d.MaxViewChar);
    // Clears the panel first; the lines are then added one by one, each call with false keeping
    // those before it.
    DisplayInfoMask(true, QString());
    for (const QString &r : std::as_const(righe))
        DisplayInfoMask(false, r);
}

void TMaskForm::ApriInfoCampi()
{
    // -1 means that no field was chosen. A chosen id missing from the mask is passed over without
    // a message.
    const int id = OpenInfoMaskForm();
    if (id != -1)
        SetFocusMaskObj(id, false);
}

void TMaskForm::CreaFileDiHelp()
{
    TMaskObj *campo = CampoConFuoco();
    // The help file is shared by every workstation: rewriting it is an administrator's task.
    if (!campo || campo->NomeCampo().isEmpty() || !RichiediDirittiAmministratore())
        return;
    // The editor works on copies, so cancelling leaves the field's help untouched. A title alone
    // or a text alone is accepted; both empty counts as nothing to write.
    QString caption = campo->HelpCaption, testo = campo->HelpText;
    if (!ApriCreaHelpForm(caption, testo) || (caption.isEmpty() && testo.isEmpty()))
        return;
    const QString nome = NomeFileHelpCampi(GetNomeFileRes(m_currIdRes));
    const QString file = PrgConf.Dirs.Help + nome;
    try {
        // The stored copy is the one every workstation reads: the section is rewritten in it (the
        // file of the help folder only when the store has none).
        std::unique_ptr<TMemIniFile> help = FileTabellaToMemIni(nome);
        if (!help)
            return;
        // FileTabellaToMemIni can answer an object even if the store has no such file, so the
        // store is asked separately before the local file is taken as the base.
        if (!EsisteFileTabella(nome) && QFile::exists(file))
            help = std::make_unique<TMemIniFile>(file);
        // The target path is set before UpdateFile, since the copy further down is taken from that
        // same path.
        help->Rename(file, false);
        const QString sezione = campo->NomeCampo();
        help->WriteString(sezione, QStringLiteral("Titolo"), caption);
        QString riga = testo;
        // The help text has to fit on one line of the ini file, so line ends become "$": "a\r\nb"
        // is stored as "a$b". The pair is replaced before the single "\n", otherwise a stray "\r"
        // would remain.
        riga.replace(QStringLiteral("\r\n"), QStringLiteral("$")).replace(u'\n', u'$');
        help->WriteString(sezione, QStringLiteral("Testo"), riga);
        // The folder may not exist yet on this workstation; it is created before the file is
        // written.
        QDir().mkpath(PrgConf.Dirs.Help);
        help->UpdateFile();
        const QString copia = PrgConf.Dirs.ImportaDati + nome;
        QDir().mkpath(PrgConf.Dirs.ImportaDati);
        // The import below reads from the ImportaDati folder, so the finished file is copied there
        // first.
        ScriviFileDaCopia(file, copia);
        // The field in memory takes the new help only once the store has accepted it; after a
        // failed import it keeps showing the old text.
        if (AggiornaFileTabella(GetNomeTabellaFile(nome), PrgConf.Dirs.ImportaDati + QStringLiteral("*.hfc"))) {
            campo->HelpCaption = caption;
            campo->HelpText = testo;
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("CreaFileDiHelp"), {QStringLiteral("Nome file: ") + file});
    }
}

void TMaskForm::FillMaskObjs()
{
    // A test aid that writes every field: an administrator's tool.
    if (!RichiediDirittiAmministratore())
        return;
    // Switched on before the first value is written, and left on afterwards: nothing here restores
    // the earlier mode.
    SetCalcoloManuale(true);
    const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Gives each field a different number, so that a value can be traced back to its field.
    // Tax-code and VAT fields take none, while dates, check boxes and fields without an input kind
    // use one up: text, date, number give 2, today, 4.
    int contatore = 2;
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        TMaskObj *c = m_maschera.Campo(i);
        const int tipo = c->TipoInput();
        if (isCodiceFiscale(tipo)) {
            c->SetAsString(CodiceFiscaleDiProva);
            continue;
        }
        if (tipo == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA) {
            c->SetAsString(PartitaIvaDiProva);
            continue;
        }
        const QString numero = QString::number(contatore++);
        switch (tipo) {
        case 0:
            break;
        case TIPO_INPUT_STRINGA:
            // Fills the field to its full length, with the star in the last place so that a cut
            // value is noticed. Number 2 with MaxLength 5 gives "2---*"; with MaxLength 0 the
            // padding falls back to the number's own length and gives "2*".
            c->SetAsString(numero.leftJustified(qMax(int(numero.size()), c->MaxLength() - 1), u'-') + u'*');
            break;
        case TIPO_INPUT_DATA:
        case TIPO_INPUT_DATA_DAY:
            c->SetAsString(oggi);
            break;
        case TIPO_INPUT_CHECKBOX:
            c->SetAsString(QStringLiteral("X"));
            break;
        default:
            // The remaining kinds all get the bare number, whether or not it lies within the
            // field's range.
            c->SetAsString(numero);
            break;
        }
    }
}
