#include "exchange/core/porting/sidrelui.h"

#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/sistema/processi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtEndian>

namespace {

TCollegamentoSyncroUI *collegamento = nullptr;
TSidrelUIForm *attivo = nullptr;
quint32 ultimoIdentificativo = 0;

bool InviaRichiesta(quint32 FinestraHost, qint32 Comando, qint32 Valore, const QString &ValoreStr, const QString &Funzione)
{
    if (!collegamento)
        return false;
    TSyncroHeader header;
    TSyncroIn richiesta;
    PreparaSyncroHeader(1, 1, FinestraHost, collegamento->Numero(), header);
    PreparaSyncroIn(Comando, 1, Valore, ValoreStr, richiesta);
    if (!collegamento->Invia(header, richiesta))
        return false;
    return GetTestoSyncroUIResult(header.Risultato, Funzione);
}

} // namespace

TCollegamentoSyncroUI::~TCollegamentoSyncroUI() = default;

void ImpostaCollegamentoSyncroUI(TCollegamentoSyncroUI *Collegamento)
{
    collegamento = Collegamento;
}

TCollegamentoSyncroUI *CollegamentoSyncroUI()
{
    return collegamento;
}

QByteArray TSyncroHeader::Byte() const
{
    QByteArray b(12, '\0');
    b[0] = char(Comando);
    b[1] = char(Versione);
    qToLittleEndian<quint16>(NumeroCollegamento, b.data() + 2);
    qToLittleEndian<quint32>(FinestraHost, b.data() + 4);
    qToLittleEndian<qint32>(Risultato, b.data() + 8);
    return b;
}

void PreparaSyncroHeader(quint8 Comando, quint8 Versione, quint32 FinestraHost, quint32 NumeroCollegamento,
                         TSyncroHeader &Header)
{
    Header = {};
    Header.Comando = Comando;
    Header.Versione = Versione;
    Header.NumeroCollegamento = NumeroCollegamento > 65535 ? 0 : quint16(NumeroCollegamento);
    Header.FinestraHost = FinestraHost;
}

void PreparaSyncroIn(qint32 Comando, qint32 Versione, qint32 Valore, const QString &ValoreStr, TSyncroIn &Richiesta)
{
    Richiesta = {Comando, Versione, Valore, ValoreStr};
}

QString TestoSyncroUIResult(int Codice)
{
    switch (Codice) {
    case 10: return QStringLiteral("(SYN_UI_RST) Errore non gestito durante l’esecuzione del comando");
    case 20: return QStringLiteral("(SYN_UI_RST) Comando LParam non gestito");
    case 21: return QStringLiteral("(SYN_UI_RST) Versione SyncroMessage obsoleta");
    case 22: return QStringLiteral("(SYN_UI_RST) Versione SyncroMessage più recente");
    case 30: return QStringLiteral("(SYN_UI_RST) Lettura dell’oggetto SyncroMessage non riuscita");
    case 31: return QStringLiteral("(SYN_UI_RST) Scrittura dell’oggetto SyncroMessage non riuscita");
    default: return QStringLiteral("Syncro UI result: Errore sconosciuto");
    }
}

QString TestoSyncroUIEsito(int Codice)
{
    switch (Codice) {
    case 10: return QStringLiteral("(SYN_UI_ESITO) Errore non gestito durante l’esecuzione del comando");
    case 20: return QStringLiteral("(SYN_UI_ESITO) Comando SyncroMessage non gestito");
    case 21: return QStringLiteral("(SYN_UI_ESITO) Versione obsoleta del comando chiamante");
    case 22: return QStringLiteral("(SYN_UI_ESITO) Versione più recente del comando chiamante");
    case 30: return QStringLiteral("(SYN_UI_ESITO) Parametri SyncroMessage non validi");
    case 40: return QStringLiteral("(SYN_UI_ESITO) Lettura del file di input non riuscita");
    case 41: return QStringLiteral("(SYN_UI_ESITO) Struttura del file di input non compatibile");
    case 50: return QStringLiteral("(SYN_UI_ESITO) Scrittura del file di output non riuscita");
    default: return {};
    }
}

