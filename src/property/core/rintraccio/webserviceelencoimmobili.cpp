/*
 * Asks a web service for the properties of a tax code and stores the cadastral document it
 * returns. rintraccio::AggiornaElencoImmobili drives the run: it settles the code and the
 * settings, checks connection and version, compares the searches used with those bought, asks the
 * user to go ahead, then searches, stores and counts. The search and the count each fetch a time
 * stamp first and send a digest built over it. Their replies pass through files in the temporary
 * folder, which scope guards delete. A failing step returns false and ends the run; exceptions
 * become a message at the method that caught them.
 */
#include "property/core/rintraccio/webserviceelencoimmobili.h"
#include "foundation/core/file/scritturafile.h"

#include "database/core/sistema/tabellesistema.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/sistema/utilita.h"
#include "foundation/core/valori/codicefiscale.h"
#include "property/core/rintraccio/elencoimmobili.h"
#include "property/core/servizi/impostazioniservizi.h"
#include "foundation/core/valori/testi.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace {

// The number in a text, or -1 when it is empty or not a whole number. The callers treat 0 as
// success, so a missing code must not read as 0: "0" gives 0, " 12 " gives 12, "" gives -1.
int intero(const QString &Testo)
{
    bool ok = false;
    const int n = Testo.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// Writes the text as UTF-8, the encoding in which AggiornaElencoImmobili later decodes the file;
// the reason of a failed write is dropped and false is returned.
bool scriviTesto(const QString &NomeFile, const QString &Testo)
{
    QString errore;
    return ScriviFileIntero(NomeFile, Testo.toUtf8(), errore);
}

// The document written to the file and read back; its element, null when it has no children. An
// outside document is checked for depth and size first (a tree built on deep markup overflows the
// stack), and refused with a message.
QDomElement caricaRisposta(const QString &NomeFile, const QString &Testo, QDomDocument &Doc, const QString &Funzione)
{
    QString errore;
    // The check comes before the write and the parse, so a refused document leaves nothing on disk
    // and no tree is built from it.
    if (!VerificaXmlEsterno(Testo, errore)) {
        ViewMessaggio({QStringLiteral("La risposta del servizio di rintraccio immobili non è utilizzabile."), QString(),
                       QStringLiteral("Dettaglio tecnico: ") + Funzione + QStringLiteral(": ") + errore},
                      QString(), tmErrore);
        return {};
    }
    if (!scriviTesto(NomeFile, Testo))
        return {};
    QFile f(NomeFile);
    // The tree is built from the file and not from Testo, so what the caller finds on disk is what
    // was parsed here. A failed write, open or parse gives a null element without a message,
    // unlike the refusal above.
    if (!f.open(QIODevice::ReadOnly) || !Doc.setContent(&f))
        return {};
    const QDomElement r = Doc.documentElement();
    // A root without children carries no result, so it comes back as null and callers need one
    // isNull test for every failure.
    return r.hasChildNodes() ? r : QDomElement();
}

// Removes a file of the temporary folder when the scope ends (replies hold personal data).
class TRimuoviFile {
public:
    // Takes over the duty to delete the file, which need not exist yet; an empty name means there
    // is nothing to delete.
    explicit TRimuoviFile(QString NomeFile) : m_nome(std::move(NomeFile)) {}
    ~TRimuoviFile()
    {
        if (!m_nome.isEmpty())
            QFile::remove(m_nome);
    }
    // Gives up the deletion by clearing the name that the destructor tests; the file then belongs
    // to the caller.
    void Mantieni() { m_nome.clear(); }

private:
    QString m_nome;
};

void errore(const QStringList &Righe)
{
    ViewMessaggio(Righe, QString(), tmErrore);
}

// A service code with the text shown for it; Testo points to a string literal and is not owned.
struct TCodice {
    int Codice;
    const char *Testo;
};
// Searched from top to bottom by GetMsgCodiceErrore, so the entries need no numeric order, but of
// two entries with the same code the first would win.
const TCodice CodiciErrore[] = {
    {0, "Ok"},
    {1000, "errore generico"},
    {1050, "Server in manutenzione"},
    {1051, "Fuori orario consentito"},
    {1100, "Timeout"},
    {1300, "parametri incompleti o errati"},
    {2000, "accesso non autorizzato"},
    {2300, "utente non registrato"},
    {2600, "utente non profilato"},
    {2900, "password errata"},
    {2100, "Software non autorizzato ad utilizzare il WebService"},
    {3000, "tipo richiesta errato"},
    {3300, "tipo richiesta non gestito"},
    {3600, "dati richiesta non sufficienti"},
    {3900, "salvataggio richiesta non riuscito"},
    {5000, "visura catastale in attesa di evasione (riprovare successivamente)"},
    {5300, "visura catastale sospesa"},
    {5600, "visura catastale non evadibile"},
    {4900, "risultato ricerca nullo"},
    {6000, "file della visura catastale non disponibili (riprovare successivamente)"},
    {4000, "conto prepagato non attivato"},
    {4300, "conto prepagato non abilitato"},
    {4600, "conto prepagato con credito non sufficiente per effettuare la richiesta"},
    {4700, "Importo non addebitato sul conto prepagato"},
    {7000, "Id richiesta non valido"},
    {7100, "Richiesta inesistente"},
    {7200, "Richiesta inoltrata"},
    {7300, "Richiesta da scaricare"},
    {7400, "Richiesta differita"},
    {7500, "Richiesta annullata"},
    {7600, "Richiesta non reinviabile"},
    {7700, "Richiesta non valida. Natura giuridica non valida."},
    {8000, "Utente non abilitato al servizio"},
    {8100, "Invio busta non consentito"},
    {12000, "Generico"},
    {12005, "Codice fiscale errato"},
};

} // namespace

