#include "property/core/mascherafabbricati.h"

#include "property/core/aliquoteimu.h"
#include "property/core/calcologiorni.h"
#include "property/core/categoriacatastale.h"
#include "property/core/elementiimmobili.h"
#include "property/core/mascheraimmobili.h"
#include "property/core/possesso.h"
#include "property/core/ripresaimu.h"

#include "app/core/edizione/proceduraimmobili.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sistema/tracelog.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/fileconfigurazione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/tabelladati.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/valori/arrotondamento.h"
#include "masks/core/finestra/createmaskform.h"
#include "sections/core/calcoli/naturagiuridica.h"
#include "sections/core/moduli/campimaskform.h"

#include <QUrl>

#include <memory>

namespace fb = campi::fb;

namespace {

bool traTesti(const QString &Valore, std::initializer_list<const char *> Valori)
{
    for (const char *v : Valori)
        if (Valore == QLatin1String(v))
            return true;
    return false;
}

TDecimale minimo(const TDecimale &A, const TDecimale &B)
{
    return B < A ? B : A;
}

/// The IMU types of a main home and of its pertinence.
bool abitazionePrincipale(const QString &Tipo)
{
    return traTesti(Tipo, {"1", "2", "91", "92"});
}

/// Uses whose rent is abated.
bool usoLocato(int Uso)
{
    return TraValori(Uso, {3, 4, 8, 11, 12, 14});
}

/// Uses without a rent.
bool usoSenzaCanone(int Uso)
{
    return TraValori(Uso, {1, 2, 5, 6, 9, 10, 15, 16, 17});
}

const QString IndirizzoUfficiNonValido = QStringLiteral("L'indirizzo della pagina degli uffici locali non è un indirizzo web.");

} // namespace

QString IndirizzoVerificaUfficio()
{
    return LeggiFileConfigurazione(afInstallazione, QStringLiteral("Immobili"), QStringLiteral("IndirizzoUfficiLocali"), QString()).trimmed();
}

QString TModuloFabbricati::codiceFiscale()
{
    return GetCodFiscReale(Campi().Dichiarazione());
}

QString TModuloFabbricati::categoriaCatastale()
{
    return CategoriaCatastale(Campi()[fb::Categoria]);
}

bool TModuloFabbricati::continuazione()
{
    return !Campi().Vuoto(fb::IdContinua);
}

bool TModuloFabbricati::conDate()
{
    return !Campi().Vuoto(fb::DataAcquisto) || !Campi().Vuoto(fb::DataCessione);
}

int TModuloFabbricati::utilizzo()
{
    return Campi()[fb::Utilizzo].trimmed().toInt();
}

void TModuloFabbricati::mostraPrincipale()
{
    MostraNumeroPrincipale(CampiModulo(), IdResQuadroFabbricati, m_etichetta,
                           LeggiNumeroPrincipale(IdResQuadroFabbricati, Campi().Dichiarazione(), QStringLiteral("idfabbrica"),
                                                 Campi()[fb::IdContinua].trimmed()));
}

int TModuloFabbricati::HandleEventFabbricati(quint32 Evento, int IdMask, int Valore)
{
    switch (Evento) {
    case MSG_ON_DELETE_DB:
        m_idCancellato = Campi()[fb::IdFabbricato].trimmed();
        return ConfermaCancellazionePrincipale(IdResQuadroFabbricati, Campi().Dichiarazione(), QStringLiteral("idcontinua"),
                                               m_idCancellato);
    case MSG_ON_AFTER_DELETE_DB:
        PulisciIdPrincipale(IdResQuadroFabbricati, Campi().Dichiarazione(), QStringLiteral("idcontinua"), m_idCancellato,
                            QStringLiteral("continuaz"));
        m_idCancellato.clear();
        ImpostaRicalcoloIrpef(codiceFiscale());
        if (abitazionePrincipale(m_tipoCaricato))
            ImpostaRicalcoloImu(codiceFiscale());
        return 0;
    case MSG_AFTER_DUPLICA_ELEMENTO:
        NuovoIdDopoDuplicazione(IdResQuadroFabbricati, PrgConf.Key1Duplica);
        return 0;
    default: return GestisciEvento(Evento, IdMask, Valore);
    }
}

void TModuloFabbricati::Imposta()
{
    TCampiQuadro &c = CampiModulo();
    m_etichetta = c.AddLabelRigaSezione(1, 540, 2, QString(), 10, ColoreBlu);
    // a field of earlier editions: hidden where a definition still has it
    if (c.EsisteMaskObj(211))
        c.SetVisibleMaskObjs({211}, false);
    // a field no calculation, print or file reads, with no wording of the form: not offered
    c.SetVisibleMaskObjs({fb::Campo115.Id}, false);
    // the category as papers write it ("A/10") is taken, kept in the form the IMU groups name
    c.SetFormaCodiceMaskObj(fb::Categoria.Id, {6, FormaCategoriaCatastale, CategoriaCatastaleAttesa()});
    const auto bottone = [&c](int IdMask, const QString &Testo) { c.AddEditButtonChiaveMaskObj(IdMask, -1, Testo, Testo, Testo); };
    bottone(fb::IdContinua.Id, QStringLiteral("Selezione fabbricato principale"));
    bottone(fb::GiorniPossesso.Id, QStringLiteral("Calcolo"));
    if (!IndirizzoVerificaUfficio().isEmpty())
        bottone(fb::Sottonumero.Id, QStringLiteral("Verifica ufficio su Agenzia Entrate"));
    bottone(fb::Imponibile.Id, QStringLiteral("Ripresa per immobili di tipo D"));
    bottone(fb::Campo807.Id, QStringLiteral("Ripresa IMU anno precedente enti non commerciali"));
    m_tipoDichiarazione = GetTipoDichiarazione(codiceFiscale());
}

QString TModuloFabbricati::natura()
{
    // read at each use: the declarant's "Altri dati" may change while the mask is open
    return NaturaGiuridicaDichiarante(codiceFiscale()).value_or(QString());
}

void TModuloFabbricati::ValoriPredefiniti()
{
    // a new visit: the notices of the element shown before are gone with it
    m_avvisi.Svuota();
    auto c = Campi();
    // the income tick follows the partnership's legal form; a form that does not tell keeps the
    // buildings' income proposed, and says so
    const QString codice = natura();
    const TRedditoFabbricati reddito = RedditoFabbricatiNatura(codice);
    c.ScriviTesto(fb::SoggettoIrpef, reddito == TRedditoFabbricati::Impresa ? QString() : Spuntato);
    c.ScriviTesto(fb::SoggettoImpresa, reddito == TRedditoFabbricati::Impresa ? Spuntato : QString());
    if (reddito == TRedditoFabbricati::NonDeterminato)
        c.Info(true, QStringLiteral("Proposta la spunta \"Soggetto a IRPEF\". ") + SpuntaCheValeNatura(codice));
    c.ScriviTesto(fb::SoggettoImu, Spuntato);
    c.Scrivi(fb::PossessoImu, TDecimale(100));
    c.ScriviTesto(fb::MesiPrimoSemestre, QStringLiteral("6"));
    c.ScriviTesto(fb::MesiSecondoSemestre, QStringLiteral("6"));
    c.ScriviTesto(fb::CodiceAliquota, QStringLiteral("1"));
    c.Scrivi(fb::AliquotaStato, TDecimale::DaTesto(QStringLiteral("0.76")));
}

