/*
 * Fills plain state objects for the registry card, the new-code input, the field list and the help
 * editor, then hands each to a window callback kept in one file-wide record. The free routines set
 * the order: check the input, build the object, load it, call the callback and read the result
 * back from the object or its copies. Callbacks have to be installed through
 * ImpostaFinestreAnagrafica first, and an empty one counts as a cancel. Requests to open the
 * registry mask leave through PrgConf.Temp and a message to the main window. The public routines
 * catch exceptions, report them and return their cancel value.
 */
#include "masks/core/anagrafica/finestreanagrafica.h"

#include "masks/core/anagrafica/linkanagrafica.h"
#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/definizione/tipiinput.h"
#include "app/core/principale/busfinestra.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDate>
#include <QMap>

namespace {

// The one set of callbacks shared by the routines below. Its functions start empty and test false,
// so each routine tests its callback before calling it; calling an empty std::function would
// throw.
TFinestreAnagrafica finestre;

struct TColonnaCard {
    const char *Etichetta;
    const char *Colonna;
};

// The boxes of each group of the card and the registry column of each.
const QList<QList<TColonnaCard>> &colonneGruppi()
{
    // The outer order is that of the enum Generale to DomicilioFiscale and of the titles in the
    // constructor. The inner order matters too: LoadDati takes "nome" from position 3 of the first
    // group, so a column inserted before it would change how persons and companies are told apart.
    static const QList<QList<TColonnaCard>> c = {
        {{"Codice fiscale:", "key1"}, {"Partita I.v.a.:", "part_iva"}, {"Cognome/Denominazione:", "cogn_rag_s"},
         {"Nome:", "nome"}, {"Data di nascita:", "datanascit"}, {"Luogo di nascita:", "luogonasci"},
         {"Provincia di nascita:", "prov_nasci"}, {"Sesso:", "sesso"}, {"Telefono:", "telefono"}, {"Fax:", "fax"},
         {"E@mail:", "email"}},
        {{"Codice comune:", "codcom"}, {"C.a.p.:", "cap_r"}, {"Comune:", "comune_r"}, {"Provincia:", "prov_r"},
         {"Indirizzo:", "ind_r"}},
        {{"C.a.p.:", "cap_la"}, {"Comune:", "comune_la"}, {"Provincia:", "prov_la"}, {"Indirizzo:", "ind_la"}},
        {{"C.a.p.:", "cap_sl"}, {"Comune:", "comune_sl"}, {"Provincia:", "prov_sl"}, {"Indirizzo:", "ind_sl"}},
        {{"C.a.p.:", "cap_df"}, {"Comune:", "comune_df"}, {"Provincia:", "prov_df"}, {"Indirizzo:", "ind_df"}},
    };
    return c;
}

void chiediMascheraAnagrafica(const QString &Codice)
{
    // The message carries no code, so the code has to be in PrgConf.Temp before the message goes
    // out; ApriMaskAnagraficaSelezione reads it from there as the mask's selection.
    PrgConf.Temp.CFModificaAU = Codice;
    BusMainForm().Posta(WM_MODIFICA_AU);
}

} // namespace

TViewAnagrafica::TViewAnagrafica()
{
    const char *titoli[] = {"  Informazioni generali", "  Residenza ", "  Luogo attività ", "  Sede legale",
                            "  Domicilio fiscale "};
    // Labels and blank values are added in pairs, so Valori already has one slot per column when
    // LoadDati writes into it by index. A group added to the enum needs a title and a column list
    // as well, or this loop reads past their ends.
    for (int g = 0; g < NumeroGruppi; ++g) {
        Gruppi[size_t(g)].Titolo = QString::fromUtf8(titoli[g]);
        for (const TColonnaCard &c : colonneGruppi()[g]) {
            Gruppi[size_t(g)].Etichette << QString::fromUtf8(c.Etichetta);
            Gruppi[size_t(g)].Valori << QString();
        }
    }
}