TWebServiceElencoImmobili::TWebServiceElencoImmobili(TWaitForm *WaitForm) : FWaitForm(WaitForm)
{
    QHash<QString, QString> v;
    // The outcome is kept because a constructor cannot return it: the methods that call the
    // service test m_configurato first and give up quietly when the address or the namespace is
    // not available.
    m_configurato = LeggiImpostazioniServizio(QStringLiteral("Rintraccio immobili"),
                                              {impostazioni::RintraccioIndirizzo, impostazioni::RintraccioNamespace}, v);
    m_client.Indirizzo = v.value(impostazioni::RintraccioIndirizzo);
    m_client.Namespace = v.value(impostazioni::RintraccioNamespace);
    m_client.SeparatoreAzione = QStringLiteral("/");
    // Any setting other than exactly "1.1", an empty one included, selects SOAP 1.2.
    m_client.Versione = ImpostazioneServizio(impostazioni::RintraccioVersioneSoap) == QLatin1String("1.1") ? TVersioneSoap::Soap11
                                                                                                           : TVersioneSoap::Soap12;
    // 120000 ms are the 2 minutes announced to the user while the search runs.
    m_client.AttesaMs = 120000;
    // Progress is hooked up only when there is a wait window. The lambda keeps this, so the object
    // must stay where it is, and the window must stay open, as long as calls are made.
    if (FWaitForm)
        m_client.Ricevuti = [this](qint64 f, qint64 t) {
            FWaitForm->ImpostaRiga(7, QStringLiteral("Ricevuti: ") + QString::number(f) + QStringLiteral(" di ") +
                                          QString::number(t) + QStringLiteral(" byte"));
        };
}

QString TWebServiceElencoImmobili::GetAuthentication(const QString &Key, const QString &TimeStamp, const QString &CodPrg,
                                                     const QString &CodCliente, const QString &CodFisc)
{
    // MD5 over the UTF-8 bytes of the five parts joined without a separator, as 32 lowercase hex
    // digits. The order of the parts matters, and the time stamp, program and customer code must
    // be the same values that the request sends beside the digest.
    return QString::fromLatin1(
        QCryptographicHash::hash((Key + TimeStamp + CodPrg + CodCliente + CodFisc).toUtf8(), QCryptographicHash::Md5).toHex());
}

