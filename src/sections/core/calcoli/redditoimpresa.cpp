/*
 * Applies the rules that three business-income sections share to whichever mask is open, reaching
 * its fields through the TCampiQuadro passed to each call. The constructor picks one row of a
 * fixed table, and that row decides what is hidden, which notice can appear and whether saving
 * needs an activity code. Imposta creates the notice label and must come before Ripresa, which
 * needs the label's number to write the text. Ripresa also stores the cover-page flags that Campo
 * consults later; until it has run, both count as unticked. The functions on previous losses are
 * plain arithmetic and touch no mask.
 */
#include "sections/core/calcoli/redditoimpresa.h"

#include "sections/core/calcoli/aliquotamedia.h"
#include "sections/core/campi/fr.h"

#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/definizione/regoleinput.h"
#include "foundation/core/messaggi/messaggi.h"

namespace {

const QString TestoRipresa = QStringLiteral("Ripresa");
const QString TestoAliquota = QStringLiteral("Calcolo Aliquota Media (dati ripresi da dichiarazione IVA)");

void listaCauseParametri(TCampiQuadro &c)
{
    c.ImpostaItemsComboBoxMaskObj(
        campiimpresa::CausaParametri,
        {{"1", "inizio dell’attività nel corso del periodo d’imposta;"},
         {"2", "cessazione dell’attività nel corso del periodo d’imposta;"},
         {"3", "ammontare di ricavi dichiarati di cui all’art. 85, comma 1, esclusi quelli di cui alle lettere c), d) ed e), "
               "ovvero di compensi di cui all’art. 54, comma 1, del TUIR, superiore a euro 5.164.569;"},
         {"4", "periodo di non normale svolgimento dell’attività;"},
         {"5", "periodo d’imposta di durata superiore o inferiore a dodici mesi, ricadente o meno a cavallo di due esercizi;"},
         {"6", "determinazione del reddito con criteri “forfetari”;"},
         {"7", "incaricati alle vendite a domicilio;"},
         {"8", "classificazione in una categoria reddituale diversa da quella prevista dal quadro per il codice attività dei "
               "parametri;"},
         {"9", "modifica nel corso del periodo d’imposta dell’attività esercitata, con attività cessata e nuova attività "
               "contraddistinte da codici attività diversi;"}});
}

// The codes are not interchangeable with those of the parameters list: income determined by
// flat-rate criteria is 5 here and 6 there.
void listaCauseISA(TCampiQuadro &c)
{
    c.ImpostaItemsComboBoxMaskObj(
        campiimpresa::CausaISA,
        {{"1", "inizio dell’attività nel corso del periodo d’imposta;"},
         {"2", "cessazione dell’attività nel corso del periodo d’imposta;"},
         {"3", "ammontare di ricavi dichiarati o di compensi superiore a euro 5.164.569, tenuto conto delle componenti che i "
               "decreti di approvazione degli ISA prevedono di aggiungere o sottrarre;"},
         {"4", "periodo di non normale svolgimento dell’attività;"},
         {"5", "determinazione del reddito con criteri “forfetari”;"},
         {"6", "classificazione in una categoria reddituale diversa da quella prevista dal modello ISA approvato per "
               "l’attività esercitata;"},
         {"7", "esercizio di due o più attività d’impresa non rientranti nel medesimo ISA, quando i ricavi delle attività non "
               "rientranti tra quelle prese in considerazione dall’ISA superano il 30 per cento dei ricavi complessivi (il "
               "modello ISA va comunque compilato);"},
         {"8", "enti del Terzo settore non commerciali che optano per la determinazione forfetaria del reddito d’impresa "
               "(art. 80 del d.lgs. 3 luglio 2017, n. 117);"},
         {"9", "organizzazioni di volontariato e associazioni di promozione sociale che applicano il regime forfetario "
               "(art. 86 del d.lgs. 3 luglio 2017, n. 117);"},
         {"10", "imprese sociali (d.lgs. 3 luglio 2017, n. 112);"},
         {"11", "società cooperative, società consortili e consorzi che operano esclusivamente a favore delle imprese socie o "
                "associate e società cooperative costituite da utenti non imprenditori che operano esclusivamente a favore "
                "degli utenti stessi;"},
         {"12", "società cooperative che svolgono il servizio di taxi (codice attività 49.32.10) o di noleggio di autovetture "
                "con conducente (codice attività 49.32.20), ISA AG72U;"},
         {"13", "corporazioni dei piloti di porto esercenti le attività di cui all’ISA AG77U."},
         {"14", "soggetti che partecipano a un gruppo IVA (Titolo V-bis del d.P.R. 26 ottobre 1972, n. 633; il modello ISA "
                "va comunque compilato);"}});
}

// This only informs: the cause stays in the field, and Campo returns the same result whether or
// not the message was shown.
void avvisoCausa(const QString &Casella)
{
    ViewMessaggio({QStringLiteral("Attenzione : presenza contemporanea di causa di"),
                   QStringLiteral("esclusione e di casella \"%1\" barrata nel frontespizio").arg(Casella)},
                  QString(), tmInformazione);
}

} // namespace