bool TViewAnagrafica::LoadDati()
{
    try {
        QStringList colonne;
        // Flattens the groups into one list so that the whole card is read with a single call: 11
        // columns of the first group, 5 of the residence and 4 for each of the other three, 28 in
        // all.
        for (const auto &gruppo : colonneGruppi())
            for (const TColonnaCard &c : gruppo)
                colonne << QString::fromLatin1(c.Colonna);
        QVariantList valori;
        // One empty value per column keeps valori[i] paired with colonne[i].
        for (int i = 0; i < colonne.size(); ++i)
            valori << QVariant();
        const QString registro = NomeTabellaDaIdRes(0, true);
        // An empty table name short-circuits the read and ends in the same question as a missing
        // row. Answering Si only requests the mask; the result is false either way, so the caller
        // shows no card.
        if (registro.isEmpty() || !GetValoreCampi(registro, QStringLiteral("key1"), CurrCodFisc, colonne, valori, false)) {
            if (ViewQueryMessaggioStd(QStringLiteral("Scheda anagrafica non trovata...la vuoi creare?"), QString(), tmConferma,
                                      {tbSi, tbNo}, tbSi) == mrYes)
                chiediMascheraAnagrafica(CurrCodFisc);
            return false;
        }
        // The index runs on across the groups in the order used to build colonne: valori[3] is
        // "nome" and valori[11] is "codcom", the first box of the residence.
        int i = 0;
        for (int g = 0; g < NumeroGruppi; ++g)
            for (int k = 0; k < Gruppi[size_t(g)].Valori.size(); ++k)
                Gruppi[size_t(g)].Valori[k] = TestoValoreAnagrafica(valori[i++]);
        // Position 3 of the first group is the "nome" column. A filled name marks a person, and
        // the two pairs of address groups are switched in opposite ways, so one pair shows at a
        // time.
        const bool persona = !Gruppi[Generale].Valori[3].isEmpty();
        Gruppi[Residenza].Visibile = Gruppi[LuogoAttivita].Visibile = persona;
        Gruppi[SedeLegale].Visibile = Gruppi[DomicilioFiscale].Visibile = !persona;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoadDati"), QStringLiteral("Codice fiscale: ") + CurrCodFisc);
        return false;
    }
}

void TViewAnagrafica::Modifica()
{
    chiediMascheraAnagrafica(CurrCodFisc);
}

void TNuovoCodice::CodiceCreato(const TInfoCodiceFiscale &Info)
{
    // A computation that gave no code leaves the edit and the data gathered earlier as they are.
    if (Info.CodiceFiscale.isEmpty())
        return;
    FInfoCodiceFiscale = Info;
    Testo = Info.CodiceFiscale;
}

bool TNuovoCodice::Conferma()
{
    // InputNuovoCodice returns this record and not Testo, so the window has to call Conferma
    // before it answers true. The trimmed edit text replaces the code even when the check then
    // refuses it.
    FInfoCodiceFiscale.CodiceFiscale = Testo.trimmed();
    return !FCheckCodiceFiscale || VerificaCodiceFiscale(FInfoCodiceFiscale.CodiceFiscale, QString(), QString(), false);
}

QString NomeTipoInputInfo(int TipoInput)
{
    // The numbering has gaps, such as 16 to 18, 21 and 22; a kind absent from the map gives an
    // empty string.
    static const QMap<int, const char *> nomi = {
        {0, "NONE"}, {1, "STRINGA"}, {2, "DOUBLE_0_MAX_NO_ARR"}, {3, "DOUBLE_MIN_MAX_NO_ARR"}, {4, "DOUBLE_0_MAX_ARR"},
        {5, "DOUBLE_MIN_MAX_ARR"}, {6, "DECIMAL_0_100"}, {7, "DATA"}, {8, "STRINGA NUMERICA"}, {9, "INT_0_MAX"},
        {10, "INT_MIN_MAX"}, {11, "DATA_DAY"}, {12, "CHECKBOX"}, {13, "M_F"}, {14, "S_N"}, {15, "MESI"}, {19, "GG_MM"},
        {20, "MM_AAAA"}, {23, "COMBOBOX"}, {24, "DOUBLE_0_MAX_NO_ARR_NO_DEC"}, {25, "DOUBLE_MIN_MAX_NO_ARR_NO_DEC"},
        {26, "STRINGA_NUMERICA_DECIMAL"}, {50, "DATA_AAAA_MM_GG"}, {60, "MEMO"}, {65, "DBLOOKUP"},
        {100, "CODICI_ANAGRAFICA_UNICA"}, {101, "PARTITAIVA_ANAGRAFICA_UNICA"}, {102, "REGIONI"}, {103, "CODICEATTIVITA"},
        {104, "ENTILOCALI"}, {105, "PAESI"}, {106, "UFFICIOIVA"}, {107, "CODICETRIBUTO"}, {108, "CAUSALIINPS"},
        {109, "NATURAGIURIDICA"}, {110, "INAIL"}, {111, "INPDAI"}, {112, "INPS"}, {113, "TABB"}, {114, "TABCATASTALI"},
        {115, "ENTIPREVIDENZIALI"}, {116, "PROVINCE"}, {117, "CAP"}, {118, "CODICICARICA"}, {119, "UFFICILOCALI"},
        {120, "CODCATASTCOMUNE"}, {121, "CODICEFISCALE_ANAGRAFICA_UNICA"}, {122, "CODICEATTIVITA2025"}};
    return QString::fromLatin1(nomi.value(TipoInput, ""));
}

