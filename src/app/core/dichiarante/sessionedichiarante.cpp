#include "app/core/dichiarante/sessionedichiarante.h"

#include "app/core/principale/eventiapp.h"
#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/sistema/utilita.h"

#include <QHash>

namespace {

const QString Key1 = QStringLiteral("key1");
constexpr int IdResRegistro = 0;
constexpr int IdResAnagraficaDichiarante = 99;
constexpr int IdResAltriDati = 98;
constexpr int IdResAppunti = 498;

bool codicePassa(const QString &codice)
{
    return VerificaCodiceFiscale(GetCodFiscReale(codice), QString(), QString(), true);
}

bool esisteInRegistro(const QString &reale)
{
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    return !registro.isEmpty() &&
           !SQLGetValoreCampo(registro, Key1, reale, Key1, QString(), false).toString().isEmpty();
}

bool esisteDichiarazione(const QString &codice)
{
    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    return !tabella.isEmpty() && !SQLGetValoreCampo(tabella, Key1, codice, Key1, QString(), false).toString().isEmpty();
}

void informa(const QString &testo, TTipoMessaggio tipo)
{
    ViewMessaggioTesto(testo, QString(), tipo);
}

bool conferma(const QString &testo, TTipoBottone predefinito = tbSi)
{
    return ViewQueryMessaggioStd(testo, QString(), tmConferma, {tbSi, tbNo}, predefinito) == mrYes;
}

} // namespace

bool VerificaTipoDichiarante(const QString &Codice, quint8 FiltroCF)
{
    if (Codice.contains(QLatin1Char('#')))
        return true;
    const int n = GetCodFiscReale(Codice).size();
    switch (FiltroCF) {
    case tlPersonaFisica: return n == 16;
    case tlSocieta: return n == 11;
    default: return true;
    }
}

void TSessioneDichiarante::notifica()
{
    if (Cambiato)
        Cambiato();
}

int TSessioneDichiarante::evento(quint32 msg, int wParam, int lParam)
{
    return Evento ? Evento(msg, wParam, lParam) : InviaEventoApp(msg, wParam, lParam);
}

void TSessioneDichiarante::svuotaCorrente()
{
    PrgConf.CurrDich.CodFiscReale.clear();
    PrgConf.CurrDich.CodFiscEsteso.clear();
    PrgConf.CurrDich.Cognome.clear();
    PrgConf.CurrDich.Nome.clear();
    PrgConf.CurrDich.CodFiscConiuge.clear();
}

bool TSessioneDichiarante::ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione)
{
    if (m_inCorso)
        return false;
    m_inCorso = true;
    bool esito = false;
    try {
        esito = convalida(Silenzioso, ChiediCreazione);
    } catch (...) {
        ViewEccezione(QStringLiteral("ConvalidaDichiarante"), {QStringLiteral("Dichiarante: ") + TestoDichiarante});
        esito = false;
    }
    m_inCorso = false;
    return esito;
}