void TModuloFabbricati::Ripresa()
{
    auto c = Campi();
    AbilitaCampiImuFabbricato();
    if (c.Vuoto(fb::IdFabbricato))
        c.Scrivi(fb::IdFabbricato, NuovoIdUnivoco(IdResQuadroFabbricati, c.Dichiarazione()));
    mostraPrincipale();
    DeterminoAliquotaIMU();
    DetrazioniAltriFabbricati();
    m_tipoCaricato = c[fb::TipoImu].trimmed();
}

void TModuloFabbricati::Calcolo()
{
    auto c = Campi();
    if (CampiModulo().IsMaskFormRicalcolo())
        DeterminoAliquotaIMU();
    AbilitaCampiImuFabbricato();
    if (!c.Vuoto(fb::RenditaDaFattori)) {
        const TDecimale prodotto = c[fb::Fattore1] * c[fb::Fattore2];
        if (!prodotto.IsZero()) {
            c.Scrivi(fb::Rendita, prodotto);
            c.Scrivi(fb::RenditaImu, prodotto);
        }
    }
    CalcolaIrpef();
    CalcolaImuFabbricato();
}

void TModuloFabbricati::AbilitaCampiImuFabbricato()
{
    auto c = Campi();
    TCampiQuadro &campi = CampiModulo();
    const auto stato = [&campi](const QList<int> &Gruppi, bool Aperti) { campi.SetStatoSezioni(Gruppi, !Aperti, Aperti, true); };
    const bool irpef = !c.Vuoto(fb::SoggettoIrpef) || !c.Vuoto(fb::SoggettoImpresa);
    stato({2}, !c.Vuoto(fb::RenditaDaFattori));
    stato({3}, irpef);
    stato({5}, irpef && utilizzo() == 14);
    stato({6}, false);
    if (!c.Vuoto(fb::SoggettoImu)) {
        if (!campi.SezioniVisibili({7}) || !campi.SezioniVisibili({8}) || !campi.SezioniVisibili({9}) || !campi.SezioniVisibili({10}))
            campi.SetStatoSezioni({7, 8, 9, 10}, true, true, true);
    } else {
        stato({8, 9, 10}, false);
    }
    stato({4}, false);
}

void TModuloFabbricati::CalcolaIrpef()
{
    auto c = Campi();
    const bool irpef = !c.Vuoto(fb::SoggettoIrpef);
    CampiModulo().SetObbligatorioMaskObjs({fb::Rendita.Id, fb::RenditaRivalutata.Id, fb::Utilizzo.Id}, irpef);
    if (irpef || !c.Vuoto(fb::SoggettoImpresa)) {
        const int uso = utilizzo();
        if (uso != 16 && uso != 17)
            c.Scrivi(fb::RenditaRivalutata, c[fb::Rendita] * TDecimale::DaTesto(QStringLiteral("1.05")));
        if (usoLocato(uso)) {
            abbattimentoCanone();
        } else {
            c.Svuota(fb::CodiceCanone);
            c.Scrivi(fb::Canone, TDecimale());
            c.Scrivi(fb::CanoneEffettivo, TDecimale());
        }
    }
    if (irpef)
        canoneMinimo();
}

void TModuloFabbricati::abbattimentoCanone()
{
    auto c = Campi();
    const TDecimale canone = c[fb::Canone];
    if (!c.Vuoto(fb::CedolareSecca))
        c.ScriviTesto(fb::CodiceCanone, QStringLiteral("3"));
    else if (!canone.IsZero() && c[fb::Spese].IsZero() && c.Vuoto(fb::CodiceCanone) && c.Vuoto(fb::SoggettoImpresa))
        c.ScriviTesto(fb::CodiceCanone, QStringLiteral("1"));
    const QString codice = c[fb::CodiceCanone].trimmed();
    TDecimale abbattimento;
    if (codice == QLatin1String("1"))
        abbattimento = canone * 5 / 100;
    else if (codice == QLatin1String("2"))
        abbattimento = canone * 25 / 100;
    else if (codice == QLatin1String("4"))
        abbattimento = canone * 35 / 100;
    if (c[fb::Spese] > TDecimale())
        abbattimento = c[fb::Spese];
    c.Scrivi(fb::CanoneEffettivo, canone - abbattimento);
    if (utilizzo() == 1 && canone.IsZero())
        c.Svuota(fb::CodiceCanone);
    if (c[fb::CodiceCanone].trimmed() != QLatin1String("3"))
        c.Svuota(fb::CedolareSecca);
}

void TModuloFabbricati::canoneMinimo()
{
    auto c = Campi();
    if (utilizzo() != 3 && c.Vuoto(fb::CedolareSecca)) {
        c.Svuota(fb::VerificaCanone);
        return;
    }
    const QString categoria = categoriaCatastale();
    TDecimale moltiplicatore(120);
    if (categoria.contains(QLatin1String("A10")) || categoria.contains(u'D'))
        moltiplicatore = TDecimale(60);
    else if (categoria.contains(QLatin1String("C1")) || categoria.contains(u'E'))
        moltiplicatore = TDecimale::DaTesto(QStringLiteral("40.8"));
    const TDecimale minimo = c[fb::RenditaRivalutata] * moltiplicatore * c[fb::GiorniPossesso] / 365 * TDecimale::DaTesto(QStringLiteral("0.1"));
    if (!c.Vuoto(fb::CedolareSecca))
        c.Scrivi(fb::VerificaCanone, QStringLiteral("Gli importi della cedolare secca sono riportati nel quadro Debiti"));
    else if (minimo > TDecimale())
        c.Scrivi(fb::VerificaCanone, minimo <= c[fb::CanoneEffettivo]
                                         ? QStringLiteral("Canone di locazione congruo rispetto al redd.minimo calcolato (legge 311/2004)")
                                         : QStringLiteral("Canone di locazione NON congruo rispetto al red.min. calcolato (legge 311/2004)"));
}

