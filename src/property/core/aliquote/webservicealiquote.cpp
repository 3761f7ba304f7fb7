#include "property/core/aliquote/webservicealiquote.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "property/core/servizi/estrazionezip.h"
#include "property/core/servizi/impostazioniservizi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString FileCompleto = QStringLiteral("EstrattoImuCompleto." EDIZIONE_ANNO ".xml");
const QString FileParziale = QStringLiteral("EstrattoImuParziale." EDIZIONE_ANNO ".xml");

bool scriviFile(const QString &NomeFile, const QByteArray &Dati)
{
    QString errore;
    if (ScriviFileIntero(NomeFile, Dati, errore))
        return true;
    ViewMessaggio({QStringLiteral("Il file dell'estratto non può essere scritto."), QString(), errore}, QString(), tmErrore);
    return false;
}

bool erroreServizio(const QString &Risposta)
{
    return Risposta.left(7).compare(QLatin1String("ERRORE:"), Qt::CaseInsensitive) == 0;
}

} // namespace

TWebServiceAliquote::TWebServiceAliquote(TWaitForm *WaitForm) : FWaitForm(WaitForm)
{
    QHash<QString, QString> v;
    m_configurato = LeggiImpostazioniServizio(QStringLiteral("Aliquote IMU"),
                                              {impostazioni::AliquoteIndirizzo, impostazioni::AliquoteNamespace}, v);
    m_client.Indirizzo = v.value(impostazioni::AliquoteIndirizzo);
    m_client.Namespace = v.value(impostazioni::AliquoteNamespace);
    m_client.Versione = TVersioneSoap::Soap12;
    m_client.AttesaMs = 120000;
    if (FWaitForm) {
        m_client.Inviati = [this](qint64 f, qint64 t) { PostingDataEvent(f, t); };
        m_client.Ricevuti = [this](qint64 f, qint64 t) { ReceivingDataEvent(f, t); };
    }
}

void TWebServiceAliquote::PostingDataEvent(qint64 Inviati, qint64 Totale)
{
    if (FWaitForm)
        FWaitForm->ImpostaRiga(7, QStringLiteral("Inviati: ") + QString::number(Inviati) + QStringLiteral(" di ") +
                                      QString::number(Totale) + QStringLiteral(" byte"));
}

void TWebServiceAliquote::ReceivingDataEvent(qint64 Letti, qint64 Totale)
{
    if (FWaitForm)
        FWaitForm->ImpostaRiga(7, QStringLiteral("Ricevuti: ") + QString::number(Letti) + QStringLiteral(" di ") +
                                      QString::number(Totale) + QStringLiteral(" byte"));
}

QString TWebServiceAliquote::EstrattoXmlAliquoteImu(const QString &Username, const QString &Password, const QString &Anno,
                                                    const QString &Province, const QString &Comuni)
{
    if (!m_configurato)
        return {};
    return m_client.Chiama(QStringLiteral("EstrattoXmlAliquoteImu"),
                           {{QStringLiteral("Username"), Username},
                            {QStringLiteral("Password"), Password},
                            {QStringLiteral("Anno"), Anno},
                            {QStringLiteral("Province"), Province},
                            {QStringLiteral("Comuni"), Comuni}});
}

QString TWebServiceAliquote::EstrattoCompletoAliquoteImu(const QString &Username, const QString &Password,
                                                         const QString &Anno, const QString &Formato)
{
    if (!m_configurato)
        return {};
    return m_client.Chiama(QStringLiteral("EstrattoCompletoAliquoteImu"), {{QStringLiteral("Username"), Username},
                                                                           {QStringLiteral("Password"), Password},
                                                                           {QStringLiteral("Anno"), Anno},
                                                                           {QStringLiteral("Formato"), Formato}});
}

QString TWebServiceAliquote::DocumentiImu(const QString &Username, const QString &Password, const QString &Anno,
                                          const QString &Comune)
{
    if (!m_configurato)
        return {};
    return m_client.Chiama(QStringLiteral("DocumentiImu"), {{QStringLiteral("Username"), Username},
                                                            {QStringLiteral("Password"), Password},
                                                            {QStringLiteral("Anno"), Anno},
                                                            {QStringLiteral("Comune"), Comune}});
}

