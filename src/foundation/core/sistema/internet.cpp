#include "foundation/core/sistema/internet.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString siteDiProva = QStringLiteral("https://www.agenziaentrate.gov.it/");
const int bloccoLettura = 1024;
const int attesaPredefinitaMs = 60000;  // a silent server does not block the program for ever
// A file download may take long, but not for ever: a server that sends a byte now and then
// would hold it as long as it liked with the inactivity limit alone.
const int scadenzaDownloadMs = 30 * 60 * 1000;

QByteArray agenteEseguibile()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
}

enum class TEsito { Completato, NonRaggiunto, NonConnesso, ErroreLettura, Interrotto, Scaduto, TroppoGrande };

struct TRichiesta {
    QString url;
    QByteArray agente;
    int attesaMs = attesaPredefinitaMs;   // the longest silence
    int scadenzaMs = attesaPredefinitaMs; // the longest the whole transfer may take
    qint64 massimo = 0;                   // the largest reply taken (0: any)
    bool soloIntestazioni = false;  // stop as soon as the reply's headers have arrived
    bool qualsiasiRisposta = false;  // any answer of the server counts, an error status or a redirection too
    bool stessaOrigine = false;     // follow a redirection only to the same scheme, host and port
    // Called once when the server answered with success, with the announced length (0: none).
    std::function<bool(qint64 lunghezza)> aperta;
    // Called for every block; false stops the transfer.
    std::function<bool(const QByteArray &blocco)> blocco;
};

struct TRisultato {
    TEsito esito = TEsito::NonRaggiunto;
    QString errore;
    qint64 lunghezza = 0;
};