QString TipoCampoSQLInfo(const QString &TipoCampo)
{
    // The letter is trimmed and put in upper case before the lookup, so " n " gives
    // "decimal(15,5)". A letter outside the map gives "Unknown".
    static const QMap<QString, const char *> tipi = {{"A", "varchar"}, {"N", "decimal(15,5)"}, {"S", "decimal(6,0)"},
                                                     {"$", "decimal(6,3)"}, {"D", "date"},      {"M", "text"},
                                                     {"E", "decimal(20,6)"}};
    return QString::fromLatin1(tipi.value(TipoCampo.trimmed().toUpper(), "Unknown"));
}

// Keeps a reference to the form, which must outlive this object because Dettagli reads the fields
// from it again.
TInfoMaschera::TInfoMaschera(TMaskForm &AForm) : Form(AForm)
{
    Intestazione << QStringLiteral("IdRes: ") + QString::number(Form.CurrIdRes())
                 << QStringLiteral("Nome file res: ") + GetNomeFileRes(Form.CurrIdRes())
                 << QStringLiteral("Nome tabella: ") + Form.CurrNomeTabella();
    const TMaschera &m = Form.Maschera();
    // Rows follow the field order without skipping any, so row i is field i of the mask; Dettagli
    // relies on this when it takes a row number as a field index. The position shown starts from
    // 1.
    for (int i = 0; i < m.NumeroCampi(); ++i) {
        const TMaskObj *c = m.Campo(i);
        const TResInfoData &d = c->ResInfoData();
        // The state is built by appending, for example "Visibile-Sola lettura-Obbligatorio".
        QString stato = c->Visible() ? QStringLiteral("Visibile") : QStringLiteral("Nascosto");
        if (c->ReadOnly())
            stato += QStringLiteral("-Sola lettura");
        if (!c->Enabled())
            stato += QStringLiteral("-Disabilitato");
        if (c->Obbligatorio())
            stato += QStringLiteral("-Obbligatorio");
        Righe << TRigaInfoMaschera{i + 1, c->IdMask(), QString(d.TipoCampo), d.LenCampo, d.Section,
                                   NomeTipoInputInfo(c->TipoInput()), TipoCampoSQLInfo(QString(d.TipoCampo)), stato};
        // Compared by address; when no field matches, the starting row stays 0.
        if (c == Form.CurrMaskObj())
            RigaIniziale = i;
    }
}

QStringList TInfoMaschera::Dettagli(int Riga) const
{
    QStringList r;
    try {
        // A row outside the mask's fields gives a null field and so an empty list, without a
        // message.
        const TMaskObj *c = Riga >= 0 && Riga < Form.Maschera().NumeroCampi() ? Form.Maschera().Campo(Riga) : nullptr;
        if (!c)
            return r;
        const TResInfoData &d = c->ResInfoData();
        r << QStringLiteral("Link anagr. unica: ") + (c->LinkAnagrUnica ? QStringLiteral("True") : QStringLiteral("False"));
        if (c->LinkAnagrUnica) {
            QStringList ids;
            for (int id : c->IdMaskDestAU)
                ids << QString::number(id);
            r << QStringLiteral("Nome campi anagr. unica:") + c->NomeCampiAU.join(QStringLiteral(", "))
              << QStringLiteral("IdMaskDest: ") + ids.join(QStringLiteral(", "));
        }
        // Finds the page whose number is the field's section. With no such page the pointer stays
        // null, and the lines below show an empty PDF name and page 0.
        const TPaginaPiano *pagina = nullptr;
        for (const TPaginaPiano &p : Form.Maschera().Piano().Pagine)
            if (p.Numero == c->Sezione)
                pagina = &p;
        r << QStringLiteral("Descrizione: ") + d.Descrizione << QStringLiteral("MaxViewChar: ") + QString::number(d.MaxViewChar)
          << QStringLiteral("Contabilità = ") + d.Contabilita
          << QStringLiteral("Disabilitato = ") + (c->Enabled() ? QStringLiteral("0") : QStringLiteral("1"))
          << QStringLiteral("Disabilita dopo il primo = ") + (d.DisabilitaDopoIlPrimo ? QStringLiteral("1") : QStringLiteral("0"))
          << QStringLiteral("Nome file pdf: ") + (pagina ? pagina->Info.NomeFilePDF : QString())
          << QStringLiteral("Pagina pdf: ") + QString::number(pagina ? pagina->Info.PaginaPDF : 0);
    } catch (...) {
        // The lines gathered before the failure are still returned.
        ViewEccezioneTesto(QStringLiteral("ViewExtraInfo"), QStringLiteral("Riga: ") + QString::number(Riga));
    }
    return r;
}