QString TWebServiceElencoImmobili::GetMsgCodiceErrore(const QString &CodiceErrore)
{
    // A text that is not a number becomes -1, which no entry has, so it is returned as it came,
    // like an unknown code: "4900" gives "risultato ricerca nullo", "9999" gives "9999".
    const int n = intero(CodiceErrore);
    for (const auto &c : CodiciErrore)
        if (c.Codice == n)
            return QString::fromUtf8(c.Testo);
    return CodiceErrore;
}

QString TWebServiceElencoImmobili::CodicePrograma()
{
    // The program's identifier as decimal text, used both in the digest and as the "software"
    // parameter.
    return QString::number(PrgConf.AppInfo.IdApplicazioneCaf);
}

QString TWebServiceElencoImmobili::RichiestaRintraccio(const QString &CodFisc)
{
    // Builds the inner request that travels as the "xml" parameter of the search. The writer
    // escapes the tax code, and Riferimento is written even though it is empty.
    QString r;
    QXmlStreamWriter w(&r);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("XmlRintraccioImmobili"));
    w.writeTextElement(QStringLiteral("CodiceFiscale"), CodFisc);
    w.writeTextElement(QStringLiteral("Riferimento"), QString());
    w.writeTextElement(QStringLiteral("Tipo"), QStringLiteral("RintraccioImmobiliConElenco"));
    w.writeEndElement();
    w.writeEndDocument();
    return r;
}

QString TWebServiceElencoImmobili::chiave(const QString &Nome) const
{
    return ImpostazioneServizio(Nome);
}

bool TWebServiceElencoImmobili::CheckConnection()
{
    if (!m_configurato)
        return false;
    try {
        // Case and surrounding blanks of the answer are ignored; any answer other than "true"
        // gives false without a message, while an exception is reported.
        return m_client.Chiama(QStringLiteral("checkConnection"), {}).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("CheckConnection"),
                      {QStringLiteral("Connessione assente"), QStringLiteral("Errore durante la connessione al WebService.")});
        return false;
    }
}

bool TWebServiceElencoImmobili::CheckVersion(const QString &Version)
{
    if (!m_configurato)
        return false;
    try {
        // The service decides whether the version is accepted; a plain refusal returns false
        // silently, and the message below appears only on an exception.
        return m_client.Chiama(QStringLiteral("checkVersion"), {{QStringLiteral("clientVersion"), Version}})
                   .trimmed()
                   .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("CheckVersion"),
                      {QStringLiteral("Versione errata"), QStringLiteral("Errore: si dispone di una versione non aggiornata."),
                       QStringLiteral("Controllare se disponibile un nuovo aggiornamento del software."),
                       QStringLiteral("Version: ") + Version});
        return false;
    }
}

QString TWebServiceElencoImmobili::GetTimeStamp()
{
    // An empty result stands for every failure here, so the search and the count must stop on it
    // before they build a digest.
    if (!m_configurato)
        return {};
    try {
        return m_client.Chiama(QStringLiteral("getTimeStamp"), {}).trimmed();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetTimeStamp"), QStringLiteral("Errore durante l'ottenimento del time-stamp."));
        return {};
    }
}