bool TSessioneDichiarante::convalida(bool silenzioso, bool chiediCreazione)
{
    const auto &selGruppo = PrgConf.SelGruppo;
    if (selGruppo.Visibile && TestoGruppo.trimmed().isEmpty()) {
        informa(QLatin1Char('"') + selGruppo.LabelCaption + QStringLiteral("\" non selezionato"), tmInformazione);
        RilasciaDichiarante();
        return false;
    }
    LabelDichiarante.clear();
    QString t = TestoDichiarante.trimmed();
    if (!codicePassa(t))
        t = ConvDenomToCodFisc(t);
    if (t.isEmpty()) {
        if (!silenzioso)
            informa(PrgConf.SelDich.LabelCaption + QStringLiteral(" non selezionato"), tmErrore);
        RilasciaDichiarante();
        return false;
    }
    TestoDichiarante = t;
    AggiornaLabelDichiarante();
    if (!verificaTipoDichiarante(t)) {
        if (!silenzioso)
            informa(QStringLiteral("Tipo dichiarante incompatibile"), tmInformazione);
        return false;
    }
    if (t.compare(PrgConf.CurrDich.CodFiscEsteso, Qt::CaseInsensitive) == 0)
        return true;
    if (!RilasciaDichiarante())
        return false;
    PulisciAppunti();
    if (evento(MSG_BEFORE_CONVALIDA_DICHIARANTE) == -1)
        return false;
    const QString reale = GetCodFiscReale(t);
    if (PrgConf.CheckCFInStatoQuadri && !VerificaCodiceFiscale(reale, QString(), QString(), false))
        return false;

    if (!esisteInRegistro(reale)) {
        const QString testo = PrgConf.SelDich.LabelCaption + QStringLiteral("\r\n\r\n") + t +
                              QStringLiteral(" non trovato in \"Anagrafica Unica\"\r\n\r\n"
                                             "Per procedere è necessario compilare i dati della scheda \"Anagrafica unica\".\r\n\r\n"
                                             "Continuare con la compilazione?");
        if (!conferma(testo))
            return false;
        ApriMaskForm(0, IdResAnagraficaDichiarante, false, false, reale);
        if (!esisteInRegistro(reale))
            return false;
    }

    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    QString gruppo = selGruppo.Visibile ? TestoGruppo.trimmed() : QString();
    QString cognome, nome;
    if (esisteDichiarazione(t)) {
        QStringList campi{PrgConf.SelDich.NomeCampoCognome};
        if (!PrgConf.SelDich.NomeCampoNome.isEmpty())
            campi << PrgConf.SelDich.NomeCampoNome;
        if (selGruppo.Visibile && !selGruppo.NomeCampoLinkFRD.isEmpty())
            campi << selGruppo.NomeCampoLinkFRD;
        QVariantList v;
        for (int i = 0; i < campi.size(); ++i)
            v << QVariant();
        GetValoreCampi(tabella, Key1, t, campi, v, false);
        cognome = v.value(0).toString().trimmed();
        if (!PrgConf.SelDich.NomeCampoNome.isEmpty())
            nome = v.value(1).toString().trimmed();
        if (selGruppo.Visibile && !selGruppo.NomeCampoLinkFRD.isEmpty())
            gruppo = v.last().toString().trimmed();
    } else {
        if (chiediCreazione && !conferma(QStringLiteral("Dichiarante non trovato, lo vuoi creare?")))
            return false;
        if (!StartLock(reale, ltShareKey, InfoLockStatoQuadri, true))
            return false;
        PrgConf.CurrDich.CodFiscReale = reale;
        PrgConf.CurrDich.CodFiscEsteso = t;
        PrgConf.CurrDich.Cognome.clear();
        PrgConf.CurrDich.Nome.clear();
        PrgConf.CurrGruppo.Gruppo = TestoGruppo;
        PrgConf.CurrGruppo.Cognome = HintGruppo;
        AggiornaIntestazione();
        ApriMaskForm(0, PrgConf.SelDich.IdRes, true, false, QString());
        EndLock(reale, ltShareKey);
        AggiornaLookupAnagraficaDichiarante();
        AggiornaLabelDichiarante();
        if (!esisteDichiarazione(t)) {
            svuotaCorrente();
            PrgConf.CurrGruppo = {};
            AggiornaIntestazione();
            notifica();
            return false;
        }
    }
    if (selGruppo.Visibile && !gruppo.isEmpty() && gruppo != TestoGruppo.trimmed()) {
        informa(QStringLiteral("Anagrafica non appartente a: ") + selGruppo.LabelCaption + QStringLiteral(" selezionato"), tmErrore);
        TestoDichiarante.clear();
        return false;
    }
    if (!StartLock(reale, ltShareKey, InfoLockStatoQuadri, true)) {
        svuotaCorrente();
        AggiornaIntestazione();
        notifica();
        return false;
    }
    PrgConf.CurrDich.CodFiscReale = reale;
    PrgConf.CurrDich.CodFiscEsteso = t;
    PrgConf.CurrDich.Cognome = cognome;
    PrgConf.CurrDich.Nome = nome;
    PrgConf.CurrGruppo.Gruppo = TestoGruppo;
    PrgConf.CurrGruppo.Cognome = HintGruppo;
    AggiornaIntestazione();
    Recenti.AddDichiarantiRecenti(t, cognome, nome);
    if (evento(MSG_AFTER_CONVALIDA_DICHIARANTE) == -1) {
        notifica();
        return false;
    }
    evento(MSG_REFRESH_SQ);
    LeggiDichiarazioneVerificata();
    PulisciAppunti();
    LeggiAppunti();
    AggiornaRelazioniQuadri(PrgConf.CurrDich.CodFiscEsteso, {});
    notifica();
    return true;
}