bool GetTestoSyncroUIResult(int Codice, const QString &Funzione)
{
    if (Codice == 0)
        return true;
    ViewMessaggioDettaglioTecnico({TestoSyncroUIResult(Codice)}, {Funzione, QStringLiteral("Codice: ") + QString::number(Codice)},
                                  {}, tmInformazione);
    return false;
}

bool GetTestoSyncroUIEsito(const TSyncroOut &Risposta, const QString &Funzione)
{
    if (Risposta.Esito == 0)
        return true;
    QStringList tecnico;
    if (!Funzione.isEmpty())
        tecnico << Funzione;
    tecnico << QStringLiteral("Codice esito: ") + QString::number(Risposta.Esito);
    ViewMessaggioDettaglioTecnico({QStringLiteral("Esito: ") + TestoSyncroUIEsito(Risposta.Esito),
                                   QStringLiteral("Valore: ") + Risposta.ValoreStr},
                                  tecnico, {}, tmInformazione);
    return false;
}

bool ApriFormAnagrafica(quint32 FinestraHost, const TSidrelUIAnagParam &P)
{
    QString valore;
    try {
        if (P.IdAnagrafica == 0 && !P.CodiceFiscale.isEmpty())
            valore = QStringLiteral("#TPER=") + P.TipoPersona + QStringLiteral("#TCF=") + P.TipoCodiceFiscale +
                     QStringLiteral("#CF=") + P.CodiceFiscale;
        return InviaRichiesta(FinestraHost, SYN_CMD_APRI_FORM_ANAGRAFICA, P.IdAnagrafica, valore,
                              QStringLiteral("Funzione: ApriFormAnagrafica"));
    } catch (...) {
        ViewEccezione(QStringLiteral("ApriFormAnagrafica"), {QStringLiteral("IdAnagrafica: ") + QString::number(P.IdAnagrafica),
                                                             QStringLiteral("Valore str: ") + valore});
        return false;
    }
}