bool TWebServiceElencoImmobili::RintraccioImmobiliTrevano(const QString &CodCliente, const QString &CodFisc,
                                                          const QString &NomeFileXml, bool Telvio)
{
    if (!m_configurato)
        return false;
    // only a document that was stored whole stays for the caller
    TRimuoviFile rimuovi(NomeFileXml);
    try {
        // A file left by an earlier search of the same code must not be taken for this one's
        // result.
        QFile::remove(NomeFileXml);
        // Telvio switches three things that belong together: the key of the digest, the operation
        // called and the name of the parameter that carries the customer code.
        const QString nomeChiave = Telvio ? impostazioni::RintraccioChiaveClienteCodice : impostazioni::RintraccioChiaveRicerca;
        QHash<QString, QString> k;
        // The key is read at each search and not in the constructor, so the connection and version
        // checks work without it.
        if (!LeggiImpostazioniServizio(QStringLiteral("Rintraccio immobili"), {nomeChiave}, k))
            return false;
        const QString codPrg = CodicePrograma(), ts = GetTimeStamp();
        if (ts.isEmpty())
            return false;
        const QString auth = GetAuthentication(k.value(nomeChiave), ts, codPrg, CodCliente, CodFisc);
        const QString operazione = Telvio ? QStringLiteral("RintraccioImmobili") : QStringLiteral("RintraccioImmobiliTrevano");
        // CodCliente goes into the parameter named "CodiceFiscale" when Telvio is false; the tax
        // code being searched travels in the "xml" document and in the digest.
        const QString risposta = m_client.Chiama(operazione, {{QStringLiteral("auth"), auth},
                                                              {QStringLiteral("timeStamp"), ts},
                                                              {QStringLiteral("software"), codPrg},
                                                              {Telvio ? QStringLiteral("CodiceCliente") : QStringLiteral("CodiceFiscale"), CodCliente},
                                                              {QStringLiteral("xml"), RichiestaRintraccio(CodFisc)}});
        // Clears the row in which the reception callback wrote the byte count.
        if (FWaitForm)
            FWaitForm->ImpostaRiga(7, QString());
        if (risposta.isEmpty())
            return false;
        QDomDocument doc;
        QDomElement radice = caricaRisposta(NomeFileXml, risposta, doc, QStringLiteral("RintraccioImmobili"));
        if (radice.isNull())
            return false;
        // First of two outcomes to test: this one belongs to the service's envelope, the one under
        // ESITO to the cadastral document inside it. A missing Result/Code gives an empty text,
        // hence -1, and is treated as an error.
        const QString codice = ElementoDaPercorso(radice, QStringLiteral("Result/Code")).text();
        if (intero(codice) != 0) {
            errore({QStringLiteral("Funzione: RintraccioImmobili"), QString(),
                    QStringLiteral("Codice errore: ") + TestoEsternoPerMessaggio(GetMsgCodiceErrore(codice)), QString(),
                    QStringLiteral("Messaggio: ") + TestoEsternoPerMessaggio(ElementoDaPercorso(radice, QStringLiteral("Result/Message")).text(), 500)});
            return false;
        }
        const QDomElement ribes = ElementoDaPercorso(radice, QStringLiteral("Dati/XmlRibes"));
        if (ribes.isNull()) {
            errore({QStringLiteral("Funzione: RintraccioImmobili"), QStringLiteral("Percorso non trovato: Dati/XmlRibes")});
            return false;
        }
        // The cadastral document travels as the element's text (or as its markup).
        QString documento = ribes.text();
        // With child markup, text() would return the contents without their tags, so the first
        // child element is serialized instead; indent -1 adds no white space.
        if (ribes.firstChildElement().isElement()) {
            QTextStream s(&documento);
            documento.clear();
            ribes.firstChildElement().save(s, -1);
        }
        // The envelope gives way to the inner document under the same file name, because the
        // caller expects the cadastral document alone there.
        QFile::remove(NomeFileXml);
        QDomDocument catasto;
        // The inner document is outside data too and goes through the same depth and size check as
        // the envelope.
        radice = caricaRisposta(NomeFileXml, documento, catasto, QStringLiteral("RintraccioImmobili (XmlRibes)"));
        if (radice.isNull())
            return false;
        // The path starts below the root, so WSRBS is a child of the document element and not the
        // root itself.
        const QDomElement esito = ElementoDaPercorso(radice, QStringLiteral("WSRBS/TRANSAZIONE/ESITO"));
        if (esito.isNull()) {
            errore({QStringLiteral("Funzione: RintraccioImmobili"), QStringLiteral("Percorso non trovato: WSRBS/TRANSAZIONE/ESITO")});
            return false;
        }
        // Only a code that is present and reads as 0 is a success; an absent or unreadable one
        // falls through to the message below.
        if (intero(esito.attribute(QStringLiteral("codice"))) == 0 && esito.hasAttribute(QStringLiteral("codice"))) {
            // The one path that keeps the file: every other return, and an exception too, lets the
            // guard delete it.
            rimuovi.Mantieni();
            return true;
        }
        errore({QStringLiteral("Funzione: RintraccioImmobili"), QString(),
                QStringLiteral("Codice errore: ") + TestoEsternoPerMessaggio(esito.attribute(QStringLiteral("codice"))), QString(),
                QStringLiteral("Messaggio: ") + TestoEsternoPerMessaggio(esito.text(), 500)});
        return false;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RintraccioImmobili"), QStringLiteral("Codice fiscale: ") + CodFisc);
        return false;
    }
}