bool TSessioneDichiarante::verificaTipoDichiarante(const QString &codice) const
{
    return VerificaTipoDichiarante(codice, PrgConf.SelDich.FiltroCF);
}

void TSessioneDichiarante::InitDichiarantiRecenti()
{
    try {
        const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
        TTabellaDati esistenti;
        if (tabella.isEmpty() || !LeggiTabellaDati(QStringLiteral("select key1 from ") + tabella, esistenti))
            return;
        QStringList codici;
        for (int r = 0; r < esistenti.NumeroRighe(); ++r)
            codici << esistenti.Testo(r, 0).trimmed();
        Recenti.InitDichiarantiRecenti(PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti, codici);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("InitDichiarantiRecenti"), QString());
    }
}

void TSessioneDichiarante::DoneDichiarantiRecenti()
{
    try {
        if (!EsisteTabella(QStringLiteral("tbl_impostazioni_2025"), false))
            return;
        PrgConf.Impostazioni.ApplicazioneUtente.DocumentiRecenti = Recenti.DoneDichiarantiRecenti();
        SalvaImpostazioni();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DoneDichiarantiRecenti"), QString());
    }
}

bool TSessioneDichiarante::RilasciaDichiarante()
{
    // The notes are written first; the memo is emptied only once the declarant is really left,
    // so that a failed release never shows (and later saves) empty notes over the stored ones.
    // Notes that could not be written stay shown, to be copied, until another declarant is opened.
    const bool salvati = SalvaAppunti();
    if (!EndLock(PrgConf.CurrDich.CodFiscReale, ltShareKey))
        return false;
    const bool cera = !PrgConf.CurrDich.CodFiscReale.isEmpty();
    if (salvati)
        PulisciAppunti();
    svuotaCorrente();
    Verificata = false;
    DataVerifica.clear();
    UtenteVerifica.clear();
    AggiornaIntestazione();
    if (cera)
        notifica();
    return true;
}

void TSessioneDichiarante::AzzeraDichiarante()
{
    svuotaCorrente();
    AggiornaIntestazione();
    notifica();
}

void TSessioneDichiarante::ChiudiDichiarante()
{
    const QString codice = ConvDenomToCodFisc(TestoDichiarante.trimmed());
    if (!codice.isEmpty())
        PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF = codice;
    if (!TestoGruppo.trimmed().isEmpty())
        PrgConf.Impostazioni.ApplicazioneUtente.UltimoGruppo = TestoGruppo.trimmed();
    RilasciaDichiarante();
    AzzeraDichiarante();
}

bool TSessioneDichiarante::ConvalidaGruppo(bool Silenzioso)
{
    if (TestoGruppo.trimmed().isEmpty()) {
        if (Silenzioso)
            return false;
        informa(QLatin1Char('"') + PrgConf.SelGruppo.LabelCaption + QStringLiteral("\" non selezionato"), tmInformazione);
        RilasciaDichiarante();
        return false;
    }
    if (TestoGruppo.trimmed().compare(PrgConf.CurrGruppo.Gruppo, Qt::CaseInsensitive) == 0)
        return true;
    if (evento(MSG_BEFORE_CONVALIDA_GRUPPO) == -1 || evento(MSG_AFTER_CONVALIDA_GRUPPO) == -1)
        return false;
    if (TestoDichiarante.trimmed().isEmpty())
        return false;
    return ConvalidaDichiarante(false, true);
}