bool ScaricaFileXML(const QString &NomeFile, const QString &Username, const QString &Password, const QString &Anno,
                    const QString &Province, const QString &Comuni, TWaitForm *WaitForm, qint64 LimiteVoce)
{
    const auto pulisci = [WaitForm] {
        if (WaitForm)
            WaitForm->ImpostaRiga(7, QString());
    };
    try {
        TWebServiceAliquote ws(WaitForm);
        if (!ws.Configurato())
            return false;
        if (Comuni.size() == 4) {
            const QString risposta = ws.EstrattoXmlAliquoteImu(Username, Password, Anno, Province, Comuni);
            pulisci();
            if (erroreServizio(risposta)) {
                ViewMessaggio({TestoEsternoPerMessaggio(risposta, 500)}, QString(), tmInformazione);
                return false;
            }
            // only an extract that reads as XML within the limits is kept
            QString errore;
            if (!VerificaXmlEsterno(risposta, errore)) {
                ViewMessaggio({QStringLiteral("L'estratto ricevuto dal servizio non è leggibile."), QString(),
                               QStringLiteral("Dettaglio tecnico: ") + errore},
                              QString(), tmErrore);
                return false;
            }
            return scriviFile(NomeFile, risposta.toUtf8());
        }
        const QString risposta = ws.EstrattoCompletoAliquoteImu(Username, Password, Anno, QStringLiteral("XML"));
        pulisci();
        if (erroreServizio(risposta)) {
            if (risposta.compare(QLatin1String("errore: file non disponibile"), Qt::CaseInsensitive) == 0)
                ViewMessaggio({QStringLiteral("Funzione non ancora disponibile."), QString(),
                               QStringLiteral("Utilizzare il comando \"Aggiorna selezionato\"")},
                              QString(), tmInformazione);
            else
                ViewMessaggio({TestoEsternoPerMessaggio(risposta, 500)}, QString(), tmInformazione);
            return false;
        }
        const auto decodifica = QByteArray::fromBase64Encoding(risposta.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decodifica) {
            ViewMessaggio({QStringLiteral("L'estratto ricevuto dal servizio non è leggibile."), QString(),
                           QStringLiteral("Dettaglio tecnico: testo Base64 non valido")},
                          QString(), tmErrore);
            return false;
        }
        const QString zip = QFileInfo(NomeFile).dir().filePath(QFileInfo(NomeFile).completeBaseName() + QStringLiteral(".zip"));
        QFile::remove(zip);
        // the archive is only a step: it leaves the folder whatever comes of it
        const auto rimuoviZip = qScopeGuard([&zip] { QFile::remove(zip); });
        if (!scriviFile(zip, *decodifica))
            return false;
        const QDir temp(PrgConf.Dirs.Temp);
        const QString completo = temp.filePath(FileCompleto), parziale = temp.filePath(FileParziale);
        QFile::remove(completo);
        QFile::remove(parziale);
        QStringList estratte;
        if (!EstraiVociAttese(zip, temp.path(), {FileCompleto, FileParziale}, LimiteVoce, estratte))
            return false;
        // Both files in the archive: which one holds the extract cannot be told, so neither is used.
        if ((QFile::exists(parziale) && !QFile::rename(parziale, completo)) || !QFile::exists(completo)) {
            QFile::remove(parziale);
            QFile::remove(completo);
            ViewMessaggio({QStringLiteral("L'archivio ricevuto dal servizio non contiene un estratto utilizzabile."), QString(),
                           QStringLiteral("Dettaglio tecnico: voci estratte: ") +
                               (estratte.isEmpty() ? QStringLiteral("nessuna") : estratte.join(QStringLiteral(", ")))},
                          QString(), tmErrore);
            return false;
        }
        QFile::remove(NomeFile);
        return QFile::rename(completo, NomeFile);
    } catch (...) {
        pulisci();
        ViewEccezioneTesto(QStringLiteral("ScaricaFileXML"), QStringLiteral("Comuni: ") + Comuni);
        return false;
    }
}
