/*
 * Handles the two masks of section AC, the condominium's data and its suppliers. A condominium's
 * code, when left, is checked and used to look up the name in the registry. A supplier row points
 * to a condominium by its code, picked from the condominium rows or proposed from the last
 * supplier row. Both masks refuse a save with 2 while a compulsory code is empty, and otherwise
 * return 0.
 */
#include "sections/core/quadri/quadroac.h"

#include "masks/core/anagrafica/anagraficacentrale.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/messaggi.h"
#include "masks/core/definizione/regoleinput.h"

namespace {

const TRegistrazioneModulo<TQuadroACCondominio> registrazioneCondominio;
const TRegistrazioneModulo<TQuadroACFornitori> registrazioneFornitori;

// The common check of a tax code, its messages shown; an empty code passes.
void verificaCodice(const QString &Codice)
{
    VerificaCodiceFiscale(Codice, QString(), QString(), false);
}

void obbligatorio(const QString &Messaggio)
{
    ViewMessaggio({Messaggio}, QString(), tmErrore);
}

} // namespace

void TQuadroACCondominio::Imposta()
{
    Campi().CollegaCampoAnagrafica(campi::ac::CodiceFiscale);
}

bool TQuadroACCondominio::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::ac;
    auto c = Campi();
    if (IdMask == CodiceFiscale.Id && Modo == TModoCampo::Uscita) {
        const QString codice = c[CodiceFiscale];
        verificaCodice(codice);
        // An empty code, or one without a registry card, leaves the name as it was.
        if (!codice.trimmed().isEmpty()) {
            const TSchedaAnagrafica scheda = GetAnagraficaUnica(codice.trimmed());
            if (scheda.Trovata)
                c.Scrivi(Denominazione, scheda.Dati.Cognome_denominazione);
        }
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    // The name cannot be typed: it comes from the registry card found when the code is left.
    if (IdMask == Denominazione.Id)
        return true;
    if (IdMask == Catasto.Id)
        c.Lista(Catasto, {{"T", "l’immobile è censito nel catasto terreni"}, {"U", "l’immobile è censito nel catasto edilizio urbano"}});
    else if (IdMask == InteroPorzione.Id)
        c.Lista(InteroPorzione, {{"I", "se si tratta di immobile intero (particella o unità immobiliare)"},
                                 {"P", "se si tratta di porzione di immobile"}});
    return false;
}

int TQuadroACCondominio::ControlloSalvataggio()
{
    using namespace campi::ac;
    auto c = Campi();
    if (c.Vuoto(CodiceFiscale)) {
        obbligatorio(QStringLiteral("Codice fiscale obbligatorio!!"));
        c.Fuoco(CodiceFiscale);
        return 2;
    }
    return 0;
}

void TQuadroACFornitori::Imposta()
{
    Campi().Bottone(campi::acf::CodiceFiscaleCondominio, VK_F8, QStringLiteral("Elenco"));
}

void TQuadroACFornitori::Ripresa()
{
    // Rows linked to condominiums A, A and B give B for the next new supplier. Without rows the
    // text is empty, because last() must not be called on an empty list.
    const auto righe = Dichiarazione().Righe(campi::acf::CodiceFiscaleCondominio);
    m_ultimoCollegamento = righe.isEmpty() ? QString() : righe.last()[campi::acf::CodiceFiscaleCondominio];
}

bool TQuadroACFornitori::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::acf;
    // The namespace is opened inside the function because ac and acf both have a CodiceFiscale.
    auto c = Campi();
    if (IdMask != CodiceFiscaleCondominio.Id)
        return false;
    switch (Modo) {
    case TModoCampo::Entrata:
        // a new supplier of the same condominium as the last one
        if (c.Vuoto(CodiceFiscaleCondominio))
            c.Scrivi(CodiceFiscaleCondominio, m_ultimoCollegamento);
        break;
    case TModoCampo::Uscita: verificaCodice(c[CodiceFiscaleCondominio]); break;
    case TModoCampo::Bottone:
        // The rows offered are those of the condominium mask, so the link takes a code already
        // entered there.
        c.ScegliDaRighe(QStringLiteral("Dati identificativi del condominio"), CodiceFiscaleCondominio, campi::ac::CodiceFiscale,
                        campi::ac::Denominazione);
        break;
    default: break;
    }
    return false;
}

int TQuadroACFornitori::ControlloSalvataggio()
{
    using namespace campi::acf;
    auto c = Campi();
    // One missing field is reported at a time: with both codes empty the user first sees this
    // message and is taken to this field.
    if (c.Vuoto(CodiceFiscale)) {
        obbligatorio(QStringLiteral("Codice fiscale obbligatorio!!"));
        c.Fuoco(CodiceFiscale);
        return 2;
    }
    if (c.Vuoto(CodiceFiscaleCondominio)) {
        obbligatorio(QStringLiteral("Codice fiscale CONDOMINIO obbligatorio!!"));
        c.Fuoco(CodiceFiscaleCondominio);
        return 2;
    }
    return 0;
}
