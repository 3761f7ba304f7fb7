// One case of the hostile suite in a process of its own, under a cap of memory and processor time:
//   aiuto_ostile <sqlite|postgres> <cartella sqlite> <database> <tipo> <percorso> <temp> [argomenti...]
// ("ripristinoxml" restores the XML backup of the folder, answering yes).
// It runs the program's own entry point for an outside input of the kind given, as the workstation
// "PC-OSTILE", a lock held elsewhere being given up after three tries of the lock window, and
// prints "ESITO <0|1> MS <milliseconds> KB <peak resident memory>"; the messages go to standard
// error. The services' stand-in runs apart:
//   aiuto_ostile servizio <grande|goccia|profonda>
// prints the port it listens on and answers until killed.
#include "database/core/backup/backupxml.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/formati/filedbf.h"
#include "database/core/lock/attesalock.h"
#include "database/core/manutenzione/codicidichiarante.h"
#include "exchange/core/importadichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "exchange/core/ripresaascii.h"
#include "exchange/core/ripresatelematico.h"
#include "foundation/core/formati/cartellalavoro.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/internet.h"
#include "property/core/rintraccio/webserviceelencoimmobili.h"
#include "property/core/servizi/clientsoap.h"
#include "property/core/servizi/impostazioniservizi.h"
#include "support/postazioneprova.h"
#include "support/serversoap.h"
#include "tabelleripresa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QXmlStreamWriter>

#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr rlim_t MemoriaMassima = 384ull * 1024 * 1024;  // the test asserts 256 MB on the peak
constexpr rlim_t ProcessoreMassimo = 120;                 // seconds

// Every message to standard error, its technical detail too; every question answered as closed
// (with its first button when Si).
class TMessaggiSuErrore : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        std::fprintf(stderr, "%s\n%s\n", r.Contenuto.toUtf8().constData(), r.Dettagli.toUtf8().constData());
        return Si ? TRispostaDialogo{100, false, {}} : TRispostaDialogo{};
    }
    bool Si = false;
    void MostraMemo(const QStringList &Righe, const QString &, bool) override
    {
        std::fprintf(stderr, "%s\n", Righe.join(u'\n').toUtf8().constData());
    }
};

class TImpostazioni : public TArchivioImpostazioniServizi {
public:
    bool Leggi(const QString &Chiave, QString &Valore) override
    {
        Valore = Valori.value(Chiave);
        return Valori.contains(Chiave);
    }
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        Valori.insert(Chiave, Valore);
        return true;
    }
    QHash<QString, QString> Valori;
};

