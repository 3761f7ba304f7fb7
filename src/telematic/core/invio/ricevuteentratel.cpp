#include "telematic/core/invio/ricevuteentratel.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/datetesto.h"
#include "print/core/batchform.h"
#include "print/core/riempimentopdf.h"
#include "telematic/core/controlli/desktoptelematico.h"
#include "telematic/core/invio/suiteinvio.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/registro/registrotelematici.h"

#include <QDateTime>
#include <QFileInfo>

#include <optional>

namespace {

QString tabellaFrontespizio()
{
    return GetNomeTabellaRes(PrgConf.SelDich.IdRes);
}

QString tabellaCache()
{
    return GetNomeTabellaRes(IdResRicevuteElaborate);
}

QString testo(TDataSet *q, const char *campo)
{
    const QVariant v = q->Valore(QLatin1String(campo));
    return v.isNull() ? QString() : v.toString();
}

// The register row of the supply file named in the receipt: its name with the extension ".tel",
// letter case ignored. Raises when the register cannot be read or written.
void scriviRegistroRicevute(const QString &NomeFile, const QString &Protocollo, const QString &DataInvio,
                            const QString &DataRicevuta, const QString &Esito)
{
    const QString tabella = GetNomeTabellaRes(IdResRegistroTelematici);
    const QString nome = QFileInfo(NomeFile.trimmed()).completeBaseName() + QStringLiteral(".tel");
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1, key2, nomefile from ") + tabella);
    if (!q)
        throw EEccezione(QStringLiteral("Lettura del registro non riuscita"));
    std::optional<std::pair<QString, QVariant>> riga;
    for (q->First(); !q->Eof() && !riga; q->Next())
        if (testo(q, "nomefile").trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            riga = std::make_pair(testo(q, "key1"), q->Valore(QStringLiteral("key2")));
    ChiudiQuery(q);
    if (!riga)
        return;
    if (!EseguiSQLValori(QStringLiteral("update %1 set dtinvio = ?, dtricevuta = ?, protocollo = ?, stato = ? "
                                        "where key1 = ? and key2 = ?")
                             .arg(tabella),
                         {DataInvio, DataRicevuta, Protocollo, Esito.toUpper(), riga->first, riga->second}))
        throw EEccezione(QStringLiteral("Aggiornamento del registro non riuscito"));
}

// key99 of the cover page whose key1 is the tax code; false when there is none.
bool scriviFrontespizio(const QString &CodiceFiscale, const QString &Etichetta)
{
    const QString tabella = tabellaFrontespizio();
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1 from %1 where key1 = ?").arg(tabella), {CodiceFiscale});
    if (!q)
        throw EEccezione(QStringLiteral("Lettura del frontespizio non riuscita"));
    const bool trovato = !q->IsEmpty();
    ChiudiQuery(q);
    if (trovato && !EseguiSQLValori(QStringLiteral("update %1 set key99 = ? where key1 = ?").arg(tabella), {Etichetta, CodiceFiscale}))
        throw EEccezione(QStringLiteral("Scrittura del protocollo non riuscita"));
    return trovato;
}

void scriviCacheNomeFile(const QString &Percorso)
{
    const QString adesso = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    if (!EseguiSQLValori(QStringLiteral("insert into %1 (key1, key2) values (?, ?)").arg(tabellaCache()),
                         {QFileInfo(Percorso).fileName(), QStringLiteral("Elaborato il: ") + adesso}))
        throw EEccezione(QStringLiteral("Registrazione della ricevuta non riuscita"));
}

void mostraRiepilogo(const TContatoriRicevute &c)
{
    ViewMessaggio({QStringLiteral("Elaborazione terminata"), QString(), QStringLiteral("N. ricevute: %1").arg(c.Importate), QString(),
                   QStringLiteral("N. anagrafiche trovate: %1").arg(c.Trovate),
                   QStringLiteral("N. anagrafiche perse: %1").arg(c.Perse)},
                  QString(), tmInformazione);
}

// "Nome Cognome" of a registry card; empty when the card is missing.
std::optional<QString> nominativo(const QString &CodiceFiscale)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select cogn_rag_s, nome from %1 where key1 = ?").arg(GetNomeTabellaRes(0)),
                                     {CodiceFiscale});
    std::optional<QString> r;
    if (q && !q->IsEmpty()) {
        q->First();
        r = (testo(q, "cogn_rag_s").trimmed() + QLatin1Char(' ') + testo(q, "nome").trimmed()).trimmed();
    }
    ChiudiQuery(q);
    return r;
}

} // namespace