TRisultato esegui(const TRichiesta &r)
{
    TRisultato ris;
    QNetworkAccessManager rete;
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest richiesta{QUrl(URLConSchema(r.url))};
    richiesta.setHeader(QNetworkRequest::UserAgentHeader, r.agente);
    richiesta.setRawHeader("Cache-Control", "no-cache");
    richiesta.setRawHeader("Pragma", "no-cache");
    richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    richiesta.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    richiesta.setTransferTimeout(r.attesaMs > 0 ? r.attesaMs : attesaPredefinitaMs);
    if (r.qualsiasiRisposta)
        richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (r.stessaOrigine)
        richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply *risposta = rete.get(richiesta);
    QEventLoop ciclo;
    bool aperta = false, fermata = false;
    qint64 ricevuti = 0;
    const auto ferma = [&](TEsito esito, const QString &errore) {
        if (fermata)
            return;
        fermata = true;
        ris.esito = esito;
        ris.errore = errore;
        risposta->abort();
    };
    const auto leggi = [&] {
        while (!fermata && risposta->bytesAvailable() > 0) {
            const QByteArray dati = risposta->read(bloccoLettura);
            ricevuti += dati.size();
            if (r.massimo > 0 && ricevuti > r.massimo)
                ferma(TEsito::TroppoGrande, QStringLiteral("Risposta oltre ") + QString::number(r.massimo) + QStringLiteral(" byte"));
            else if (r.blocco && !r.blocco(dati))
                ferma(TEsito::Interrotto, QString());
        }
    };
    QTimer scadenza;
    scadenza.setSingleShot(true);
    QObject::connect(&scadenza, &QTimer::timeout, &ciclo, [&] {
        ferma(TEsito::Scaduto, QStringLiteral("Tempo massimo ") + QString::number(r.scadenzaMs) + QStringLiteral(" ms"));
    });
    QObject::connect(risposta, &QNetworkReply::metaDataChanged, &ciclo, [&] {
        const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!aperta && !fermata && r.qualsiasiRisposta && stato > 0) {
            aperta = true;
            ferma(TEsito::Completato, QString());
            return;
        }
        if (aperta || fermata || (stato >= 300 && stato < 400))
            return;  // a redirection is followed
        if (stato >= 400) {
            ferma(TEsito::NonRaggiunto, QStringLiteral("HTTP ") + QString::number(stato) + QLatin1Char(' ') +
                                            risposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
            return;
        }
        aperta = true;
        ris.lunghezza = qMax<qint64>(0, risposta->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        if (r.massimo > 0 && ris.lunghezza > r.massimo && !r.soloIntestazioni)
            ferma(TEsito::TroppoGrande, QStringLiteral("Risposta di ") + QString::number(ris.lunghezza) + QStringLiteral(" byte"));
        else if (r.aperta && !r.aperta(ris.lunghezza))
            ferma(TEsito::Interrotto, QString());
        else if (r.soloIntestazioni)
            ferma(TEsito::Completato, QString());
    });
    QObject::connect(risposta, &QNetworkReply::readyRead, &ciclo, leggi);
    QObject::connect(risposta, &QNetworkReply::finished, &ciclo, [&] {
        if (!fermata) {
            leggi();
            if (!fermata) {
                const auto errore = risposta->error();
                if (errore == QNetworkReply::NoError && aperta)
                    ris.esito = TEsito::Completato;
                else if (errore >= QNetworkReply::ProxyConnectionRefusedError && errore < QNetworkReply::ContentAccessDenied)
                    ris.esito = TEsito::NonConnesso;
                else
                    ris.esito = aperta ? TEsito::ErroreLettura : TEsito::NonRaggiunto;
                ris.errore = risposta->errorString();
                fermata = true;
            }
        }
        ciclo.quit();
    });
    scadenza.start(r.scadenzaMs > 0 ? r.scadenzaMs : attesaPredefinitaMs);
    if (!risposta->isFinished())
        ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    return ris;
}

// Downloads into NomeFile, written only when the whole transfer succeeded; raises when the file
// cannot be written.
TRisultato scaricaFile(const QString &url, const QString &nomeFile, const TDownloadCallBack &callback, int attesaMs,
                      bool stessaOrigine, int scadenzaMs = scadenzaDownloadMs, qint64 massimo = 0)
{
    TFileScritto file(nomeFile);
    qint64 letti = 0, totale = 0;
    QString erroreFile;
    TRichiesta r;
    r.url = url;
    r.agente = agenteEseguibile();
    r.attesaMs = attesaMs;
    r.scadenzaMs = scadenzaMs;
    r.massimo = massimo;
    r.stessaOrigine = stessaOrigine;
    r.aperta = [&](qint64 lunghezza) {
        totale = lunghezza;
        if (!file.open(QIODevice::WriteOnly))
            erroreFile = file.errorString();
        return erroreFile.isEmpty();
    };
    r.blocco = [&](const QByteArray &blocco) {
        if (file.write(blocco) != blocco.size()) {
            erroreFile = file.errorString();
            return false;
        }
        letti += blocco.size();
        return !callback || callback(nomeFile, letti, totale) != -1;
    };
    TRisultato ris = esegui(r);
    if (!erroreFile.isEmpty())
        file.Conferma();  // raises the error met, with its folder
    // The final empty read is reported too, and may still stop the transfer.
    if (ris.esito == TEsito::Completato && callback && callback(nomeFile, letti, totale) == -1)
        ris.esito = TEsito::Interrotto;
    if (ris.esito != TEsito::Completato) {
        file.Annulla();
        return ris;
    }
    file.Conferma();
    return ris;
}

} // namespace

bool IndirizzoWeb(const QUrl &Url)
{
    const QString schema = Url.scheme().toLower();
    return Url.isValid() && !Url.host().isEmpty() && (schema == QLatin1String("http") || schema == QLatin1String("https"));
}

namespace {
bool httpSuLoopback = false;
} // namespace

bool IndirizzoSicuro(const QUrl &Url)
{
    if (!Url.isValid() || Url.host().isEmpty() || !Url.userInfo().isEmpty())
        return false;
    const QString schema = Url.scheme().toLower();
    if (schema == QLatin1String("https"))
        return true;
    if (!httpSuLoopback || schema != QLatin1String("http"))
        return false;
    const QHostAddress indirizzo(Url.host());
    return Url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!indirizzo.isNull() && indirizzo.isLoopback());
}

void ConsentiHttpSuLoopbackPerProve(bool Consenti)
{
    httpSuLoopback = Consenti;
}

QUrl IndirizzoWebConfigurato(const QString &Testo)
{
    if (Testo.trimmed().isEmpty())
        return {};
    const QUrl url(URLConSchema(Testo));
    return IndirizzoWeb(url) ? url : QUrl();
}