void TModuloFabbricati::DeterminoAliquotaIMU()
{
    auto c = Campi();
    try {
        if (c.Vuoto(fb::CodiceAliquota))
            c.ScriviTesto(fb::CodiceAliquota, QStringLiteral("1"));
        const QString tipo = c[fb::TipoImu].trimmed();
        if (tipo.isEmpty() || traTesti(tipo, {"0", "5", "6", "7", "8"}))
            c.Scrivi(fb::AliquotaStato, TDecimale::DaTesto(QStringLiteral("0.76")));
        else if (abitazionePrincipale(tipo))
            c.Scrivi(fb::AliquotaStato, TDecimale::DaTesto(QStringLiteral("0.4")));
        else if (traTesti(tipo, {"3", "4"}))
            c.Scrivi(fb::AliquotaStato, TDecimale());
        const QString comune = c[fb::CodiceComune].trimmed();
        const QString tabella = GetNomeTabellaRes(IdResAliquoteImu, 0, NomeFileInfImmobili);
        m_detrazioneFinoImposta = false;
        m_detrazione = TDecimale();
        if (!comune.isEmpty() && !tabella.isEmpty()) {
            TTabellaDati righe;
            if (LeggiRigheImmobili(QStringLiteral("select tiporec, c_detrmax, d_coddetraz, d_detrazione from %1 where key1 = ? and tiporec in (?, ?) "
                                          "order by key2")
                               .arg(tabella),
                           {comune, QStringLiteral("C"), QStringLiteral("D")}, righe)) {
                const QString codiceDetrazione = c[fb::CodiceDetrazione].trimmed();
                for (int r = 0; r < righe.NumeroRighe(); ++r) {
                    const QString tiporec = righe.Valore(r, 0).toString().trimmed();
                    if (tiporec == QLatin1String("C"))
                        m_detrazioneFinoImposta = !righe.Valore(r, 1).toString().trimmed().isEmpty();
                    else if (!codiceDetrazione.isEmpty() && righe.Valore(r, 2).toString().trimmed() == codiceDetrazione)
                        m_detrazione = TDecimale::DaVariant(righe.Valore(r, 3));
                }
            }
        }
        if (const auto a = CercaAliquotaImu(AliquoteImuComune(comune), c[fb::CodiceAliquota], c[fb::SottocodiceAliquota]))
            c.Scrivi(fb::Aliquota, *a);
        m_residua = NonNegativo(m_detrazione - m_usataAltri);
    } catch (...) {
        ViewEccezione(QStringLiteral("DeterminoAliquotaIMU"), {QStringLiteral("Codice fiscale: ") + c.Dichiarazione()});
    }
}

void TModuloFabbricati::DetrazioniAltriFabbricati()
{
    auto c = Campi();
    m_usataAltri = m_baseAltri = TDecimale();
    const QString tabella = NomeTabellaImmobili(IdResQuadroFabbricati);
    TTabellaDati righe;
    if (tabella.isEmpty() ||
        !LeggiRigheImmobili(QStringLiteral("select tipoutil, acc1detrb, sdodetrb, detrbperc, detrbmesi from %1 where key1 = ? and key2 <> ? and soggici = ?")
                        .arg(tabella),
                    {c.Dichiarazione(), c.Elemento(), Spuntato}, righe))
        return;
    for (int r = 0; r < righe.NumeroRighe(); ++r) {
        const QString tipo = righe.Valore(r, 0).toString().trimmed();
        if (!traTesti(tipo, {"8", "91", "92"}))
            m_usataAltri += TDecimale::DaVariant(righe.Valore(r, 1)) + TDecimale::DaVariant(righe.Valore(r, 2));
        if (tipo == QLatin1String("1"))
            m_baseAltri += m_detrazione * TDecimale::DaVariant(righe.Valore(r, 3)) / 100 * TDecimale::DaVariant(righe.Valore(r, 4)) / 12;
    }
    m_residua = NonNegativo(m_detrazione - m_usataAltri);
}

void TModuloFabbricati::preparazioneImu()
{
    auto c = Campi();
    const QString categoria = categoriaCatastale();
    if (categoria.isEmpty() && c[fb::RenditaImu] > TDecimale())
        m_avvisi.Aggiungi(CampiModulo(), QStringLiteral("IMU non calcolabile : impostare la categoria catastale"));
    if (c.Vuoto(fb::GruppoCategorie) && !categoria.isEmpty()) {
        QString gruppo;
        if (categoria == QLatin1String("A10") || categoria == QLatin1String("D5"))
            gruppo = QStringLiteral("2");
        else if (categoria.startsWith(u'A') || traTesti(categoria, {"C2", "C6", "C7"}))
            gruppo = QStringLiteral("0");
        else if (categoria.startsWith(u'B') || traTesti(categoria, {"C3", "C4", "C5"}))
            gruppo = QStringLiteral("1");
        else if (categoria.startsWith(u'D'))
            gruppo = QStringLiteral("3");
        else if (categoria == QLatin1String("C1"))
            gruppo = QStringLiteral("4");
        c.ScriviTesto(fb::GruppoCategorie, gruppo);
    }
    if (c.Vuoto(fb::TipoImu)) {
        const int uso = utilizzo();
        c.ScriviTesto(fb::TipoImu, uso == 1 ? QStringLiteral("1") : uso == 5 ? QStringLiteral("2") : (uso == 3 || uso == 4) ? QStringLiteral("6") : QStringLiteral("0"));
    }
    DeterminoAliquotaIMU();
    const QString tipo = c[fb::TipoImu].trimmed();
    if (!categoria.isEmpty() && !tipo.isEmpty() && c.Vuoto(fb::OpzioneVersamento))
        c.ScriviTesto(fb::OpzioneVersamento, QStringLiteral("0"));
    if (!conDate()) {
        if (c.Vuoto(fb::MesiPrimoSemestre))
            c.ScriviTesto(fb::MesiPrimoSemestre, QStringLiteral("6"));
        if (c.Vuoto(fb::MesiSecondoSemestre))
            c.ScriviTesto(fb::MesiSecondoSemestre, QStringLiteral("6"));
    }
    if (!abitazionePrincipale(tipo) && tipo != QLatin1String("8")) {
        c.Svuota(fb::MesiDetrazione);
        c.Svuota(fb::PercDetrazione);
        c.Svuota(fb::Detrazione);
        return;
    }
    c.Scrivi(fb::MesiDetrazione, c[fb::MesiPrimoSemestre].trimmed().toInt() + c[fb::MesiSecondoSemestre].trimmed().toInt());
    if (c[fb::PercDetrazione].IsZero())
        c.Scrivi(fb::PercDetrazione, c[fb::PossessoImu]);
}

bool TModuloFabbricati::esenteAbitazionePrincipale()
{
    auto c = Campi();
    const QString tipo = c[fb::TipoImu].trimmed();
    const QString categoria = categoriaCatastale();
    const bool lusso = traTesti(categoria, {"A1", "A8", "A9"});
    if (!(abitazionePrincipale(tipo) && !lusso) && tipo != QLatin1String("8"))
        return false;
    if (tipo != QLatin1String("2") || !traTesti(categoria, {"C2", "C6", "C7"}))
        return true;
    // a pertinence of a luxury main home pays
    const QString tabella = NomeTabellaImmobili(IdResQuadroFabbricati);
    if (tabella.isEmpty())
        return true;
    TTabellaDati righe;
    if (!LeggiRigheImmobili(QStringLiteral("select categoriac from %1 where key1 = ? and tipoutil = ?").arg(tabella), {c.Dichiarazione(), QStringLiteral("1")},
                    righe))
        return true;
    for (int r = 0; r < righe.NumeroRighe(); ++r)
        if (traTesti(CategoriaCatastale(righe.Valore(r, 0).toString()), {"A1", "A8", "A9"}))
            return false;
    return true;
}

void TModuloFabbricati::calcolaImposta()
{
    auto c = Campi();
    const TDecimale mesi = TDecimale(c[fb::MesiPrimoSemestre].trimmed().toInt() + c[fb::MesiSecondoSemestre].trimmed().toInt());
    const TDecimale quota = c[fb::PossessoImu] / 100 * c[fb::Imponibile];
    TDecimale stato;
    if (categoriaCatastale().startsWith(u'D'))
        stato = mesi / 12 * (quota * c[fb::AliquotaStato] / 100);
    TDecimale comune = NonNegativo(mesi / 12 * (quota * c[fb::Aliquota] / 100) - stato);
    if (traTesti(c[fb::CasoImu].trimmed(), {"4", "6"}))
        comune = comune * 75 / 100;
    c.Scrivi(fb::ImuStato, stato);
    c.Scrivi(fb::ImuComune, comune);
}