QString EtichettaProtocolloRicevuta(const TTestataRicevuta &Testata, const TDichiarazioneRicevuta &Dichiarazione)
{
    return Dichiarazione.Protocollo + QStringLiteral(" - ") + Dichiarazione.ProgressivoInvio + QStringLiteral(" ") +
           QStringLiteral(" DEL: ") + AAAAMMGGToData(Testata.DataInvio) + QLatin1Char('-') + OraRicevutaTesto(Testata.OraInvio);
}

bool EsisteNellaCacheRicevute(const QString &Percorso)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1 from %1 where key1 = ?").arg(tabellaCache()),
                                     {QFileInfo(Percorso).fileName()});
    if (!q)
        throw EEccezione(QStringLiteral("Lettura delle ricevute elaborate non riuscita"));
    const bool esiste = !q->IsEmpty();
    ChiudiQuery(q);
    return esiste;
}

bool TImportazioneRicevute::ImportaCartella(const QString &Cartella)
{
    QStringList file;
    // The names keep their letter case: folders and files here are case-sensitive.
    ScandisciCartella(Cartella + QStringLiteral("*"), true, [&file](const QString &c, const QFileInfo &voce) {
        if (voce.isFile() && voce.fileName().toLower().contains(QLatin1String(".rel")))
            file << c + voce.fileName();
    });
    file.sort();
    TAvanzamentoLettura avanzamento(QStringLiteral("Elabora ricevute entratel"));
    qint64 fatti = 0;
    for (const QString &f : std::as_const(file)) {
        if (!avanzamento.Continua(fatti++, file.size()))
            return false;
        try {
            ScansioneRicevuta(f);
        } catch (...) {
            ViewEccezione(QStringLiteral("ImportaRicevute"),
                          {QStringLiteral("Ricevuta: ") + f,
                           QStringLiteral("Le ricevute già importate restano importate; le altre non sono state lette.")});
            return false;
        }
    }
    return true;
}

bool TImportazioneRicevute::ScansioneRicevuta(const QString &Percorso)
{
    RigaRicevuta = Percorso;
    QString dataOra, esito;
    LeggiEsitoRicevuta(Percorso, dataOra, esito);
    if (esito != QLatin1String("ACCOLTO"))
        return false;
    if (LeggiCodiceFornituraRicevuta(Percorso) != PrgConf.AppInfo.SiglaTel)
        return false;
    const QString anno = LeggiAnnoRicevuta(Percorso);
    if (anno != QLatin1String("2025") && anno != QLatin1String("2024"))
        return false;
    if (EsisteNellaCacheRicevute(Percorso))
        return false;
    return ImportaFileRicevuta(Percorso);
}