QString CodiceFiscaleReale(const QString &Chiave)
{
    // A key without "_" comes back whole and an empty key stays empty; "ABC_2" gives "ABC".
    return Chiave.section(u'_', 0, 0);
}

const TRegoleRedditoImpresa *RegoleRedditoImpresa(int Numero)
{
    // The table is static because callers receive a pointer into it and TRedditoImpresa keeps that
    // pointer for its whole life; a local array would leave it dangling.
    static const TRegoleRedditoImpresa regole[] = {
        {.Numero = 4, .CampiNascosti = {104, 105, 2126}, .PaginaNascosta = 3, .CodiceAttivitaObbligatorio = true,
         .AvvisoParametri = true, .NomeRipresa = QStringLiteral("doripresaquadrorf")},
        {.Numero = 5, .CampiNascosti = {104, 105, 1118}, .PaginaNascosta = 2, .CodiceAttivitaObbligatorio = true,
         .AvvisoParametri = false, .NomeRipresa = QStringLiteral("doripresaquadrorg")},
        {.Numero = 6, .CampiNascosti = {104, 1109}, .PaginaNascosta = 2, .CodiceAttivitaObbligatorio = false,
         .AvvisoParametri = true, .NomeRipresa = QStringLiteral("doripresa")},
    };
    for (const TRegoleRedditoImpresa &r : regole)
        if (r.Numero == Numero)
            return &r;
    // The constructor of TRedditoImpresa turns this null into a fatal stop, while other callers
    // have to test for it.
    return nullptr;
}

TFlagImpresa LeggiFlagImpresa(const TLetturaQuadri &Dichiarazione)
{
    using namespace campi::fr;
    const TRigaQuadro<Quadro> fr = Dichiarazione.PrimaRiga(TipoISA, TipoParametri);
    TFlagImpresa f;
    f.ISA = !fr[TipoISA].isEmpty();
    // With both boxes filled only ISA is set, so the parameters warning in Campo stays silent in
    // that case.
    f.Parametri = !f.ISA && !fr[TipoParametri].isEmpty();
    return f;
}

TDecimale TettoPerditeLimitate(const TDecimale &Rettificato, const TDecimale &RedditoMinimo, const QString &Stato)
{
    // With an income of 1000 the quota is 800, or 1000 in state "3". A floor of 300 leaves 700
    // above it, so the ceiling is 700 in both cases; a floor of 100 leaves 900, so the ceiling is
    // 800, or 900 in state "3".
    const TDecimale quota = Stato == QLatin1String("3") ? Rettificato : TDecimale::MoltiplicaDividi(Rettificato, 4, 5);
    // Both terms are raised to zero before the smaller is taken, so an income that is negative or
    // below the floor gives 0, not a negative ceiling.
    return Minimo(Massimo(Rettificato - RedditoMinimo, 0), Massimo(quota, 0));
}

TDecimale PerditePieneAmmesse(const TDecimale &Indicate, const TDecimale &Disponibile)
{
    // Losses of 500 against 300 available give 300. If the earlier deductions left -50, the outer
    // maximum turns it into 0.
    return Massimo(Minimo(Indicate, Disponibile), 0);
}

QString TestoAvvisoImpresa(const TRegoleRedditoImpresa &Regole, const TFlagImpresa &Flag)
{
    if (Flag.ISA)
        return QStringLiteral("Il dichiarante ha barrato il flag \"studi di settore\" nel frontespizio");
    // Section 5 has AvvisoParametri false, so a declaration with only the parameters box ticked
    // gets the blank notice there and the named one in sections 4 and 6.
    if (Flag.Parametri && Regole.AvvisoParametri)
        return QStringLiteral("Il dichiarante ha barrato il flag \"parametri\" nel frontespizio");
    // A single space stands for no notice. Ripresa writes it to the label too, so the text of an
    // earlier take-over does not linger after the boxes change.
    return QStringLiteral(" ");
}

// Once this returns, m_regole points to a row that lasts as long as the program, which is why the
// other methods use it without a null test.
TRedditoImpresa::TRedditoImpresa(int Numero) : m_regole(RegoleRedditoImpresa(Numero))
{
    // a programming error: only the three business-income sections share these rules
    if (!m_regole)
        qFatal("Quadro %d senza regole del reddito d'impresa", Numero);
}