QString URLConSchema(const QString &URL)
{
    static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString url = URL.trimmed();
    return schema.match(url).hasMatch() ? url : QStringLiteral("https://") + url;
}

bool VerificaConnessioneInternet(const QString &URL)
{
    TRichiesta r;
    r.url = URL.isEmpty() ? siteDiProva : URL;
    r.agente = "InetURL:/1.0";
    r.attesaMs = 2000;
    r.scadenzaMs = 2000;
    // The address answered: the connection works, whatever the page says.
    r.qualsiasiRisposta = true;
    return esegui(r).esito == TEsito::Completato;
}

void HTTPReadString(const QString &URL, int TimeOut, QString &Testo, bool StessaOrigine)
{
    Testo.clear();
    if (URL.isEmpty())
        return;
    try {
        // The run's private temporary folder; a name of the moment, removed after reading.
        const QString nomeFile = PrgConf.Dirs.Temp +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
                                 QStringLiteral(".txt");
        const int attesa = TimeOut > 0 ? TimeOut : attesaPredefinitaMs;
        // a short text: within the time given, in all and in silence, and within the size cap
        if (PrgConf.Dirs.Temp.isEmpty() ||
            scaricaFile(URL, nomeFile, {}, attesa, StessaOrigine, attesa, DimensioneMassimaRispostaRete).esito != TEsito::Completato)
            return;
        ReadTextFile(nomeFile, Testo);
        QFile::remove(nomeFile);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("HTTPReadString"), QString());
    }
}

bool DownloadURL(const QString &URL, QString &Testo)
{
    Testo.clear();
    QByteArray dati;
    TRichiesta r;
    r.url = URL;
    r.agente = "MyApp";
    r.massimo = DimensioneMassimaRispostaRete;
    r.blocco = [&](const QByteArray &blocco) {
        const int zero = blocco.indexOf('\0');
        dati += zero < 0 ? blocco : blocco.left(zero);
        return true;
    };
    bool raggiunto = false;
    r.aperta = [&](qint64) { return raggiunto = true; };
    try {
        esegui(r);
        Testo = DecodificaTesto(dati);
    } catch (...) {
        Testo = DecodificaTesto(dati);
        ViewEccezioneTesto(QStringLiteral("DownloadURL"), QString());
    }
    return raggiunto;
}

qint64 GetDimensioneFileURL(const QString &URL, bool StessaOrigine)
{
    TRichiesta r;
    r.url = URL;
    r.stessaOrigine = StessaOrigine;
    r.agente = agenteEseguibile();
    r.soloIntestazioni = true;
    const TRisultato ris = esegui(r);
    return ris.esito == TEsito::Completato ? ris.lunghezza : 0;
}

bool GetInetFileURL(const QString &URL, const QString &NomeFile, const TDownloadCallBack &Callback, const QStringList &Righe,
                    bool StessaOrigine)
{
    try {
        const TRisultato ris = scaricaFile(URL, NomeFile, Callback, attesaPredefinitaMs, StessaOrigine);
        QString testo;
        switch (ris.esito) {
        case TEsito::Completato: return true;
        case TEsito::Interrotto: return false;
        case TEsito::NonConnesso: testo = QStringLiteral("Impossibile connettersi ad internet"); break;
        case TEsito::NonRaggiunto: testo = QStringLiteral("Impossibile raggiungere il sito web"); break;
        case TEsito::ErroreLettura: testo = QStringLiteral("Impossibile leggere dal sito web"); break;
        case TEsito::Scaduto: testo = QStringLiteral("Il sito web non ha completato il trasferimento entro il tempo massimo"); break;
        case TEsito::TroppoGrande: testo = QStringLiteral("Il file del sito web è troppo grande"); break;
        }
        ViewMessaggio({testo, QStringLiteral("Errore: ") + ris.errore, Righe.join(FineRiga)}, QString(), tmErrore);
        return false;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetInetFileURL"), QString());
        return false;
    }
}

QString GetNomeFileDaURL(const QString &URL)
{
    return URL.mid(URL.lastIndexOf(QLatin1Char('/')) + 1);
}

void AggiornaTabelleDaInternet()
{
}