bool TImportazioneRicevute::ImportaFileRicevuta(const QString &Percorso)
{
    const TTestataRicevuta testata = LeggiTestataRicevuta(Percorso);
    const QList<TDichiarazioneRicevuta> dichiarazioni = LeggiDichiarazioniRicevuta(Percorso);
    TContatoriRicevute conteggio;
    {
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            throw EEccezione(QStringLiteral("Impossibile iniziare la transazione"));
        scriviRegistroRicevute(testata.NomeFile, testata.Protocollo, AAAAMMGGToData(testata.DataInvio),
                               AAAAMMGGToData(testata.DataRicevuta), QStringLiteral("File accolto"));
        for (const TDichiarazioneRicevuta &d : dichiarazioni) {
            if (d.Esito == QLatin1String("Q"))  // rejected by the Agency
                continue;
            RigaCodiceFiscale = d.CodiceFiscale;
            if (scriviFrontespizio(d.CodiceFiscale, EtichettaProtocolloRicevuta(testata, d)))
                ++conteggio.Trovate;
            else
                ++conteggio.Perse;
        }
        scriviCacheNomeFile(Percorso);
        if (!livello.Consolida())
            throw EEccezione(QStringLiteral("Conferma della transazione non riuscita"));
    }
    ++Contatori.Importate;
    Contatori.Trovate += conteggio.Trovate;
    Contatori.Perse += conteggio.Perse;
    return true;
}

QString CartellaRicevuteSuite()
{
    TSuiteInvio *s = SuiteInvio();
    return s ? s->Cartella() + QStringLiteral("archivi/dlvarc-1/2025/") : QString();
}

bool ImportaRicevuteDaCartella(const QString &Cartella, bool Riepilogo)
{
    TImportazioneRicevute run;
    const bool fatto = Cartella.isEmpty() || run.ImportaCartella(Cartella);
    if (Riepilogo)
        mostraRiepilogo(run.Contatori);
    return fatto;
}

void ElaboraRicevuteEntratel()
{
    const int scelta = ViewQueryMessaggio(QStringLiteral("Vuoi importare le ricevute da DeskTop Telematico o da Velmora Suite?"),
                                          QString(), tmAttenzione, {tbSi, tbNo, tbAnnulla}, tbAnnulla,
                                          {QStringLiteral("DeskTop Telematico"), QStringLiteral("Velmora Suite"),
                                           CaptionBottone(tbAnnulla)});
    QString cartella;
    if (scelta == mrYes) {
        QString utente, cartellaUtente;
        if (GetPathDaDesktopTelematico(utente, cartellaUtente))
            cartella = cartellaUtente + QStringLiteral("entratel/documenti/ricevute/");
    } else if (scelta == mrNo) {
        cartella = CartellaRicevuteSuite();
        if (cartella.isEmpty())
            ViewMessaggio({QStringLiteral("Velmora Suite non trovato o non installato correttamente.")}, QString(),
                          tmInformazione);
    }
    ImportaRicevuteDaCartella(cartella, true);
}

bool FirmaDichiarazione(const QString &CodiceFiscale)
{
    const QString tabella = tabellaFrontespizio();
    try {
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1, key5 from %1 where key1 = ?").arg(tabella), {CodiceFiscale});
        if (!q)
            throw EEccezione(QStringLiteral("Lettura del frontespizio non riuscita"));
        const bool trovato = !q->IsEmpty();
        QString dataImpegno;
        if (trovato) {
            q->First();
            dataImpegno = testo(q, "key5").trimmed();
        }
        ChiudiQuery(q);
        if (!trovato)
            return false;
        const bool ok = dataImpegno.isEmpty()
                            ? EseguiSQLValori(QStringLiteral("update %1 set key16 = ? where key1 = ?").arg(tabella),
                                              {QStringLiteral("X"), CodiceFiscale})
                            : EseguiSQLValori(QStringLiteral("update %1 set key16 = ?, key17 = ? where key1 = ?").arg(tabella),
                                              {QStringLiteral("X"), QStringLiteral("X"), CodiceFiscale});
        if (!ok)
            throw EEccezione(QStringLiteral("Scrittura del frontespizio non riuscita"));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("firma"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        return false;
    }
}

void FirmaAutomatica()
{
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Con questa funzione viene barrato automaticamente"),
                                    QStringLiteral("il flag della FIRMA della dichiarazione, inoltre"),
                                    QStringLiteral("se il campo DATA IMPEGNO risulta compilato viene"),
                                    QStringLiteral("barrato il flag della FIRMA dell'intermediario"),
                                    QStringLiteral("Vuoi continuare....?")},
                                   QStringLiteral("Firma automatica"), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes)
        return;
    ExecuteBatchForm(
        [](const TPrgConfCurrDich &Dichiarazione, bool, bool) {
            FirmaDichiarazione(Dichiarazione.CodFiscEsteso);
            return 0;
        },
        true, {},
                     tabellaFrontespizio(), QStringLiteral("key1"), false, QStringLiteral("Selezione"), QString(), false, false,
                     true);
}