void TInfoMaschera::Scegli(int Riga)
{
    // A row out of range resets the answer to -1, the same value OpenInfoMaskForm returns when
    // nothing was chosen.
    ExitIdMask = Riga >= 0 && Riga < Righe.size() ? Righe[Riga].IdMask : -1;
}

void ViewAUFormByCF(const QString &CodiceFiscale, bool MostraModifica)
{
    if (CodiceFiscale.isEmpty())
        return;
    try {
        // The question is asked only when the check fails; an answer other than Si stops before
        // the registry is read.
        if (!VerificaCodiceFiscale(CodiceFiscale, QString(), QString(), true) &&
            ViewQueryMessaggioRigheStd({QStringLiteral("Codice fiscale/partita iva errata"), QStringLiteral("Vuoi continuare?")},
                                       QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
            return;
        TViewAnagrafica scheda;
        scheda.CurrCodFisc = CodiceFiscale;
        // LoadDati has already told the user about a missing card or an error, so nothing more is
        // shown here.
        if (!scheda.LoadDati())
            return;
        scheda.MostraModifica = MostraModifica;
        if (finestre.SchedaAnagrafica)
            finestre.SchedaAnagrafica(scheda);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewAUFormByCF"), QStringLiteral("Codice fiscale: ") + CodiceFiscale);
    }
}

bool InputNuovoCodice(TInfoCodiceFiscale &Info, bool Verifica)
{
    try {
        TNuovoCodice nuovo;
        nuovo.Testo = Info.CodiceFiscale;
        nuovo.FCheckCodiceFiscale = Verifica;
        if (!finestre.NuovoCodice || !finestre.NuovoCodice(nuovo))
            return false;
        // The caller's record is replaced as a whole. Only the code was passed in, through Testo,
        // so other data that Info held before the call does not survive a confirmed input.
        Info = nuovo.FInfoCodiceFiscale;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("InputNuovoCodice"), Info.CodiceFiscale);
        return false;
    }
}

int OpenInfoMaskForm()
{
    try {
        TMaskForm *form = MaskFormCorrente();
        if (!form || !finestre.InfoMaschera)
            return -1;
        TInfoMaschera info(*form);
        finestre.InfoMaschera(info);
        // The window's own answer is ignored: what counts is ExitIdMask, which stays -1 unless
        // Scegli was called with a valid row.
        return info.ExitIdMask;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenInfoMaskForm"), QString());
        return -1;
    }
}

bool ApriCreaHelpForm(QString &Titolo, QString &Testo)
{
    try {
        // The editor works on copies, so a cancel or an exception leaves the caller's title and
        // text unchanged.
        QString titolo = Titolo, testo = Testo;
        if (!finestre.CreaHelp || !finestre.CreaHelp(titolo, testo))
            return false;
        Titolo = titolo;
        Testo = testo;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriCreaHelpForm"), Titolo);
        return false;
    }
}

void ImpostaFinestreAnagrafica(TFinestreAnagrafica Finestre)
{
    // Replaces all four callbacks together; one left empty in the new set switches its window off
    // even if it was installed before.
    finestre = std::move(Finestre);
}

const TFinestreAnagrafica &FinestreAnagrafica()
{
    // Lets a caller tell a window that is not installed from one that was cancelled, as the
    // InputNuovoCodice service in InstallaMaschereAnagrafica does.
    return finestre;
}