bool TSessioneDichiarante::ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc)
{
    if (Convalida && !ConvalidaDichiarante(true, true))
        return false;
    if (PrimaDellaMaschera)
        PrimaDellaMaschera();
    if (IdMenu == 0 && IdRes == 0) {
        // a new registry card belongs to no declarant
        ::ApriMaskAnagrafica(TPrgConfCurrDich());
    } else if (Nuovo) {
        evento(MSG_ON_NEW_DICH);
    } else if (IdRes == IdResAltriDati || IdRes == IdResAnagraficaDichiarante) {
        // the registry belongs to the taxpayer, not to one declaration
        TPrgConfCurrDich registro = DichiarazioneCorrente();
        if (!CodFisc.isEmpty()) {
            registro.CodFiscReale = GetCodFiscReale(CodFisc);
            registro.CodFiscEsteso = CodFisc;
        } else {
            registro.CodFiscReale = GetCodFiscReale(registro.CodFiscEsteso);
            registro.CodFiscEsteso = registro.CodFiscReale;
        }
        if (IdRes == IdResAnagraficaDichiarante)
            ::ApriMaskAnagraficaDichiarante(registro);
        else
            ::ApriMaskAnagraficaAltriDati(registro);
    } else {
        evento(MSG_OPEN_MASKFORM, IdMenu, IdRes);
    }
    if (DopoLaMaschera)
        DopoLaMaschera();
    return true;
}

TSessioneDichiarante::TDopoMaschera TSessioneDichiarante::AfterFreeMaskForm(int IdRes, bool Ricalcolo)
{
    evento(MSG_AFTER_FREE_MASKFORM, IdRes, Ricalcolo ? 1 : 0);
    TDopoMaschera dopo;
    if (Ricalcolo) {
        // the tree shows the declaration by its extended code: compared by the real code, an
        // extended declaration would never be refreshed after a recalculation
        const QString codice = ConvDenomToCodFisc(TestoDichiarante.trimmed());
        dopo.AggiornaInfoSQ = !codice.isEmpty() && PrgConf.CurrDich.CodFiscEsteso.compare(codice, Qt::CaseInsensitive) == 0;
    } else if (!IsQuadroFuoriSQ(IdRes)) {
        dopo.AggiornaInfoSQ = true;
        dopo.MostraPannello = true;
    }
    return dopo;
}

void TSessioneDichiarante::AggiornaLookupAnagraficaDichiarante()
{
    Lookup = TTabellaDati();
    const QString tabella = GetNomeTabellaRes(PrgConf.SelDich.IdRes);
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    if (PrgConf.SelDich.DisabilitaListaCampi || tabella.isEmpty() || registro.isEmpty())
        return;
    QStringList colonne = PrgConf.SelDich.View.ListaNomeCampi.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &c : colonne)
        c = c.trimmed();
    if (!colonne.contains(Key1, Qt::CaseInsensitive))
        colonne << Key1;
    const bool perGruppo = PrgConf.SelGruppo.Visibile && !TestoGruppo.trimmed().isEmpty() &&
                           !PrgConf.SelGruppo.NomeCampoLinkFRD.isEmpty();
    QStringList lette = colonne;
    if (perGruppo)
        lette << PrgConf.SelGruppo.NomeCampoLinkFRD;
    QString sql = QStringLiteral("select ") + lette.join(QLatin1Char(',')) + QStringLiteral(" from ") + tabella;
    if (colonne.size() > 1)
        sql += QStringLiteral(" order by ") + colonne.first() + QStringLiteral(" asc");
    TTabellaDati dich, anagrafiche;
    if (!LeggiTabellaDati(sql, dich) ||
        !LeggiTabellaDati(QStringLiteral("select key1,cogn_rag_s,nome from ") + registro, anagrafiche))
        return;
    // the registry row of a declaration is the one of its real code
    QHash<QString, QString> nomi;
    for (int r = 0; r < anagrafiche.NumeroRighe(); ++r)
        nomi.insert(anagrafiche.Testo(r, 0).trimmed().toUpper(),
                    (anagrafiche.Testo(r, 1).trimmed() + QLatin1Char(' ') + anagrafiche.Testo(r, 2).trimmed()).trimmed());
    Lookup.Campi << TCampoDati{QStringLiteral("denominazione"), QMetaType::QString, 0, QStringLiteral("Cognome / Denominazione")};
    for (int c = 0; c < colonne.size(); ++c) {
        TCampoDati campo = dich.Campi.value(c);
        campo.Etichetta = colonne.at(c).compare(Key1, Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Codice")
                              : ReadStringRes(PrgConf.SelDich.IdRes, colonne.at(c), QStringLiteral("Descrizione"), colonne.at(c));
        Lookup.Campi << campo;
    }
    const int iKey = dich.IndiceCampo(Key1);
    const QString gruppo = TestoGruppo.trimmed();
    for (int r = 0; r < dich.NumeroRighe(); ++r) {
        if (perGruppo) {
            const QString link = dich.Testo(r, colonne.size()).trimmed();
            if (!link.isEmpty() && link != gruppo)
                continue;
        }
        QVariantList riga{nomi.value(GetCodFiscReale(dich.Testo(r, iKey).trimmed()).toUpper())};
        for (int c = 0; c < colonne.size(); ++c)
            riga << dich.Valore(r, c);
        Lookup.Righe << riga;
    }
}