bool LetteraImpegno(const QString &CodiceFiscale, bool Archivia)
{
    try {
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key4, key5, key6 from %1 where key1 = ?").arg(tabellaFrontespizio()),
                                         {CodiceFiscale});
        if (!q)
            throw EEccezione(QStringLiteral("Lettura del frontespizio non riuscita"));
        QString intermediario, data, soggetto;
        const bool trovato = !q->IsEmpty();
        if (trovato) {
            q->First();
            intermediario = testo(q, "key4").trimmed();
            data = testo(q, "key5").trimmed();
            soggetto = testo(q, "key6").trimmed();
        }
        ChiudiQuery(q);
        if (!trovato || intermediario.isEmpty())
            return false;
        const QString reale = CodiceFiscale.section(u'_', 0, 0);
        QString nomeFile;
        FastInizializzaPdf(CodiceFiscale, PrgConf.AppInfo.Sigla, reale, QStringLiteral("Impegno"), false, Archivia ? 1 : 0,
                           nomeFile);
        fastInitpagepdf(QStringLiteral("2025-letteraimpegno-red.pdf"), QString(), 1, true);
        // Centred in the height of its box; a name wider than its box is shrunk into it.
        const auto scrivi = [](const QString &campo, const QString &valore, bool) {
            FastScrivodatopdf(campo, valore, false, 0, 10, true, 1);
        };
        scrivi(QStringLiteral("1"), PrgConf.AppInfo.Titolo, true);
        scrivi(QStringLiteral("2"), QStringLiteral("2025"), true);
        scrivi(QStringLiteral("4"), intermediario, false);
        if (const auto nome = nominativo(intermediario))
            scrivi(QStringLiteral("3"), *nome, false);
        else
            ViewMessaggio({QStringLiteral("I dati dell'intermediario non sono presenti in Anagrafica Unica")}, QString(), tmErrore);
        if (soggetto == QLatin1String("C") || soggetto == QLatin1String("1"))
            scrivi(QStringLiteral("5"), QStringLiteral("X"), true);
        if (soggetto == QLatin1String("A") || soggetto == QLatin1String("2"))
            scrivi(QStringLiteral("6"), QStringLiteral("X"), true);
        if (const auto nome = nominativo(reale))
            scrivi(QStringLiteral("7"), *nome, false);
        else
            ViewMessaggio({QStringLiteral("I dati del dichiarante non sono presenti in Anagrafica Unica")}, QString(), tmErrore);
        scrivi(QStringLiteral("8"), reale, false);
        scrivi(QStringLiteral("9"), data, true);
        FastDonePagePdf(nomeFile, 1, false);
        FastGeneraMostraPdf(nomeFile, GetRigaDocuWare(reale));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("LetteraImpegno"), {QStringLiteral("Codice fiscale: ") + CodiceFiscale});
        return false;
    }
}

void StampaLettereImpegno()
{
    InizioPdfTotale();
    const bool ok = ExecuteBatchForm([](const TPrgConfCurrDich &Dichiarazione, bool Archivia, bool) {
        LetteraImpegno(Dichiarazione.CodFiscEsteso, Archivia);
        return 0;
    },
                                     true, {}, tabellaFrontespizio(), QStringLiteral("key1"), false, QStringLiteral("Selezione"),
                                     QStringLiteral("&Archivia"), false, false, true);
    DonePdfTotale(ok);
}