bool ApriFormCredenziali(quint32 FinestraHost, const TSidrelUICredParam &P)
{
    try {
        qint32 valore = 0;
        QString testo = P.Caption;
        switch (P.Selezione) {
        case TSelezioneCredenzialiSidrel::scsdCredenziali: valore = 100; break;
        case TSelezioneCredenzialiSidrel::scsdCredenziali_Conto: valore = 200; break;
        case TSelezioneCredenzialiSidrel::scsdCredenziali_Conto_Telemaco: valore = 210; break;
        case TSelezioneCredenzialiSidrel::scsdCredenziali_Conto_Bilancio_XBRL:
            valore = 220;
            testo = P.Identificativo;
            break;
        default:
            ViewMessaggioDettaglioTecnico({QStringLiteral("Parametro credenziali non valido")},
                                          {QStringLiteral("Funzione: ApriFormCredenziali")}, {}, tmInformazione);
            return false;
        }
        return InviaRichiesta(FinestraHost, SYN_CMD_APRI_FORM_SELEZIONE_CREDENZIALI, valore, testo,
                              QStringLiteral("Funzione: ApriFormCredenziali"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriFormApriFormCredenziali"), {});
        return false;
    }
}

bool ApriFormImportazioneDaTelematico(quint32 FinestraHost)
{
    try {
        return InviaRichiesta(FinestraHost, SYN_CMD_APRI_FORM_IMPORTAZIONE_DA_TELEMATICO, 0, {},
                              QStringLiteral("Funzione: ApriFormImportazioneDaTelematico"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriFormImportazioneDaTelematico"), {});
        return false;
    }
}

TSidrelUIForm::TSidrelUIForm(TTipoUIForm Tipo) : TipoForm(Tipo) {}

TSidrelUIForm::~TSidrelUIForm()
{
    if (attivo == this)
        attivo = nullptr;
}

quint32 TSidrelUIForm::Identificativo() const
{
    return ultimoIdentificativo;
}

bool TSidrelUIForm::Esegui()
{
    if (!collegamento)
        return false;
    ++ultimoIdentificativo;
    attivo = this;
    m_ok = false;
    m_ciclo = std::make_unique<QEventLoop>();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(IntervalloControllo);
    QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { Controlla(); });
    QCoreApplication::processEvents();
    bool presa = false;
    switch (TipoForm) {
    case TTipoUIForm::tuifAnagrafica: presa = ApriFormAnagrafica(Identificativo(), AnagParam); break;
    case TTipoUIForm::tuifCredenziali: presa = ApriFormCredenziali(Identificativo(), CredParam); break;
    case TTipoUIForm::tuifImportazioneDaTelematico: presa = ApriFormImportazioneDaTelematico(Identificativo()); break;
    }
    if (presa && attivo == this) {
        m_timer->start();
        m_ciclo->exec();
    }
    m_timer->stop();
    attivo = nullptr;
    return presa && m_ok;
}

void TSidrelUIForm::Chiudi(bool Ok)
{
    m_ok = Ok;
    if (m_timer)
        m_timer->stop();
    attivo = nullptr;
    if (m_ciclo)
        m_ciclo->quit();
}

void TSidrelUIForm::Risposta(int WParam)
{
    try {
        if (WParam != 0) {
            const QString funzione = TipoForm == TTipoUIForm::tuifAnagrafica   ? QStringLiteral("ChiudiAnagrafica")
                                     : TipoForm == TTipoUIForm::tuifCredenziali ? QStringLiteral("ChiudiCredenziali")
                                                                                : QStringLiteral("ChiudiImportazioneDaTelematico");
            GetTestoSyncroUIResult(WParam, funzione);
            Chiudi(false);
            return;
        }
        TSyncroOut risposta;
        if (!collegamento || !collegamento->LeggiRisposta(risposta) || !GetTestoSyncroUIEsito(risposta, {})) {
            Chiudi(false);
            return;
        }
        switch (TipoForm) {
        case TTipoUIForm::tuifAnagrafica: {
            bool ok = false;
            const int id = risposta.ValoreStr.trimmed().toInt(&ok);
            AnagParam.IdAnagrafica = ok ? id : 0;
            break;
        }
        case TTipoUIForm::tuifCredenziali:
            if (CredParam.Selezione == TSelezioneCredenzialiSidrel::scsdCredenziali_Conto_Bilancio_XBRL)
                CredParam.Esito = risposta.ValoreStr;
            else
                CredParam.CodCliente = risposta.ValoreStr;
            break;
        case TTipoUIForm::tuifImportazioneDaTelematico: TelemParam.Path = risposta.ValoreStr; break;
        }
        Chiudi(true);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("Risposta"), {});
        Chiudi(false);
    }
}

void TSidrelUIForm::Controlla()
{
    if (m_inControllo || !collegamento)
        return;
    m_inControllo = true;
    try {
        if (!ProgrammaInEsecuzione(collegamento->NomeEseguibile())) {
            m_timer->stop();
            {
                auto attesa = CreateWaitForm(QStringLiteral("Riavvio di SyncroUI in corso..."));
                collegamento->AvviaCompagno();
            }
            Chiudi(false);
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("Timer"), {});
        Chiudi(false);
    }
    m_inControllo = false;
}

TSidrelUIForm *SidrelUIFormAttivo()
{
    return attivo;
}

bool ApriSidrelUIFormImportazioneDaTelematico(TSidrelUITelemParam &TelemParam)
{
    try {
        QCoreApplication::processEvents();
        if (!collegamento || !collegamento->AvviaCompagno())
            return false;
        TSidrelUIForm host(TTipoUIForm::tuifImportazioneDaTelematico);
        host.TelemParam = TelemParam;
        if (!host.Esegui())
            return false;
        TelemParam = host.TelemParam;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriSidrelUIFormImportazioneDaTelematico"), {});
        return false;
    }
}

void GetPathImportazioneDaTelematico(QString &Path)
{
    Path.clear();
    TSidrelUITelemParam p;
    if (ApriSidrelUIFormImportazioneDaTelematico(p))
        Path = p.Path;
}