void TModuloFabbricati::CalcolaImuFabbricato()
{
    auto c = Campi();
    if (c.Vuoto(fb::CodiceComune))
        c.Scrivi(fb::Aliquota, TDecimale());
    if (!c.Vuoto(fb::SoggettoImu))
        preparazioneImu();
    const QString tipo = c[fb::TipoImu].trimmed();
    const bool tipoSuccessivo = traTesti(tipo, {"91", "92"});
    if (!tipoSuccessivo)
        c.Scrivi(fb::Detrazione, TDecimale());
    c.Scrivi(fb::ImuStato, TDecimale());
    c.Scrivi(fb::ImuComune, TDecimale());
    const int m1 = c[fb::MesiPrimoSemestre].trimmed().toInt(), m2 = c[fb::MesiSecondoSemestre].trimmed().toInt();
    if (m1 == 0 && m2 == 0) {
        for (const auto &campo : {fb::Imponibile, fb::AccontoStato, fb::AccontoComune, fb::DetrazioneAcconto, fb::SaldoStato, fb::Campo1807,
                                  fb::SaldoComune, fb::Campo807, fb::DetrazioneSaldo})
            c.Scrivi(campo, TDecimale());
        return;
    }
    // 3. taxable base
    const QString gruppo = c[fb::GruppoCategorie].trimmed();
    const int moltiplicatore = gruppo == QLatin1String("0")   ? 160
                               : gruppo == QLatin1String("1") ? 140
                               : gruppo == QLatin1String("2") ? 80
                               : gruppo == QLatin1String("3") ? 65
                               : gruppo == QLatin1String("4") ? 55
                                                              : 0;
    const QString caso = c[fb::CasoImu].trimmed();
    if (caso != QLatin1String("2")) {
        const TDecimale rendita = c[fb::RenditaImu];
        TDecimale base = (rendita + rendita * 5 / 100) * moltiplicatore;
        if (traTesti(caso, {"1", "5", "6"}))
            base = base / 2;
        c.Scrivi(fb::Imponibile, base);
    }
    // 4. tax of the year
    calcolaImposta();
    // 5. deduction
    const bool dueRate = c[fb::OpzioneVersamento].trimmed() == QLatin1String("0");
    const bool principale = abitazionePrincipale(tipo);
    const bool esente = esenteAbitazionePrincipale();
    TDecimale acconto;
    if (principale || tipo == QLatin1String("8")) {
        TDecimale w = c[fb::PercDetrazione] / 100 * m_detrazione * c[fb::MesiDetrazione] / 12;
        if (tipo == QLatin1String("8"))
            c.Scrivi(fb::Detrazione, w);
        const TDecimale presa = minimo(m_baseAltri + (tipo == QLatin1String("1") ? w : TDecimale()), m_detrazione);
        w = minimo(w, NonNegativo(presa - m_usataAltri));
        if (tipo == QLatin1String("1") || tipo == QLatin1String("2"))
            c.Scrivi(fb::Detrazione, m_detrazioneFinoImposta ? c[fb::ImuComune] : minimo(w, m_residua));
        if (dueRate)
            acconto = c[fb::Detrazione] * 50 / 100;
    }
    // 6. municipality's advance
    const TDecimale rata = dueRate && !esente ? c[fb::ImuComune] * 50 / 100 : TDecimale();
    acconto = minimo(acconto, rata);
    // 7. advances
    if (c.Vuoto(fb::AccontiInvariati) && c.Vuoto(fb::AccontiAnnoPrecedente)) {
        if (m1 != 0) {
            c.Scrivi(fb::DetrazioneAcconto, acconto);
            c.Scrivi(fb::AccontoComune, rata - acconto);
            c.Scrivi(fb::AccontoStato, c[fb::ImuStato] * 50 / 100);
        } else {
            c.Scrivi(fb::DetrazioneAcconto, TDecimale());
            c.Scrivi(fb::AccontoComune, TDecimale());
            c.Scrivi(fb::AccontoStato, TDecimale());
        }
    }
    // 8. tax of the year again
    calcolaImposta();
    if (traTesti(tipo, {"1", "2", "8"}) && m_detrazioneFinoImposta)
        c.Scrivi(fb::Detrazione, c[fb::ImuComune]);
    // 9. balances
    const bool saldiLiberi = c.Vuoto(fb::SaldiInvariati);
    if (saldiLiberi) {
        c.Scrivi(fb::DetrazioneSaldo, c[fb::Detrazione] - c[fb::DetrazioneAcconto]);
        c.Scrivi(fb::SaldoStato, c[fb::ImuStato] - c[fb::AccontoStato]);
    }
    const TDecimale resto = NonNegativo(c[fb::ImuComune] - c[fb::AccontoComune] - c[fb::DetrazioneAcconto]);
    c.Scrivi(fb::DetrazioneSaldo, minimo(c[fb::DetrazioneSaldo], resto));
    if (saldiLiberi)
        c.Scrivi(fb::SaldoComune, resto - c[fb::DetrazioneSaldo]);
    // 10.
    if (!tipoSuccessivo)
        c.Scrivi(fb::Detrazione, c[fb::DetrazioneAcconto] + c[fb::DetrazioneSaldo]);
    for (const auto &campo : {fb::DetrazioneSaldo, fb::SaldoStato, fb::SaldoComune, fb::Campo807, fb::Campo1807})
        c.Scrivi(campo, NonNegativo(c[campo]));
    // 11. main-home exemption
    if (esente)
        for (const auto &campo : {fb::ImuStato, fb::ImuComune, fb::Detrazione, fb::DetrazioneAcconto, fb::DetrazioneSaldo, fb::AccontoStato,
                                  fb::AccontoComune, fb::SaldoStato, fb::Campo1807, fb::SaldoComune, fb::Campo807})
            c.Scrivi(campo, TDecimale());
}

void TModuloFabbricati::controlloDetrazione()
{
    auto c = Campi();
    const QString codice = c[fb::CodiceDetrazione].trimmed();
    if (codice.isEmpty())
        return;
    DeterminoAliquotaIMU();
    const QString tabella = GetNomeTabellaRes(IdResAliquoteImu, 0, NomeFileInfImmobili);
    TTabellaDati righe;
    const bool esiste = !tabella.isEmpty() &&
                        LeggiRigheImmobili(QStringLiteral("select key2 from %1 where key1 = ? and tiporec = ? and d_coddetraz = ?").arg(tabella),
                                   {c[fb::CodiceComune].trimmed(), QStringLiteral("D"), codice}, righe) &&
                        righe.NumeroRighe() > 0;
    if (esiste)
        return;
    c.Svuota(fb::CodiceDetrazione);
    c.Svuota(fb::Detrazione);
    if (!c.Vuoto(fb::SoggettoImu))
        m_avvisi.Aggiungi(CampiModulo(), QStringLiteral("Attenzione : codice detrazione assente in tabella aliquote"));
}