QList<int> TSessioneDichiarante::RigheLookup(const QString &Filtro) const
{
    QList<int> righe;
    for (int r = 0; r < Lookup.NumeroRighe(); ++r)
        if (Lookup.Testo(r, 0).contains(Filtro.trimmed(), Qt::CaseInsensitive))
            righe << r;
    return righe;
}

QString TSessioneDichiarante::ConvDenomToCodFisc(const QString &Denom) const
{
    if (Denom.isEmpty())
        return {};
    if (codicePassa(Denom))
        return Denom;
    const int iKey = Lookup.IndiceCampo(Key1);
    for (int r = 0; r < Lookup.NumeroRighe() && iKey >= 0; ++r)
        if (Lookup.Testo(r, 0).compare(Denom.trimmed(), Qt::CaseInsensitive) == 0)
            return Lookup.Testo(r, iKey).trimmed();
    return {};
}

QString TSessioneDichiarante::ConvCodFiscToDenom(const QString &CodFisc) const
{
    if (CodFisc.isEmpty())
        return {};
    if (codicePassa(CodFisc)) {
        const int iKey = Lookup.IndiceCampo(Key1);
        for (int r = 0; r < Lookup.NumeroRighe() && iKey >= 0; ++r)
            if (Lookup.Testo(r, iKey).trimmed().compare(CodFisc, Qt::CaseInsensitive) == 0)
                return Lookup.Testo(r, 0);
        return {};
    }
    return ConvDenomToCodFisc(CodFisc).compare(CodFisc, Qt::CaseInsensitive) == 0 ? CodFisc : QString();
}

void TSessioneDichiarante::AggiornaLabelDichiarante()
{
    LabelDichiarante = ConvCodFiscToDenom(GetCodFiscReale(TestoDichiarante.trimmed()));
}

void TSessioneDichiarante::AggiornaIntestazione()
{
    Intestazione = {};
    const QString registro = GetNomeTabellaRes(IdResRegistro);
    const QString reale = PrgConf.CurrDich.CodFiscReale;
    if (registro.isEmpty() || reale.isEmpty())
        return;
    QVariantList v{QVariant(), QVariant()};
    GetValoreCampi(registro, Key1, reale, {QStringLiteral("cogn_rag_s"), QStringLiteral("nome")}, v, false);
    const QString c = v.at(0).toString().trimmed(), n = v.at(1).toString().trimmed();
    QString prefisso;
    if (PrgConf.SelGruppo.Visibile) {
        const QString gn = SQLGetValoreCampo(registro, Key1, PrgConf.CurrGruppo.Gruppo, QStringLiteral("cogn_rag_s"), QString(), false)
                               .toString()
                               .trimmed();
        prefisso = QLatin1Char('[') + PrgConf.CurrGruppo.Gruppo + QStringLiteral("] ") + gn + QStringLiteral("  *  ");
    }
    const QString esteso = PrgConf.CurrDich.CodFiscEsteso;
    if (reale.size() == 16) {
        Intestazione.Pannello0 = QStringLiteral("Codice fiscale: ") + esteso;
        Intestazione.Pannello1 = c + QLatin1Char(' ') + n;
        Intestazione.Header = prefisso + QLatin1Char('[') + esteso + QStringLiteral("] ") + c + QLatin1Char(' ') + n;
    } else if (reale.size() == 11) {
        Intestazione.Pannello0 = QStringLiteral("Partita I.V.A.: ") + esteso;
        Intestazione.Pannello1 = c;
        Intestazione.Header = prefisso + QLatin1Char('[') + esteso + QStringLiteral("] ") + c;
    }
}