// The reply of the property search holding the cadastral document nested 100,000 deep (0.7 MB).
QString rispostaProfonda()
{
    QString r;
    QXmlStreamWriter w(&r);
    w.writeStartElement(QStringLiteral("Risposta"));
    w.writeStartElement(QStringLiteral("Result"));
    w.writeTextElement(QStringLiteral("Code"), QStringLiteral("0"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Dati"));
    w.writeStartElement(QStringLiteral("XmlRibes"));
    for (int i = 0; i < 100000; ++i)
        w.writeStartElement(QStringLiteral("a"));
    for (int i = 0; i < 100000; ++i)
        w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    return r;
}

int servizio(const QString &Tipo)
{
    TServerSoapProva soap;
    QTcpServer goccia;
    soap.Rispondi(QStringLiteral("getTimeStamp"), QStringLiteral("20250301102030"));
    if (Tipo == QLatin1String("grande")) {
        // made before the port is given: sent at the network's pace
        TRispostaSoapScriptata r;
        r.Grezza = "<?xml version='1.0'?><soap:Envelope xmlns:soap='http://www.w3.org/2003/05/soap-envelope'><soap:Body>"
                   "<getTimeStampResponse xmlns='http://prova.local/WSPrepagato'><getTimeStampResult>" +
                   QByteArray(100 * 1024 * 1024, 'x') + "</getTimeStampResult></getTimeStampResponse></soap:Body></soap:Envelope>";
        soap.Rispondi(QStringLiteral("getTimeStamp"), r);
    }
    else if (Tipo == QLatin1String("profonda"))
        soap.Rispondi(QStringLiteral("RintraccioImmobiliTrevano"), rispostaProfonda());
    quint16 porta = soap.Porta();
    if (Tipo == QLatin1String("goccia")) {
        goccia.listen(QHostAddress::LocalHost);
        QObject::connect(&goccia, &QTcpServer::newConnection, [&goccia] {
            QTcpSocket *s = goccia.nextPendingConnection();
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: 100000\r\n\r\n");
            auto *t = new QTimer(s);
            QObject::connect(t, &QTimer::timeout, s, [s] { s->write("<"); });
            t->start(500);
        });
        porta = goccia.serverPort();
    }
    std::printf("PORTA %u\n", unsigned(porta));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // the fake services of the test speak plain http on loopback
    ConsentiHttpSuLoopbackPerProve(true);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() >= 3 && a[1] == QLatin1String("servizio"))
        return servizio(a[2]);
    if (a.size() < 7)
        return 2;
    const rlimit memoria{MemoriaMassima, MemoriaMassima}, processore{ProcessoreMassimo, ProcessoreMassimo};
    setrlimit(RLIMIT_DATA, &memoria);
    setrlimit(RLIMIT_CPU, &processore);
    const QString tipo = a[4], percorso = a[5], temp = a[6];
    const QStringList argomenti = a.mid(7);
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-OSTILE")))
        return 1;
    TMessaggiSuErrore messaggi;
    ImpostaInterfacciaMessaggi(&messaggi);
    ImpostaRisolviNomeTabellaRes([](int Id, bool Errore) {
        return Id == 1 ? QStringLiteral("dich_" EDIZIONE_ANNO) : Id == 500 ? QStringLiteral("tbl_au2") : TabellaRipresaProva(Id, Errore);
    });
    PrgConf.Dirs.Temp = temp + QLatin1Char('/');
    // the user gives up a lock held elsewhere after three tries
    ImpostaFinestraAttesaLock([](TAttesaLock &Attesa) {
        for (int i = 0; i < 3; ++i) {
            if (Attesa.Prova())
                return true;
            QThread::msleep(200);
        }
        return false;
    });
    QElapsedTimer tempo;
    tempo.start();
    bool esito = false;
    if (tipo == QLatin1String("ascii")) {
        esito = RipresaDaAscii(percorso, 2);
    } else if (tipo == QLatin1String("scambio")) {
        esito = ImportaFileScambio(percorso);
    } else if (tipo == QLatin1String("contabilita")) {
        PrgConf.Dirs.Norvalis = percorso + QLatin1Char('/');
        ImportazioneAutomaticaDaContabilita([](const QString &) { return false; });
        esito = true;
    } else if (tipo == QLatin1String("dump")) {
        TImportaDichiaranti importa(percorso);
        importa.ImpostaTabelleNote({QStringLiteral("tbl_au"), QStringLiteral("tbl_au2"), QStringLiteral("dich_" EDIZIONE_ANNO),
                                    QStringLiteral("frontespizio"), QStringLiteral("quadro_rf"), QStringLiteral("quadro_rg"),
                                    QStringLiteral("quadro_re"), QStringLiteral("quadro_rs"), QStringLiteral("altri")});
        PrgConf.SelDich.IdRes = 1;
        esito = importa.Importa(argomenti, {}) == TEsitoScambio::Completata;
    } else if (tipo == QLatin1String("cartella")) {
        TCartellaLavoro c;
        QString errore;
        esito = c.Apri(percorso, errore);
        std::fprintf(stderr, "%s\n", errore.toUtf8().constData());
    } else if (tipo == QLatin1String("ripristinoxml")) {
        messaggi.Si = true;
        esito = RestoreDatabaseInXMLCartella(percorso);
    } else if (tipo == QLatin1String("dbase")) {
        esito = LeggiFileDBF(percorso).has_value();
    } else if (tipo == QLatin1String("soap")) {
        TClientSoap client;
        client.Indirizzo = percorso;
        client.Namespace = QStringLiteral("http://prova.local/WSPrepagato");
        client.SeparatoreAzione = QStringLiteral("/");
        client.AttesaMs = argomenti.value(0, QStringLiteral("2000")).toInt();
        try {
            client.Chiama(QStringLiteral("getTimeStamp"), {});
            esito = true;
        } catch (const ESoapErrore &e) {
            std::fprintf(stderr, "%s\n%s\n", e.Messaggio().toUtf8().constData(), e.DettaglioTecnico().toUtf8().constData());
        }
    } else if (tipo == QLatin1String("rintraccio")) {
        auto impostazioni = std::make_shared<TImpostazioni>();
        impostazioni->Valori = {{impostazioni::RintraccioIndirizzo, percorso},
                                {impostazioni::RintraccioNamespace, QStringLiteral("http://rintraccio.prova/WSPrepagato")},
                                {impostazioni::RintraccioChiaveRicerca, QStringLiteral("chiave")}};
        ImpostaArchivioImpostazioniServizi(impostazioni);
        TWebServiceElencoImmobili ws(nullptr);
        esito = ws.RintraccioImmobiliTrevano(QStringLiteral("01234567897"), argomenti.value(0),
                                             temp + QStringLiteral("/ri_") + argomenti.value(0) + QStringLiteral(".xml"));
    } else if (tipo == QLatin1String("elimina") || tipo == QLatin1String("duplica") || tipo == QLatin1String("rinomina")) {
        TStrumentiCodice s;
        const TEsitoStrumento e = tipo == QLatin1String("elimina")   ? s.Elimina(argomenti.value(0))
                                  : tipo == QLatin1String("duplica") ? s.Duplica(argomenti.value(0), argomenti.value(1))
                                                                     : s.Rinomina(argomenti.value(0), argomenti.value(1));
        esito = e == TEsitoStrumento::Completata;
    } else {
        return 2;
    }
    const qint64 ms = tempo.elapsed();
    // the peak of this process's memory (getrusage would give the parent's peak, kept across exec)
    long kb = -1;
    QFile stato(QStringLiteral("/proc/self/status"));
    if (stato.open(QIODevice::ReadOnly))
        for (const QByteArray &riga : stato.readAll().split('\n'))
            if (riga.startsWith("VmHWM:"))
                kb = riga.mid(6).trimmed().split(' ').value(0).toLong();
    std::printf("ESITO %d MS %lld KB %ld\n", esito ? 1 : 0, static_cast<long long>(ms), kb);
    std::fflush(stdout);
    FreeLocks();
    ImpostaInterfacciaMessaggi(nullptr);
    return 0;
}