bool TModuloFabbricati::gestioneContinuazioneFabbricati()
{
    const TLinkContinuazione link{
        IdResQuadroFabbricati,
        fb::IdFabbricato.Id,
        fb::IdContinua.Id,
        fb::SoggettoImu.Id,
        {QStringLiteral("key2"), QStringLiteral("idfabbrica"), QStringLiteral("codicecomu"), QStringLiteral("indirizzo"),
         QStringLiteral("categoriac"), QStringLiteral("renditair")},
        {QStringLiteral("Elemento"), QStringLiteral("ID Univoco"), QStringLiteral("Cod. comune"), QStringLiteral("Indirizzo"),
         QStringLiteral("Categoria"), QStringLiteral("Rendita irpef")},
        {QStringLiteral("Attenzione : verranno ripresi tutti i dati dal fabbricato principale"), QStringLiteral("Continuare ? ")},
        {QStringLiteral("Il fabbricato che si sta inserendo come"), QStringLiteral("\"continuazione\" è soggetto anche ad IMU ? ")},
        QStringLiteral("Continuazione fabbricati")};
    if (!CollegaContinuazione(CampiModulo(), link, m_idContinuaEntrato))
        return false;
    Campi().ScriviTesto(fb::Continuazione, Spuntato);
    return true;
}