void TSessioneDichiarante::LeggiDichiarazioneVerificata()
{
    if (!PrgConf.GestioneVerificata || PrgConf.CurrDich.CodFiscEsteso.isEmpty())
        return;
    if (GetInfoDichiarazioneVerificata(PrgConf.CurrDich.CodFiscEsteso, Verificata, DataVerifica, UtenteVerifica))
        evento(MSG_DICHIARAZIONE_VERIFICATA, Verificata ? 1 : 0);
}

bool TSessioneDichiarante::CheckQuadriDaRivedere()
{
    QString stato;
    if (!ReadStatusSQ(PrgConf.CurrDich.CodFiscEsteso, {}, stato))
        return false;
    const QStringList testi = QuadriDaRivedere ? QuadriDaRivedere(stato) : QStringList();
    if (testi.isEmpty())
        return true;
    QString domanda = QStringLiteral("Attenzione: sono presenti quadri con stato di compilazione \"Da rivedere\"\r\n\r\n");
    for (const QString &t : testi)
        domanda += t + QStringLiteral("\r\n");
    domanda += QStringLiteral("Continuare con l'operazione");
    return conferma(domanda, tbNo);
}

bool TSessioneDichiarante::CambiaDichiarazioneVerificata(bool Spuntata)
{
    if (!ConvalidaDichiarante(false, true))
        return false;
    const QString codice = PrgConf.CurrDich.CodFiscEsteso;
    if (Spuntata) {
        if (EsistonoQuadriDaRicalcolare(codice)) {
            informa(QStringLiteral("Impossibile eseguire l'operazione richiesta:\r\nIn quanto esistono quadri da ricalcolare"),
                    tmInformazione);
            return false;
        }
        if (!CheckQuadriDaRivedere())
            return false;
    }
    if (!SetDichiarazioneVerificata(codice, Spuntata, true))
        return false;
    LeggiDichiarazioneVerificata();
    notifica();
    return true;
}

void TSessioneDichiarante::LeggiAppunti()
{
    const QString tabella = GetNomeTabellaRes(IdResAppunti);
    if (PrgConf.CurrDich.CodFiscReale.isEmpty() || tabella.isEmpty())
        return;
    Appunti = SQLGetValoreCampo(tabella, Key1, PrgConf.CurrDich.CodFiscReale, QStringLiteral("descriz"), QString(), false)
                  .toString();
}

bool TSessioneDichiarante::SalvaAppunti()
{
    const QString tabella = GetNomeTabellaRes(IdResAppunti);
    if (PrgConf.CurrDich.CodFiscReale.isEmpty() || tabella.isEmpty())
        return true;
    // Not over the notes of a workstation that took the declarant while this one was cut off.
    TLivelloTransazione livello;
    return livello.Iniziato() &&
           VerificaLockScrittura(PrgConf.CurrDich.CodFiscReale, QStringLiteral("Gli appunti non sono stati salvati.")) &&
           SetValoreCampoChiave(tabella, {Key1}, {PrgConf.CurrDich.CodFiscReale}, {QStringLiteral("descriz")}, {Appunti.trimmed()},
                                msModificaOAggiunta) &&
           livello.Consolida();
}

void TSessioneDichiarante::PulisciAppunti()
{
    Appunti.clear();
}