void TRedditoImpresa::Imposta(TCampiQuadro &c)
{
    // Pressing either button is dealt with in Campo, under the same field id and the mode Bottone.
    c.AddEditButtonMaskObj(campiimpresa::Adeguamento, VK_F5, -1, TestoRipresa);
    c.AddEditButtonMaskObj(campiimpresa::AliquotaMedia, VK_F5, -1, TestoAliquota);
    // The caption starts empty because the flags are not known yet. The number is kept for
    // Ripresa, which writes the notice only when it is above zero.
    m_etichetta = c.AddLabelRigaSezione(1, 400, 2, QString(), 9, ColoreBlu);
    c.SetVisibleMaskObjs(m_regole->CampiNascosti, false);
    c.SetStatoSezioni({m_regole->PaginaNascosta}, true, false, true);
}

void TRedditoImpresa::Predefiniti(TCampiQuadro &c)
{
    // The key of a declaration may carry a suffix after "_", so it is cut to the tax code before
    // the registry is searched. When no card is found the field is left as it was.
    const TSchedaAnagrafica scheda = GetAnagraficaUnica(CodiceFiscaleReale(c.ChiaveDichiarazione()));
    if (scheda.Trovata)
        c.SetMaskObjAsString(campiimpresa::CodiceAttivita, scheda.Dati.Cod_attivita.trimmed());
}

void TRedditoImpresa::Ripresa(TCampiQuadro &c, const TLetturaQuadri &Dichiarazione)
{
    // The flags are refreshed even when there is no label, because Campo depends on them and not
    // on the notice.
    m_flag = LeggiFlagImpresa(Dichiarazione);
    if (m_etichetta > 0)
        c.SetCaptionLabelSezione(m_etichetta, TestoAvvisoImpresa(*m_regole, m_flag));
}

bool TRedditoImpresa::Campo(TCampiQuadro &c, int IdMask, TModoCampo Modo, bool &Gestito)
{
    // Gestito tells a shared field that returned false from a field that is not shared. It is set
    // to true first and only the default branch clears it, so a new case needs no line of its own
    // for this.
    Gestito = true;
    // Spaces alone count as empty, so they do not set off the warnings about a cause of exclusion.
    const bool vuoto = c.GetMaskObjAsString(IdMask).trimmed().isEmpty();
    switch (IdMask) {
    case campiimpresa::CausaParametri:
        if (Modo == TModoCampo::Entrata)
            listaCauseParametri(c);
        else if (Modo == TModoCampo::Uscita && m_flag.Parametri && !vuoto)
            avvisoCausa(QStringLiteral("Parametri"));
        return false;
    case campiimpresa::CausaISA:
        if (Modo == TModoCampo::Entrata)
            listaCauseISA(c);
        else if (Modo == TModoCampo::Uscita && m_flag.ISA && !vuoto)
            avvisoCausa(QStringLiteral("ISA"));
        return false;
    case campiimpresa::Adeguamento:
        // With neither box ticked, entering the field resets it to zero and returns true. With
        // either box ticked, entry changes nothing and the result is false.
        if (Modo == TModoCampo::Entrata && !m_flag.ISA && !m_flag.Parametri) {
            c.SetMaskObjAsDecimale(IdMask, TDecimale());
            return true;
        }
        if (Modo == TModoCampo::Bottone) {
            // No adjustment is computed in this edition: the take-over gives 0 (and says why when
            // neither box is ticked).
            if (!m_flag.ISA && !m_flag.Parametri)
                ViewMessaggio({QStringLiteral("Non è stata barrata la casella \"ISA\" nel frontespizio")}, QString(), tmInformazione);
            // Both amounts are zeroed whether or not the message appeared, replacing any value
            // already there; the second field has to follow the first so that no earlier result
            // stays beside the new zero.
            c.SetMaskObjAsDecimale(campiimpresa::Adeguamento, TDecimale());
            c.SetMaskObjAsDecimale(campiimpresa::SecondoRisultatoISA, TDecimale());
        }
        return false;
    case campiimpresa::AliquotaMedia:
        if (Modo == TModoCampo::Bottone) {
            // leaving the window without saving keeps the rate the field holds
            if (const std::optional<TDecimale> aliquota = EseguiAliquotaMedia(c.ChiaveDichiarazione()))
                c.SetMaskObjAsDecimale(IdMask, *aliquota);
        }
        return false;
    default: Gestito = false; return false;
    }
}

int TRedditoImpresa::Controllo(TCampiQuadro &c)
{
    // Section 6 has the requirement switched off and goes straight to 0. In sections 4 and 5 a
    // code made only of spaces is refused like an empty one.
    if (m_regole->CodiceAttivitaObbligatorio && c.GetMaskObjAsString(campiimpresa::CodiceAttivita).trimmed().isEmpty()) {
        ViewMessaggio({QStringLiteral("Codice attività obbligatorio!!")}, QString(), tmErrore);
        c.SetFocusMaskObj(campiimpresa::CodiceAttivita);
        return 2;
    }
    return 0;
}