bool TModuloFabbricati::GestioneCampo(int IdMask, int Valore, TModoCampo Modo)
{
    Q_UNUSED(Valore)
    auto c = Campi();
    TCampiQuadro &campi = CampiModulo();
    const bool entrata = Modo == TModoCampo::Entrata, uscita = Modo == TModoCampo::Uscita;
    const bool bottone = Modo == TModoCampo::Bottone, click = Modo == TModoCampo::Click;
    const bool irpef = !c.Vuoto(fb::SoggettoIrpef) || !c.Vuoto(fb::SoggettoImpresa);
    const int uso = utilizzo();
    // the mask's ticks: "X" or empty
    if (entrata && TraValori(IdMask, {fb::Continuazione.Id, fb::RenditaDaFattori.Id, fb::SoggettoIrpef.Id, fb::SoggettoImu.Id,
                                      fb::Storico.Id, fb::Contratto30.Id, fb::AccontiInvariati.Id, fb::AccontiAnnoPrecedente.Id,
                                      fb::SaldiInvariati.Id}))
        c.Lista(TIdCampo<fb::Tabella>{IdMask}, {{"X", ""}});
    switch (IdMask) {
    case 101:
    case 143:
    case 220:
    case 730:
    case 807:
    case 810:
    case 1807:
    case 2115: return entrata;
    case 201:
        if (entrata) {
            m_idContinuaEntrato = c[fb::IdContinua].trimmed();
        } else if (uscita) {
            ControlloIdContinuazione(campi, IdResQuadroFabbricati, fb::IdContinua.Id, QStringLiteral("idfabbrica"), m_idContinuaEntrato,
                                     QStringLiteral("fabbricato"));
            c.ScriviTesto(fb::Continuazione, continuazione() ? Spuntato : QString());
            mostraPrincipale();
        } else if (bottone) {
            if (gestioneContinuazioneFabbricati())
                AbilitaCampiImuFabbricato();
            mostraPrincipale();
        }
        return false;
    case 104:
        if (entrata)
            return continuazione();
        if (uscita) {
            ControlloAliquotaImu(campi, fb::CodiceComune.Id, fb::CodiceAliquota.Id, fb::SottocodiceAliquota.Id, fb::SoggettoImu.Id, m_avvisi);
            controlloDetrazione();
            DeterminoAliquotaIMU();
        }
        return false;
    case 109:
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 115: return entrata && continuazione();
    case 116:
        if (entrata) {
            m_categoriaEntrata = categoriaCatastale();
            return continuazione();
        }
        // a category changed, not the first one given
        if (uscita && !m_categoriaEntrata.isEmpty() && categoriaCatastale() != m_categoriaEntrata && !c.Vuoto(fb::SoggettoImu))
            m_avvisi.Aggiungi(campi, QStringLiteral("È stata modificata la categoria. Verificare il \"tipo fabbricato\" ai fini IMU"));
        return false;
    case 121:
        if (click)
            AbilitaCampiImuFabbricato();
        return false;
    case 206:
        if (entrata)
            c.Lista(fb::SoggettoImu, {{"X", "Fabbricato soggetto a IMU"}});
        if (click)
            AbilitaCampiImuFabbricato();
        return false;
    case 204:
    case 205:
        if (entrata) {
            // the value the tick takes, and which of the two fits the partnership
            if (IdMask == 204)
                c.Lista(fb::SoggettoIrpef, {{"X", "Reddito del fabbricato nel quadro RB (società semplici ed equiparate)"}});
            else
                c.Lista(fb::SoggettoImpresa, {{"X", "Fabbricato dell'impresa: reddito d'impresa nel quadro RF o RG, non nel quadro RB"}});
            c.Info(true, SpuntaCheValeNatura(natura()));
        }
        if (click) {
            const bool altro = IdMask == 204 ? !c.Vuoto(fb::SoggettoImpresa) : !c.Vuoto(fb::SoggettoIrpef);
            if (altro && !campi.GetMaskObjAsString(IdMask).trimmed().isEmpty()) {
                ViewMessaggio({IdMask == 204 ? QStringLiteral("Il fabbricato è già assoggettato al reddito d'impresa")
                                             : QStringLiteral("Il fabbricato è già assoggettato ad Irpef")},
                              QString(), tmErrore);
                campi.SetMaskObjAsString(IdMask, QString());
            }
            AbilitaCampiImuFabbricato();
            if (IdMask == 204)
                CalcolaIrpef();
        }
        return false;
    case 142:
        if (entrata) {
            const QString categoria = categoriaCatastale();
            return !((categoria.startsWith(u'D') || categoria.startsWith(u'F')) && c[fb::CasoImu].trimmed() == QLatin1String("2"));
        }
        if (bottone) {
            const QString categoria = categoriaCatastale();
            if (categoria.isEmpty()) {
                ViewMessaggio({QStringLiteral("Categoria catastale non inserita")}, QString(), tmErrore);
            } else if (categoria.startsWith(u'D') && c[fb::CasoImu].trimmed() == QLatin1String("2")) {
                const QString tabella = GetNomeTabellaRes(6, 0, NomeFileInfImmobili);
                TTabellaDati righe;
                if (!tabella.isEmpty() &&
                    LeggiRigheImmobili(QStringLiteral("select descrizion, totale from %1 where key1 = ? order by key2").arg(tabella), {c.Dichiarazione()},
                               righe) &&
                    ViewDBGridFormLarghezzeAuto(righe, {QStringLiteral("descrizion"), QStringLiteral("totale")},
                                                {QStringLiteral("Descrizione"), QStringLiteral("Totale")}, QStringLiteral("Elenco"), QString(),
                                                QString(), -1))
                    c.Scrivi(fb::Imponibile, TDecimale::DaVariant(righe.Valore(righe.RigaCorrente, 1)));
            }
        }
        return false;
    case 145:
    case 146:
        if (entrata) {
            campi.ImpostaItemsComboBoxMaskObj(IdMask, {{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}, {"6", ""}});
            return conDate();
        }
        return false;
    case 202:
    case 203:
        if (entrata) {
            c.Info(true, QStringLiteral("Impostando la data di acquisto e/o la data di cessione verranno assegnati automaticamente i seguenti "
                                        "campi : Soggetto ad Irpef ( o Soggetto a reddito d'impresa ), Soggetto ad IMU, Giorni di possesso "
                                        "Irpef, Mesi primo e secondo semestre IMU"));
        } else if (uscita) {
            // the business mark, when set, takes the IRPEF one's place
            const int soggetto = c[fb::SoggettoImpresa].trimmed() == Spuntato ? fb::SoggettoImpresa.Id : fb::SoggettoIrpef.Id;
            if (CompilaDatiPossesso(campi, IdMask,
                                    {fb::DataAcquisto.Id, fb::DataCessione.Id, soggetto, fb::GiorniPossesso.Id, fb::SoggettoImu.Id,
                                     fb::MesiPrimoSemestre.Id, fb::MesiSecondoSemestre.Id}))
                AbilitaCampiImuFabbricato();
        }
        return false;
    case 207:
        if (uscita && c.Inserimento() && !c.Vuoto(fb::SoggettoIrpef) && !c.Vuoto(fb::SoggettoImu))
            c.Scrivi(fb::RenditaImu, c[fb::Rendita]);
        if (entrata)
            return continuazione() || !irpef;
        return false;
    case 208: return entrata && !irpef;
    case 209:
        if (entrata) {
            c.Lista(fb::Utilizzo,
                    {{"2", "immobile tenuto a disposizione"},
                     {"3", "immobile locato in regime di libero mercato o patti in deroga"},
                     {"4", "immobile locato in regime legale di determinazione del canone (equo canone)"},
                     {"8", "situata in un comune ad alta tensione abitativa canone \"convenzionale\""},
                     {"9", "che non rientra negli altri casi."},
                     {"14", "immobile situato nella regione Abruzzo e concesso in locazione a soggetti residenti o stabilmente dimoranti nei "
                            "territori colpiti dal sisma del 6 aprile 2009 le cui abitazioni principali siano state distrutte o dichiarate "
                            "inagibili, secondo quanto previsto dall’art. 5 dell’ordinanza ministeriale n. 3813 del 29 settembre 2009"},
                     {"15", "immobile situato nella regione Abruzzo e concesso in comodato a soggetti residenti o stabilmente dimoranti nei "
                            "territori colpiti dal sisma del 6 aprile 2009 le cui abitazioni principali siano state distrutte o dichiarate "
                            "inagibili, secondo quanto previsto dall’art. 5 dell’ordinanza ministeriale n. 3813 del 29 settembre 2009"}});
            return !irpef;
        }
        if (uscita) {
            if (!usoLocato(uso)) {
                if (!c.Vuoto(fb::CedolareSecca)) {
                    c.Svuota(fb::CedolareSecca);
                    if (c[fb::CodiceCanone].trimmed() == QLatin1String("3"))
                        c.ScriviTesto(fb::CodiceCanone, QStringLiteral("1"));
                }
            }
            if (uso != 8 && uso != 12)
                c.Svuota(fb::CanoneConcordato);
            if (uso == 16 || uso == 17) {
                c.Svuota(fb::GiorniPossesso);
                c.Svuota(fb::Possesso);
            }
            AbilitaCampiImuFabbricato();
        }
        return false;
    case 210:
        if (entrata)
            return !irpef || uso == 16 || uso == 17 || conDate();
        if (bottone)
            c.Scrivi(fb::GiorniPossesso, ApriCalcoloGiorni(c[fb::GiorniPossesso]));
        return false;
    case 212:
        if (entrata)
            return !irpef || uso == 16 || uso == 17;
        if (uscita && !c.Vuoto(fb::SoggettoIrpef))
            AllineaPercentualiPossesso(campi, fb::Possesso.Id, fb::PossessoImu.Id, fb::SoggettoIrpef.Id, fb::SoggettoImu.Id);
        return false;
    case 133:
        if (uscita && !c.Vuoto(fb::SoggettoIrpef))
            AllineaPercentualiPossesso(campi, fb::PossessoImu.Id, fb::Possesso.Id, fb::SoggettoIrpef.Id, fb::SoggettoImu.Id);
        return false;
    case 213:
        if (entrata) {
            c.Lista(fb::CasiParticolari,
                    {{"1", "Fabbricati distrutti o inagibili a seguito di eventi sismici."},
                     {"3", "Unità immobiliari inagibili per i quali è stata richiesta la revisione della rendita"},
                     {"4", "Unità immobiliari per la quale non sono stati percepiti, in tutto o in parte, i canoni di locazione previsti dal "
                           "contratto"},
                     {"5", "se l’immobile è posseduto in comproprietà ed è dato in locazione soltanto da uno o più comproprietari ciascuno "
                           "per la propria quota"},
                     {"6", "se è stato rinegoziato l’importo del canone di locazione dell’immobile ad uso abitativo"},
                     {"7", "se è stato rinegoziato l’importo del canone di locazione dell’immobile ad uso abitativo e non sono stati "
                           "percepiti, in tutto o in parte, i canoni di locazione previsti dal contratto"},
                     {"8", "se è stato rinegoziato l’importo del canone di locazione dell’immobile ad uso abitativo e l’immobile è "
                           "posseduto in comproprietà ed è dato in locazione soltanto da uno o più comproprietari per la propria quota"}});
            return !irpef || !TraValori(uso, {3, 4, 8, 9, 11, 12, 14});
        }
        return false;
    case 216:
    case 219: return entrata && (!irpef || usoSenzaCanone(uso));
    case 217:
        if (entrata) {
            if (!irpef || usoSenzaCanone(uso))
                return true;
            c.Limiti(fb::Spese, QStringLiteral("0"), ArrotondaImporto(0, c[fb::Canone] * 15 / 100).Testo());
        } else if (uscita && c[fb::Spese] > TDecimale()) {
            c.Svuota(fb::CodiceCanone);
        }
        return false;
    case 218:
        if (entrata) {
            c.Lista(fb::CodiceCanone, {{"1", "95% - Canone applicato all'95%"},
                                       {"2", "75% - Canone applicato al 75% - Per immobili della città di Venezia, Giudecca, Murano, Burano"},
                                       {"3", "100% - Canone applicato al 100%"},
                                       {"4", "65% - Canone applicato al 65% - Per immobili di interesse storico o artistico"}});
            return !irpef || usoSenzaCanone(uso);
        }
        return false;
    case 223:
        if (bottone) {
            const QUrl indirizzo(IndirizzoVerificaUfficio(), QUrl::StrictMode);
            // only a web address: the setting never names a program or a file to open
            if (!indirizzo.isValid() || (indirizzo.scheme() != QLatin1String("https") && indirizzo.scheme() != QLatin1String("http")))
                ViewMessaggio({IndirizzoUfficiNonValido}, QString(), tmErrore);
            else
                ApriDocumento(indirizzo.toString());
        }
        return false;
    case 224:
        if (entrata) {
            // the year of the ICI/IMU return: the tax period (the year before the edition's) and the
            // twenty years before it
            campi.ClearItemsComboBoxMaskObj(IdMask);
            for (int anno = AnnoEdizione - 1; anno >= AnnoEdizione - 21; --anno)
                campi.AddItemComboBoxMaskObj(IdMask, QString::number(anno), QString());
        }
        return false;
    case 2223:
        if (click && !c.Vuoto(fb::CodiceContratto))
            for (const TIdCampo<fb::Tabella> &campo : std::initializer_list<TIdCampo<fb::Tabella>>{fb::NumeroOrdine, fb::Serie, fb::DataRegistrazione,
                                                                                               fb::NumeroContratto, fb::Sottonumero, fb::CodiceUfficio})
                c.Svuota(campo);
        return false;
    case 2231:
        if (uscita && !c.Vuoto(fb::CodiceUfficio))
            for (const TIdCampo<fb::Tabella> &campo : std::initializer_list<TIdCampo<fb::Tabella>>{fb::NumeroOrdine, fb::Serie, fb::DataRegistrazione,
                                                                                               fb::NumeroContratto, fb::Sottonumero})
                c.Svuota(campo);
        return false;
    case 2221:
        if (entrata)
            campi.ImpostaItemsComboBoxMaskObj(IdMask, {{"3", ""}, {"3A", ""}, {"3B", ""}, {"3P", ""}, {"3T", ""}, {"3X", ""}, {"1T", ""}});
        return false;
    case 2116:
        if (entrata)
            c.Lista(fb::EsenteImu, {{"1", "Fabbricato esente IMU ( in stampa verrà barrata la relativa casella )"}});
        return false;
    case 2136:
        if (entrata)
            c.Lista(fb::CanoneConcordato, {{"1", "nel caso di contratti di locazione a canone “concordato”, con opzione per la cedolare secca"}});
        return false;
    case 500:
        if (entrata)
            c.Lista(fb::GruppoCategorie, {{"0", "Fabbricati gruppo A e categorie C2, C6, C7"},
                                          {"1", "Fabbricati gruppo B e categorie C3, C4, C5"},
                                          {"2", "Fabbricati categorie A10 e D5"},
                                          {"3", "Fabbricati gruppo D"},
                                          {"4", "Fabbricati categoria C1"}});
        return false;
    case 502:
        if (entrata) {
            m_tipoEntrato = c[fb::TipoImu].trimmed();
            c.Lista(fb::TipoImu, {{"0", "Fabbricati per cui si applica l'aliquota di base"},
                                  {"1", "Abitazione principale"},
                                  {"2", "Pertinenza dell'abitazione principale"},
                                  {"3", "Fabbricati rurali ad uso strumentale"},
                                  {"4", "Fabbricati rurali iscritti al catasto terreni"},
                                  {"5", "Immobili posseduti dai soggetti passivi IRES"},
                                  {"6", "Immobili locati"},
                                  {"7", "Fabbricati costruiti e destinati dall’impresa costruttrice alla vendita ( beni merce )"},
                                  {"8", "Fabbricati delle cooperative edilizie a proprietà indivisa e degli IACP"},
                                  {"91", "Abitazione principale successiva alla prima con calcolo della detrazione base disabilitato"},
                                  {"92", "Pertinenza successiva alla prima con calcolo della detrazione base disabilitato"}});
        } else if (uscita) {
            const QString tipo = c[fb::TipoImu].trimmed();
            if (!abitazionePrincipale(tipo) && tipo != QLatin1String("8")) {
                c.Svuota(fb::MesiDetrazione);
                c.Svuota(fb::PercDetrazione);
                c.Svuota(fb::Detrazione);
            }
            DeterminoAliquotaIMU();
        }
        return false;
    case 505:
    case 1505:
        if (entrata) {
            const QList<TAliquotaImu> aliquote = AliquoteImuComune(c[fb::CodiceComune]);
            if (IdMask == 505) {
                ListaCodiciAliquota(campi, IdMask, aliquote);
                return false;
            }
            ListaSottocodiciAliquota(campi, IdMask, aliquote, c[fb::CodiceAliquota]);
            if (CodiceSenzaSottocodici(aliquote, c[fb::CodiceAliquota])) {
                c.Svuota(fb::SottocodiceAliquota);
                return true;
            }
        } else if (uscita) {
            ControlloAliquotaImu(campi, fb::CodiceComune.Id, fb::CodiceAliquota.Id, fb::SottocodiceAliquota.Id, fb::SoggettoImu.Id, m_avvisi);
            DeterminoAliquotaIMU();
        }
        return false;
    case 1525:
        if (entrata) {
            campi.ClearItemsComboBoxMaskObj(IdMask);
            const QString tabella = GetNomeTabellaRes(IdResAliquoteImu, 0, NomeFileInfImmobili);
            TTabellaDati righe;
            if (!tabella.isEmpty() &&
                LeggiRigheImmobili(QStringLiteral("select d_coddetraz, d_descrdetr, d_detrazione from %1 where key1 = ? and tiporec = ? and "
                                          "coalesce(d_codaliq, ?) = ? order by key2")
                               .arg(tabella),
                           {c[fb::CodiceComune].trimmed(), QStringLiteral("D"), QString(), c[fb::CodiceAliquota].trimmed()}, righe))
                for (int r = 0; r < righe.NumeroRighe(); ++r)
                    campi.AddItemComboBoxMaskObj(IdMask, righe.Valore(r, 0).toString().trimmed(),
                                                 righe.Valore(r, 1).toString().trimmed() + QStringLiteral(" (") +
                                                     TDecimale::DaVariant(righe.Valore(r, 2)).Testo() + QStringLiteral(")"));
        } else if (uscita) {
            ControlloAliquotaImu(campi, fb::CodiceComune.Id, fb::CodiceAliquota.Id, fb::SottocodiceAliquota.Id, fb::SoggettoImu.Id, m_avvisi);
            controlloDetrazione();
            DeterminoAliquotaIMU();
        }
        return false;
    case 510:
        if (entrata)
            c.Lista(fb::OpzioneVersamento, {{"0", "Versamento in due rate"}});
        return false;
    case 515:
        if (entrata)
            c.Lista(fb::CasoImu, {{"1", "Immobile storico/inagibile"},
                                  {"2", "Immobile tipo \"D\" calcolato in base ai coefficienti annuali"},
                                  {"3", "Abitazione principale di cittadino non residente"},
                                  {"4", "Immobile locato a canone concordato"},
                                  {"5", "Immobile concesso in comodato d'uso a parenti"},
                                  {"6", "Immobile storico locato a canone concordato"}});
        return false;
    case 520:
        if (entrata) {
            campi.ClearItemsComboBoxMaskObj(IdMask);
            for (int m = 0; m <= 12; ++m)
                campi.AddItemComboBoxMaskObj(IdMask, QString::number(m), QString());
        }
        return false;
    case 1518:
        if (entrata)
            return c.Vuoto(fb::SoggettoImu);
        if (click && c.Vuoto(fb::AccontiInvariati) && !c.Vuoto(fb::AccontiAnnoPrecedente)) {
            TImuAnnoPrecedente importi;
            if (RipresaImuAnnoPrecedenteFabbricato(c.Dichiarazione(), c[fb::IdFabbricato].trimmed(), true, importi) &&
                (!importi.Stato.IsZero() || !importi.Comune.IsZero())) {
                c.Scrivi(fb::AccontoStato, ArrotondaImporto(1, importi.Stato / 2));
                c.Scrivi(fb::AccontoComune, ArrotondaImporto(1, importi.Comune / 2));
            }
        }
        return false;
    default: return false;
    }
}