bool TWebServiceElencoImmobili::ConteggioRintraccioImmobiliTrevano(const QString &CodCliente, int &CountRintraccio)
{
    // Set before any test, so that an early return does not leave the caller's old count in place.
    CountRintraccio = 0;
    if (!m_configurato)
        return false;
    try {
        // The "cri_" prefix keeps this reply apart from the "ri_" file of the search, which uses
        // the tax code in its name.
        const QString file = PrgConf.Dirs.Temp + QStringLiteral("cri_") + CodCliente + QStringLiteral(".xml");
        QFile::remove(file);
        const TRimuoviFile rimuovi(file);
        QHash<QString, QString> k;
        if (!LeggiImpostazioniServizio(QStringLiteral("Rintraccio immobili"), {impostazioni::RintraccioChiaveConteggio}, k))
            return false;
        const QString codPrg = CodicePrograma(), ts = GetTimeStamp();
        if (ts.isEmpty())
            return false;
        // The count concerns the customer and no single tax code, so the last part of the digest
        // is empty.
        const QString auth = GetAuthentication(k.value(impostazioni::RintraccioChiaveConteggio), ts, codPrg, CodCliente, QString());
        const QString risposta = m_client.Chiama(QStringLiteral("ConteggioRintraccioImmobiliTrevano"),
                                                 {{QStringLiteral("auth"), auth},
                                                  {QStringLiteral("timeStamp"), ts},
                                                  {QStringLiteral("software"), codPrg},
                                                  {QStringLiteral("CodiceFiscale"), CodCliente}});
        if (risposta.isEmpty())
            return false;
        QDomDocument doc;
        const QDomElement radice = caricaRisposta(file, risposta, doc, QStringLiteral("ConteggioRintraccioImmobili"));
        if (radice.isNull())
            return false;
        const QString codice = ElementoDaPercorso(radice, QStringLiteral("Result/Code")).text();
        if (intero(codice) != 0) {
            errore({QStringLiteral("Funzione: ConteggioRintraccioImmobili"), QString(), QStringLiteral("Codice errore: ") + TestoEsternoPerMessaggio(codice),
                    QString(), QStringLiteral("Messaggio: ") + TestoEsternoPerMessaggio(ElementoDaPercorso(radice, QStringLiteral("Result/Message")).text(), 500)});
            return false;
        }
        const QString conteggio = ElementoDaPercorso(radice, QStringLiteral("Dati/Conteggio")).text();
        // An unreadable count arrives as -1 and is turned into a failure; CountRintraccio then
        // holds -1 and must not be used. A count of 0 is valid and means that no search has been
        // used.
        CountRintraccio = intero(conteggio);
        if (CountRintraccio == -1) {
            errore({QStringLiteral("Funzione: ConteggioRintraccioImmobili"), QString(), QStringLiteral("Count: ") + TestoEsternoPerMessaggio(conteggio)});
            return false;
        }
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ConteggioRintraccioImmobili"), QStringLiteral("Cliente: ") + CodCliente);
        return false;
    }
}