int TModuloFabbricati::ControlloSalvataggio()
{
    auto c = Campi();
    const int uso = utilizzo();
    const bool irpef = !c.Vuoto(fb::SoggettoIrpef);
    const std::initializer_list<TIdCampo<fb::Tabella>> contratto = {fb::NumeroOrdine, fb::Serie,     fb::DataRegistrazione, fb::NumeroContratto,
                                                                     fb::Sottonumero,  fb::CodiceUfficio, fb::CodiceContratto, fb::AnnoPresentazione};
    const auto compilato = [&c](const TIdCampo<fb::Tabella> &Campo) { return !c.Vuoto(Campo); };
    if (irpef && uso != 14 && std::any_of(contratto.begin(), contratto.end(), compilato) &&
        ViewQueryMessaggioRigheStd({QStringLiteral("Presenza dei \"Dati relativi ai contratti di locazione\""),
                                    QStringLiteral("anche se non richiesti per l'utilizzo del fabbricato."),
                                    QStringLiteral("Cancellare i dati della sezione"),
                                    QStringLiteral("\"Dati relativi ai contratti di locazione\" ?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes)
        for (const auto &campo : contratto)
            c.Svuota(campo);
    QStringList errori, avvisi;
    if (c.Vuoto(fb::IdFabbricato))
        errori << QStringLiteral("Identificativo univoco obbligatorio");
    if (c.Vuoto(fb::CodiceComune))
        errori << QStringLiteral("Codice Catastale comune obbligatorio");
    if (c.Vuoto(fb::Categoria))
        errori << QStringLiteral("Categoria catastale obbligatoria");
    // the two ticks exclude each other, as clicking them says: a building of the business is no
    // building income of the partnership; which one stays follows the partnership's legal form
    const QString codice = natura();
    if (irpef && !c.Vuoto(fb::SoggettoImpresa))
        errori << QStringLiteral("Il fabbricato è spuntato sia \"Soggetto a IRPEF\" sia \"Reddito d'impresa\": "
                                 "lasciare una sola delle due spunte. ") +
                      SpuntaCheValeNatura(codice);
    else if (const QString difetto = DifettoSpunteFabbricato({c.Elemento(), c[fb::IdFabbricato], c[fb::CodiceComune], c[fb::Indirizzo], irpef,
                                                              !c.Vuoto(fb::SoggettoImpresa)},
                                                             codice);
             !difetto.isEmpty())
        errori << difetto;
    if (irpef) {
        const int caso = c[fb::CasiParticolari].trimmed().toInt();
        if (c[fb::Rendita].IsZero())
            errori << QStringLiteral("Rendita catastale obbligatoria");
        if (c[fb::RenditaRivalutata].IsZero())
            errori << QStringLiteral("Rendita rivalutata obbligatoria");
        if (uso == 0)
            errori << QStringLiteral("Utilizzo obbligatorio");
        if (usoLocato(uso) && c[fb::Canone].IsZero() && caso != 4 && caso != 7)
            errori << QStringLiteral("Canone di locazione obbligatorio");
        if (uso != 16 && uso != 17 && c[fb::GiorniPossesso] == 0)
            errori << QStringLiteral("Giorni possesso obbligatori");
        if (uso != 16 && uso != 17 && c[fb::Possesso].IsZero())
            errori << QStringLiteral("Percentuale possesso obbligatoria");
        const QString proprio = c[fb::IdFabbricato].trimmed();
        const QString gruppo = continuazione() ? c[fb::IdContinua].trimmed() : proprio;
        const int giorni = (c[fb::SoggettoIrpef].trimmed() == Spuntato ? c[fb::GiorniPossesso] : 0) +
                           GiorniAltriElementiGruppo(IdResQuadroFabbricati, c.Dichiarazione(), gruppo, proprio, QStringLiteral("soggirpef"),
                                                     QStringLiteral("giorniposs"));
        if (giorni > 365)
            errori << QStringLiteral("Il totale dei giorni di possesso ai fini IRPEF è maggiore di 365.");
        if (uso == 14) {
            const bool registrazione = !c.Vuoto(fb::NumeroOrdine) && !c.Vuoto(fb::Serie) && !c.Vuoto(fb::DataRegistrazione) &&
                                       !c.Vuoto(fb::Sottonumero);
            const bool nessunaRegistrazione = c.Vuoto(fb::NumeroOrdine) && c.Vuoto(fb::Serie) && c.Vuoto(fb::DataRegistrazione) &&
                                              c.Vuoto(fb::Sottonumero);
            const bool codice = !c.Vuoto(fb::CodiceContratto) && nessunaRegistrazione && c.Vuoto(fb::CodiceUfficio);
            const bool ufficio = !c.Vuoto(fb::CodiceUfficio) && nessunaRegistrazione;
            if (!registrazione && !codice && !ufficio)
                errori << QStringLiteral("Dati relativi ai contratti di locazione assenti o errati");
        }
    }
    if (irpef && !c.Vuoto(fb::SoggettoImu) && c[fb::RenditaImu] != c[fb::Rendita])
        avvisi << QStringLiteral("Rendita ai fini redditi diversa dalla rendita ai fini IMU");
    return MostraEsitoControllo(m_avvisi.Prendi() + avvisi, errori);
}

int TModuloFabbricati::DopoSalvataggio()
{
    const QString codice = codiceFiscale();
    ImpostaRicalcoloIrpef(codice);
    if (abitazionePrincipale(m_tipoCaricato) || abitazionePrincipale(Campi()[fb::TipoImu].trimmed()))
        ImpostaRicalcoloImu(codice);
    return 0;
}

namespace {

THandleEventCallBack callbackFabbricati()
{
    auto modulo = std::make_shared<TModuloFabbricati>();
    return [modulo](quint32 Msg, int wParam, int lParam, THandleEventParams &) {
        modulo->ImpostaCampi(CampiMaskFormCorrente());
        return modulo->HandleEventFabbricati(Msg, wParam, lParam);
    };
}

} // namespace

bool ApriQuadroFabbricati(const TPrgConfCurrDich &Dichiarazione)
{
    return CreateMaskForm(Dichiarazione, IdResQuadroFabbricati, {}, QStringLiteral("13.2.18"), callbackFabbricati(), {}, 0, true, false, QString(), false, 0);
}

bool RicalcolaQuadroFabbricati(const TPrgConfCurrDich &Dichiarazione)
{
    return CreateMaskForm(Dichiarazione, IdResQuadroFabbricati, {}, QString(), callbackFabbricati(), {}, 0, true, true, QString(), false, 0);
}

void RicalcolaFabbricatiDaFileImu(const TPrgConfCurrDich &Dichiarazione)
{
    const QString &CodiceFiscale = Dichiarazione.CodFiscReale;
    const QString marcatore = ChiaveMarcatoreImu(CodiceFiscale);
    if (CodiceFiscale.isEmpty() || !EsisteTraceLog(marcatore))
        return;
    // a run that failed keeps the request for the next occasion
    if (RicalcolaQuadroFabbricati(Dichiarazione))
        CancellaTraceLog(marcatore);
}