// Reads from the credit list how many searches the customer has bought. The return value tells
// whether the list could be read, Trovato whether the customer is in it: a customer not listed
// gives true with Trovato false, which leads to the activation notice and not to an error.
bool GetConteggioCodiceCliente(const QString &CodiceCliente, int &NumeroAcquistati, bool &Trovato)
{
    NumeroAcquistati = 0;
    Trovato = false;
    try {
        // Without an identity no entry is the customer's.
        if (CodiceCliente.trimmed().isEmpty())
            return false;
        QHash<QString, QString> v;
        if (!LeggiImpostazioniServizio(QStringLiteral("Rintraccio immobili"), {impostazioni::RintraccioIndirizzoCrediti}, v))
            return false;
        QString testo;
        HTTPReadString(URLConSchema(v.value(impostazioni::RintraccioIndirizzoCrediti)), 120000, testo, true);
        QDomDocument doc;
        // The detail shown when the text is empty, since the test below then stops before
        // VerificaXmlEsterno can supply its own.
        QString errore = QStringLiteral("elenco vuoto");
        if (testo.isEmpty() || !VerificaXmlEsterno(testo, errore) || !doc.setContent(testo) || doc.documentElement().isNull()) {
            ViewMessaggio({QStringLiteral("L'elenco dei crediti del servizio di rintraccio immobili non è leggibile."), QString(),
                           QStringLiteral("Dettaglio tecnico: ") + errore},
                          QString(), tmErrore);
            return false;
        }
        for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QString piva = e.firstChildElement(QStringLiteral("piva")).text().trimmed();
            // Entries without a piva are passed over; the others are compared without regard to
            // case or surrounding blanks. The first match ends the search, so later entries of the
            // same customer are not added up.
            if (piva.isEmpty() || piva.compare(CodiceCliente.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            // A missing or unreadable number gives -1, which MostraServizioRintraccioImmobili
            // handles like 0, as no credit.
            NumeroAcquistati = intero(e.firstChildElement(QStringLiteral("numero")).text());
            Trovato = true;
            break;
        }
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetConteggioCodiceCliente"), QStringLiteral("Cliente: ") + CodiceCliente);
        return false;
    }
}

bool MostraServizioRintraccioImmobili(int Usati, int Acquistati, bool Trovato)
{
    // The rows are replaced by index below (5 to 8), so a row added or removed here shifts those
    // places. Rows 5 and 6 are left empty for the state of the credit.
    QStringList righe = {QStringLiteral("Servizio di rintraccio immobili"), QString(),
                         QStringLiteral("Propone i dati catastali relativi agli immobili"),
                         QStringLiteral("presenti su tutto il territorio nazionale e l'importazione degli stessi."), QString(),
                         QString(), QString(), QStringLiteral("Tempi di evasione: immediata"), QString(),
                         QStringLiteral("Il servizio è attivo dal Lunedì al Sabato.")};
    // The contact needs row 6 directly under the invitation, so row 7 becomes the blank and the
    // delivery time moves down to row 8.
    if (!Trovato) {
        righe[5] = QStringLiteral("Per attivare il servizio di rintraccio immobili,");
        righe[6] = ImpostazioneServizio(impostazioni::RintraccioContatto);
        righe[7].clear();
        righe[8] = QStringLiteral("Tempi di evasione: immediata");
        ViewMessaggio(righe, QString(), tmInformazione);
        return false;
    }
    if (Acquistati <= 0) {
        righe[5] = QStringLiteral("Credito non disponibile");
        ViewMessaggio(righe, QString(), tmInformazione);
        return false;
    }
    // With 10 bought and 7 used the credit is 3 and the user is asked; with 5 and 5 it is 0, which
    // is shown without the choice to proceed. More used than bought gives a negative credit,
    // refused in the same way.
    const int credito = Acquistati - Usati;
    righe[5] = QStringLiteral("Credito disponibile per rintraccio immobili: ") + QString::number(credito);
    if (credito <= 0) {
        ViewMessaggio(righe, QString(), tmInformazione);
        return false;
    }
    // Every answer except mrCancel counts as consent to the search.
    return ViewQueryMessaggioRighe(righe, QString(), tmInformazione, {tbOk, tbAnnulla}, tbOk,
                                   {QStringLiteral("Procedi"), QStringLiteral("Annulla")}) != mrCancel;
}

bool rintraccio::AggiornaElencoImmobili(const QString &CodiceFiscale)
{
    QString cf = GetCodFiscReale(CodiceFiscale.trimmed());
    // Declared outside the try so that the catch block can still close the window before it shows
    // its message.
    std::unique_ptr<TWaitForm> attesa;
    try {
        // Without a code from the caller the user types one; cancelling, an empty text or a code
        // that fails the check ends the run before any setting is read.
        if (cf.isEmpty()) {
            QString valore;
            if (ViewInputMessaggio(QStringLiteral("Inserire codice fiscale"), QString(), valore, TInputType::itEdit, {}, tmConferma,
                                   {tbOk, tbAnnulla}, tbOk) != mrOk)
                return false;
            cf = valore.trimmed().toUpper();
            if (cf.isEmpty() || !VerificaCodiceFiscale(cf, QString(), QString(), false))
                return false;
        }
        QHash<QString, QString> v;
        // All six settings used along the way are required at once, so an incomplete configuration
        // stops here and not halfway through the service calls.
        if (!LeggiImpostazioniServizio(QStringLiteral("Rintraccio immobili"),
                                       {impostazioni::RintraccioIndirizzo, impostazioni::RintraccioNamespace,
                                        impostazioni::RintraccioChiaveRicerca, impostazioni::RintraccioChiaveConteggio,
                                        impostazioni::RintraccioIndirizzoCrediti, impostazioni::RintraccioIdentitaCliente},
                                       v))
            return false;
        const QString cliente = v.value(impostazioni::RintraccioIdentitaCliente);
        attesa = CreateWaitForm(QStringLiteral("Rintraccio immobili per: ") + cf);
        const auto riga = [&](int r, const QString &t) {
            if (attesa)
                attesa->ImpostaRiga(r, t);
        };
        const QString fileRisposta = PrgConf.Dirs.Temp + QStringLiteral("ri_") + cf + QStringLiteral(".xml");
        // the copy with personal data leaves the workstation's temporary folder, stored or not
        const TRimuoviFile rimuovi(fileRisposta);
        // ws keeps the plain pointer to the wait window, so no service call may follow
        // FreeWaitForm below.
        TWebServiceElencoImmobili ws(attesa.get());
        riga(2, QStringLiteral("Verifica connessione"));
        if (!ws.CheckConnection())
            return false;
        riga(3, QStringLiteral("Verifica versione"));
        if (!ws.CheckVersion(QStringLiteral("1.0.0.0")))
            return false;
        riga(4, QStringLiteral("Verifica disponibilità in corso..."));
        int usati = 0, acquistati = 0;
        bool trovato = false;
        // Used searches come from the service, bought ones from the credit list; both are needed
        // before the user can be asked, and the search itself starts only after the consent.
        if (!ws.ConteggioRintraccioImmobiliTrevano(cliente, usati))
            return false;
        if (!GetConteggioCodiceCliente(cliente, acquistati, trovato))
            return false;
        if (!MostraServizioRintraccioImmobili(usati, acquistati, trovato))
            return false;
        riga(4, QStringLiteral("Rintraccio immobili in corso... (tempo massimo di attesa 2 minuti)"));
        if (!ws.RintraccioImmobiliTrevano(cliente, cf, fileRisposta))
            return false;
        riga(7, QString());
        QString quando;
        DataOraCompatta(false, quando);
        QString documento;
        {
            // The inner scope closes the file before the guard declared above deletes it; Windows
            // refuses to delete a file that is still open.
            QFile f(fileRisposta);
            if (f.open(QIODevice::ReadOnly))
                documento = QString::fromUtf8(f.readAll());
        }
        // Covers both a file that could not be opened and an empty one: the stored list is left as
        // it was.
        if (documento.isEmpty())
            return false;
        riga(5, QStringLiteral("Aggiornamento tabella elenco immobili"));
        if (!AggiornaTabellaElencoImmobili(cf, documento, quando))
            return false;
        int terreni = 0, fabbricati = 0;
        // The counts are read back from the stored document and not from the text in hand, so the
        // figures shown are those the list will offer. The result is false when that document has
        // no subject, even though it has been stored.
        const bool esito = GetCountElencoImmobili(cf, terreni, fabbricati);
        // Closed first, so that the wait window does not stay up behind the result.
        FreeWaitForm(attesa);
        ViewMessaggio({QStringLiteral("Unità immobiliari trovate:"), QStringLiteral("Terreni ") + QString::number(terreni),
                       QStringLiteral("Fabbricati ") + QString::number(fabbricati)},
                      QString(), tmInformazione);
        return esito;
    } catch (...) {
        FreeWaitForm(attesa);
        ViewEccezioneTesto(QStringLiteral("AggiornaElencoImmobili"), QStringLiteral("Codice fiscale: ") + cf);
        return false;
    }
}
