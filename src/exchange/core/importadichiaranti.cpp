#include "exchange/core/importadichiaranti.h"

#include "app/core/calcolatrice/calcolatrice.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/file/letturaesterna.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString conSeparatore(const QString &cartella)
{
    return cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

// The table a file of the dump fills; empty for a file of another year, edition or kind.
QString tabellaDelFile(const QFileInfo &File)
{
    const QString base = File.completeBaseName();
    const qsizetype chiocciola = base.indexOf(QLatin1Char('@'));
    if (chiocciola < 0)
        return {};
    const QString prefisso = PrefissoFileDichiaranti();
    if (base.left(chiocciola + 1).compare(prefisso, Qt::CaseInsensitive) != 0)
        return {};
    return base.mid(chiocciola + 1);
}

// The value bound for a column: texts never null (the columns default to an empty text), the
// other kinds null when empty.
QVariant valorePerColonna(const QVariant &v, TTipoCampo tipo)
{
    if (tipo == tcText || tipo == tcMemo)
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return {};
    return v;
}

int contaCodice(const QString &Tabella, const QString &Codice)
{
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select count(key1) from ") + Tabella + QStringLiteral(" where key1 = ?"),
                                     {Codice});
    if (!q)
        return 0;
    const int n = q->Valore(0).toInt();
    ChiudiQuery(q);
    return n;
}

} // namespace

TImportaDichiaranti::TImportaDichiaranti(const QString &Cartella) : m_cartella(conSeparatore(Cartella)) {}

void TImportaDichiaranti::ImpostaTabelleNote(const QStringList &Tabelle)
{
    QSet<QString> note;
    for (const QString &t : Tabelle)
        note.insert(t.toLower());
    m_note = note;
}

bool TImportaDichiaranti::tabellaNota(const QString &Tabella) const
{
    if (!IsIdentificatoreValido(Tabella) || Tabella.startsWith(QLatin1Char('#')))
        return false;
    if (!m_note) {
        // Every table a definition names (IdRes below 1000).
        QSet<QString> note;
        for (int idRes = 0; idRes < 1000; ++idRes) {
            const QString t = NomeTabellaDaIdRes(idRes, false);
            if (!t.isEmpty())
                note.insert(t.toLower());
        }
        m_note = note;
    }
    return m_note->contains(Tabella.toLower());
}

QList<TDichiaranteElenco> TImportaDichiaranti::CaricaDichiaranti()
{
    QList<TDichiaranteElenco> elenco;
    const QString tabella = NomeTabellaDaIdRes(PrgConf.SelDich.IdRes, false);
    const QString file = m_cartella + PrefissoFileDichiaranti() + tabella + QStringLiteral(".xml");
    try {
        if (m_cartella.isEmpty())
            return elenco;
        if (tabella.isEmpty() || !QFileInfo(file).isFile()) {
            ViewMessaggioTesto(QStringLiteral("File non trovato: ") + file, {}, tmInformazione);
            return elenco;
        }
        TRecordsetXML dati;
        TTipoRifiutato rifiutato;
        if (!LeggiRecordsetXML(file, dati, rifiutato))
            GeneraEccezione(QStringLiteral("Tipo di colonna non ammesso: ") + rifiutato.Campo);
        const auto colonna = [&](const QString &nome) {
            for (qsizetype i = 0; i < dati.Campi.size(); ++i)
                if (!nome.isEmpty() && dati.Campi[i].Nome.compare(nome, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        };
        const int key1 = colonna(QStringLiteral("key1"));
        const int cognome = colonna(PrgConf.SelDich.NomeCampoCognome);
        const int nome = colonna(PrgConf.SelDich.NomeCampoNome);
        if (key1 < 0)
            GeneraEccezione(QStringLiteral("Colonna key1 mancante nel file: ") + file);
        QSet<QString> presenti;
        const QString au = NomeTabellaDaIdRes(0, false);
        if (IsIdentificatoreValido(au)) {
            TUniQuery *q = EseguiQuery(QStringLiteral("select key1 from ") + au);
            if (q) {
                for (q->First(); !q->Eof(); q->Next())
                    presenti.insert(q->Valore(0).toString().toUpper());
                ChiudiQuery(q);
            }
        }
        for (const QVariantList &riga : dati.Righe) {
            TDichiaranteElenco d;
            d.Codice = riga.value(key1).toString();
            d.Cognome = cognome < 0 ? QString() : riga.value(cognome).toString();
            d.Nome = nome < 0 ? QString() : riga.value(nome).toString();
            d.Presente = presenti.contains(d.Codice.toUpper());
            elenco << d;
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoadDichiaranti"), QStringLiteral("Nome file xml: ") + file);
        elenco.clear();
    }
    return elenco;
}

bool TImportaDichiaranti::CaricaTabelleXml(const TProgressCallBack &Progresso)
{
    m_dati.clear();
    m_ordine.clear();
    QString corrente, tabella;
    try {
        if (Progresso)
            Progresso(QStringLiteral("Caricamento file xml in corso..."), 0, 0);
        const QFileInfoList file = QDir(m_cartella).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        QList<QPair<QFileInfo, QString>> daLeggere;
        QStringList rifiutati;
        for (const QFileInfo &f : file) {
            const QString t = tabellaDelFile(f);
            if (t.isEmpty() && !f.completeBaseName().startsWith(PrefissoFileDichiaranti(), Qt::CaseInsensitive))
                continue;
            if (!tabellaNota(t))
                rifiutati << f.fileName();
            else
                daLeggere << qMakePair(f, t);
        }
        if (!rifiutati.isEmpty()) {
            ViewMessaggio(QStringList{QStringLiteral("Importazione annullata: i seguenti file non corrispondono a una "
                                                     "tabella dell'archivio e non sono stati letti."),
                                      QString()} +
                              rifiutati,
                          {}, tmAttenzione);
            return false;
        }
        int n = 0;
        for (const auto &[f, t] : daLeggere) {
            corrente = f.absoluteFilePath();
            tabella = t;
            if (Progresso)
                Progresso(QStringLiteral("File: ") + f.fileName(), ++n, int(daLeggere.size()));
            TRecordsetXML dati;
            TTipoRifiutato rifiutato;
            if (!LeggiRecordsetXML(corrente, dati, rifiutato))
                GeneraEccezione(QStringLiteral("Tipo di colonna non ammesso: ") + rifiutato.Campo + QStringLiteral(" (") +
                                rifiutato.Tipo + QLatin1Char(')'));
            bool conKey1 = false;
            for (const TCampoDef &c : dati.Campi)
                conKey1 = conKey1 || c.Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0;
            if (!conKey1)
                GeneraEccezione(QStringLiteral("Colonna key1 mancante"));
            if (m_dati.contains(t.toLower()))
                GeneraEccezione(QStringLiteral("Tabella presente in due file"));
            m_dati.insert(t.toLower(), std::move(dati));
            m_ordine << t;
        }
        if (Progresso)
            Progresso(QString(), 0, 0);
        return true;
    } catch (...) {
        m_dati.clear();
        m_ordine.clear();
        if (Progresso)
            Progresso(QString(), 0, 0);
        ViewEccezione(QStringLiteral("CaricaTabelleXml"),
                      {QStringLiteral("Nome file xml: ") + corrente, QStringLiteral("Nome tabella: ") + tabella});
        return false;
    }
}

bool TImportaDichiaranti::inserisci(const QString &Tabella, const TRecordsetXML &Dati, const QVariantList &Riga,
                                    const QString &Key1)
{
    // The archive's columns, matched by name with the file's; the rest of the file is ignored.
    auto colonne_ = m_colonne.constFind(Tabella.toLower());
    if (colonne_ == m_colonne.constEnd())
        colonne_ = m_colonne.insert(Tabella.toLower(), GetListaCampiTabella(Tabella));
    const TListaCampiDef &destinazione = *colonne_;
    QStringList colonne, segni;
    QVariantList valori;
    for (const TCampoDef &d : destinazione) {
        if (!IsIdentificatoreValido(d.Nome))
            continue;
        if (d.Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0) {
            colonne << d.Nome;
            segni << QStringLiteral("?");
            valori << Key1;
            continue;
        }
        for (qsizetype i = 0; i < Dati.Campi.size(); ++i)
            if (Dati.Campi[i].Nome.compare(d.Nome, Qt::CaseInsensitive) == 0) {
                colonne << d.Nome;
                segni << QStringLiteral("?");
                valori << valorePerColonna(Riga.value(i), d.Tipo);
                break;
            }
    }
    return EseguiSQLValori(QStringLiteral("insert into ") + Tabella + QStringLiteral(" (") + colonne.join(QLatin1Char(',')) +
                               QStringLiteral(") values (") + segni.join(QLatin1Char(',')) + QLatin1Char(')'),
                           valori);
}

bool TImportaDichiaranti::ImportaDati(const QString &Sorgente, const QString &Tabella, const QString &Destinazione)
{
    try {
        const auto it = m_dati.constFind(Tabella.toLower());
        if (it == m_dati.constEnd() || !tabellaNota(Tabella))
            return false;
        const TRecordsetXML &dati = *it;
        int key1 = -1;
        for (qsizetype i = 0; i < dati.Campi.size(); ++i)
            if (dati.Campi[i].Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                key1 = int(i);
        QList<const QVariantList *> righe;
        for (const QVariantList &r : dati.Righe)
            if (r.value(key1).toString().compare(Sorgente, Qt::CaseInsensitive) == 0)
                righe << &r;
        if (righe.isEmpty())
            return true;
        if (!EsisteTabella(Tabella, false)) {
            m_colonne.remove(Tabella.toLower());
            // A table the definitions know but this archive lacks: made with the file's columns
            // whose names are plain identifiers.
            TListaCampiDef campi;
            for (const TCampoDef &c : dati.Campi)
                if (IsIdentificatoreValido(c.Nome) && !c.Nome.startsWith(QLatin1Char('#')))
                    campi << c;
            if (!CreaTabella(Tabella, campi))
                return false;
        }
        TLivelloTransazione livello;
        if (!livello.Iniziato() || !DeleteRecordsCampo(Tabella, QStringLiteral("key1"), Destinazione))
            return false;
        for (const QVariantList *r : std::as_const(righe))
            if (!inserisci(Tabella, dati, *r, Destinazione))
                return false;
        return livello.Consolida();
    } catch (...) {
        ViewEccezione(QStringLiteral("ImportaDati"),
                      {QStringLiteral("Key1 src: ") + Sorgente, QStringLiteral("Nome tabella src: ") + Tabella,
                       QStringLiteral("Key dest: ") + Destinazione, QStringLiteral("Nome tabella dest: ") + Tabella});
        return false;
    }
}

bool TImportaDichiaranti::ImportaAnagraficaUnica(const QString &Tabella, const QString &CodiceCorrente)
{
    const auto it = m_dati.constFind(Tabella.toLower());
    if (it == m_dati.constEnd() || !IsIdentificatoreValido(Tabella) || !EsisteTabella(Tabella, false))
        return false;
    if (!StartLockNomeTabella(Tabella, QStringLiteral("Codice fiscale: ") + CodiceCorrente, false))
        return false;
    bool esito = false;
    try {
        const TRecordsetXML &dati = *it;
        int key1 = -1;
        for (qsizetype i = 0; i < dati.Campi.size(); ++i)
            if (dati.Campi[i].Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                key1 = int(i);
        QSet<QString> presenti;
        TUniQuery *q = EseguiQuery(QStringLiteral("select key1 from ") + Tabella);
        if (q) {
            for (q->First(); !q->Eof(); q->Next())
                presenti.insert(q->Valore(0).toString().toUpper());
            ChiudiQuery(q);
            TLivelloTransazione livello;
            bool ok = livello.Iniziato();
            for (const QVariantList &r : dati.Righe) {
                if (!ok)
                    break;
                // Every dump row of a code the registry lacked (a code may have several rows).
                const QString codice = r.value(key1).toString();
                if (!codice.isEmpty() && !presenti.contains(codice.toUpper()))
                    ok = inserisci(Tabella, dati, r, codice);
            }
            esito = ok && livello.Consolida();
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("ImportaAnagraficaUnica"), {QStringLiteral("Nome tabella: ") + Tabella});
        esito = false;
    }
    EndLockNomeTabella(Tabella);
    return esito;
}

std::optional<QString> TImportaDichiaranti::chiediNuovoCodice(const QString &Codice) const
{
    QString valore = Codice;
    for (;;) {
        if (!InputQueryForm(QStringLiteral("Rinomina codice fiscale"), QStringLiteral("Nuovo codice fiscale"), valore)) {
            ViewMessaggioTesto(QStringLiteral("Attenzione questo dichiarante non verrà elaborato"), {}, tmInformazione);
            return std::nullopt;
        }
        valore = valore.trimmed().toUpper();
        if (valore.isEmpty()) {
            ViewMessaggioTesto(QStringLiteral("Attenzione codice fiscale non assegnato"), {}, tmInformazione);
            continue;
        }
        if (VerificaCodiceFiscale(valore, QString(), QString(), false))
            return valore;
    }
}

bool TImportaDichiaranti::verifica(QStringList &Errore)
{
    const auto rifiuta = [&](const QString &tabella, const QString &testo) {
        Errore = {QStringLiteral("Il file della tabella ") + tabella + QStringLiteral(" non può essere importato: ") + testo};
        return false;
    };
    for (const QString &t : std::as_const(m_ordine)) {
        const TRecordsetXML &dati = m_dati[t.toLower()];
        int key1 = -1, key2 = -1;
        for (qsizetype i = 0; i < dati.Campi.size(); ++i) {
            if (dati.Campi[i].Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
                key1 = int(i);
            else if (dati.Campi[i].Nome.compare(QLatin1String("key2"), Qt::CaseInsensitive) == 0)
                key2 = int(i);
        }
        // the archive's columns, by the file's column: a text longer than its column is refused here
        const TListaCampiDef destinazione = EsisteTabella(t, false) ? GetListaCampiTabella(t) : TListaCampiDef();
        QList<int> misure(dati.Campi.size(), 0);
        for (qsizetype i = 0; i < dati.Campi.size(); ++i)
            for (const TCampoDef &d : destinazione)
                if (d.Nome.compare(dati.Campi[i].Nome, Qt::CaseInsensitive) == 0 && (d.Tipo == tcText) && d.Size > 0)
                    misure[i] = d.Size;
        QSet<QString> chiavi;
        for (const QVariantList &r : dati.Righe) {
            const QString codice = r.value(key1).toString();
            if (const TEsitoControllo esito = EsitoCodiceDichiaranteEsterno(codice); !esito.Valido)
                return rifiuta(t, esito.Messaggio.join(u' '));
            const QString chiave = codice.toUpper() + QLatin1Char('\x1f') + (key2 < 0 ? QString() : r.value(key2).toString());
            if (chiavi.contains(chiave))
                return rifiuta(t, key2 < 0 ? QStringLiteral("la riga del codice ") + codice + QStringLiteral(" è ripetuta.")
                                           : QStringLiteral("l'elemento ") + TestoEsternoPerMessaggio(r.value(key2).toString()) +
                                                 QStringLiteral(" del codice ") + codice + QStringLiteral(" è ripetuto."));
            chiavi.insert(chiave);
            for (qsizetype i = 0; i < r.size(); ++i) {
                if (r[i].typeId() != QMetaType::QString)
                    continue;
                const QString testo = r[i].toString();
                if (const qsizetype c = PrimoCarattereNonAmmesso(testo, true); c >= 0)
                    return rifiuta(t, QStringLiteral("il valore della colonna ") + TestoEsternoPerMessaggio(dati.Campi[i].Nome) +
                                          QStringLiteral(" del codice ") + codice + QStringLiteral(" contiene il carattere ") +
                                          DescriviCarattere(testo[c]) + QStringLiteral(", non ammesso."));
                if (misure[i] > 0 && testo.size() > misure[i])
                    return rifiuta(t, QStringLiteral("il valore \"") + TestoEsternoPerMessaggio(testo) +
                                          QStringLiteral("\" della colonna ") + TestoEsternoPerMessaggio(dati.Campi[i].Nome) +
                                          QStringLiteral(" del codice ") + codice + QStringLiteral(" è più lungo dei ") +
                                          QString::number(misure[i]) + QStringLiteral(" caratteri della colonna dell'archivio."));
            }
        }
    }
    return true;
}

TEsitoScambio TImportaDichiaranti::Importa(const QStringList &Codici, const TOpzioni &Opzioni,
                                           const TRichiestaInterruzione &Interrompi, const TProgressCallBack &Progresso)
{
    const auto fine = [&](TEsitoScambio esito) {
        m_dati.clear();
        if (Progresso)
            Progresso(QString(), 0, 0);
        if (esito != TEsitoScambio::Fallita)
            ViewMessaggioTesto(esito == TEsitoScambio::Interrotta ? QStringLiteral("Operazione interrotta")
                                                                  : QStringLiteral("Operazione completata"),
                               {}, tmInformazione);
        return esito;
    };
    try {
        const QString au = NomeTabellaDaIdRes(0, false);
        const QString auAltro = NomeTabellaDaIdRes(500, false);
        if (au.isEmpty() || auAltro.isEmpty())
            return TEsitoScambio::Fallita;
        if (!CaricaTabelleXml(Progresso))
            return TEsitoScambio::Fallita;
        // The whole dump is checked before anything is asked or written.
        QStringList errore;
        if (!verifica(errore)) {
            ViewMessaggio(errore + QStringList{QStringLiteral("Nessun dichiarante è stato importato.")}, {}, tmErrore);
            return fine(TEsitoScambio::Fallita);
        }
        // Every answer first: the writes are one transaction, with nobody to ask meanwhile.
        struct TPasso {
            QString Sorgente, Destinazione;
        };
        QList<TPasso> passi;
        bool sostituisciTutti = false;
        for (const QString &sorgente : Codici) {
            if (Interrompi && Interrompi())
                return fine(TEsitoScambio::Interrotta);
            QString destinazione = sorgente;
            if (Opzioni.ModificaCodice) {
                const std::optional<QString> nuovo = Opzioni.NuovoCodice ? Opzioni.NuovoCodice(sorgente) : chiediNuovoCodice(sorgente);
                if (!nuovo)
                    continue;
                destinazione = nuovo->trimmed().toUpper();
                if (const TEsitoControllo esito = EsitoCodiceDichiaranteEsterno(destinazione); !esito.Valido) {
                    MostraEsitoControllo(esito);
                    return fine(TEsitoScambio::Interrotta);
                }
            }
            if (!sostituisciTutti && contaCodice(au, destinazione) > 0) {
                const int risposta = ViewQueryMessaggioRighe(
                    {QStringLiteral("Il codice ") + destinazione + QStringLiteral(" è già presente all'interno dell'anagrafica unica"),
                     QStringLiteral("Sostituirlo prima di procedere?")},
                    {}, tmInformazione, {tbSi, tbSiATutti, tbNo, tbAbort}, tbNo,
                    {QStringLiteral("&Sostituisci"), QStringLiteral("Sostituisci &tutti"), QStringLiteral("&No"),
                     QStringLiteral("&Interrompi")});
                if (risposta == mrAbort)
                    return fine(TEsitoScambio::Interrotta);
                if (risposta != mrYes && risposta != mrYesToAll)
                    continue;
                sostituisciTutti = risposta == mrYesToAll;
            }
            passi << TPasso{sorgente, destinazione};
        }
        // The key lock of every declarant written, the imported ones and the registry cards added.
        QStringList codici;
        for (const TPasso &p : std::as_const(passi))
            codici << p.Destinazione;
        for (const QString &t : {au, auAltro})
            codici += codiciMancanti(t);
        TBloccoDichiaranti blocco;
        QString inUso;
        if (!blocco.Prendi(codici, QStringLiteral("Importazione dichiaranti"), &inUso)) {
            ViewMessaggio({QStringLiteral("Il dichiarante ") + inUso + QStringLiteral(" è in uso su un'altra postazione."),
                           QStringLiteral("Nessun dichiarante è stato importato.")},
                          {}, tmAttenzione);
            return fine(TEsitoScambio::Interrotta);
        }
        // All or nothing: a failure or a stop anywhere leaves the archive as it was.
        const auto scrivi = [&]() -> TEsitoScambio {
            TLivelloTransazione livello;
            bool ok = livello.Iniziato();
            int n = 0;
            for (const TPasso &p : std::as_const(passi)) {
                if (!ok)
                    break;
                if (Interrompi && Interrompi())
                    return TEsitoScambio::Interrotta;
                if (Progresso)
                    Progresso(QStringLiteral("Codice fiscale: ") + p.Sorgente, ++n, int(passi.size()));
                if (Opzioni.EliminaQuadri)
                    for (int idRes = 1; ok && idRes <= 99; ++idRes) {
                        const QString t = NomeTabellaDaIdRes(idRes, false);
                        if (!IsIdentificatoreValido(t) || t.compare(au, Qt::CaseInsensitive) == 0 ||
                            t.compare(auAltro, Qt::CaseInsensitive) == 0 || !EsisteTabella(t, false))
                            continue;
                        if (Progresso)
                            Progresso(QStringLiteral("Cancella records dalla tabella: ") + t, n, int(passi.size()));
                        ok = DeleteRecordsCampo(t, QStringLiteral("key1"), p.Destinazione);
                    }
                for (const QString &t : std::as_const(m_ordine)) {
                    if (!ok)
                        break;
                    if (t.compare(au, Qt::CaseInsensitive) == 0 || t.compare(auAltro, Qt::CaseInsensitive) == 0)
                        continue;
                    if (Progresso)
                        Progresso(QStringLiteral("Tabella: ") + t, n, int(passi.size()));
                    ok = ImportaDati(p.Sorgente, t, p.Destinazione);
                }
            }
            if (ok && Interrompi && Interrompi())
                return TEsitoScambio::Interrotta;
            for (const QString &t : {au, auAltro})
                if (ok && m_dati.contains(t.toLower()))
                    ok = ImportaAnagraficaUnica(t, passi.isEmpty() ? QString() : passi.last().Destinazione);
            return ok && livello.Consolida() ? TEsitoScambio::Completata : TEsitoScambio::Interrotta;
        };
        const TEsitoScambio esito = scrivi();
        blocco.Rilascia();
        return fine(esito);
    } catch (...) {
        m_dati.clear();
        ViewEccezione(QStringLiteral("Importazione dichiarante"), {QStringLiteral("Cartella: ") + m_cartella});
        return TEsitoScambio::Fallita;
    }
}

QStringList TImportaDichiaranti::codiciMancanti(const QString &Tabella) const
{
    const auto it = m_dati.constFind(Tabella.toLower());
    if (it == m_dati.constEnd() || !IsIdentificatoreValido(Tabella) || !EsisteTabella(Tabella, false))
        return {};
    int key1 = -1;
    for (qsizetype i = 0; i < it->Campi.size(); ++i)
        if (it->Campi[i].Nome.compare(QLatin1String("key1"), Qt::CaseInsensitive) == 0)
            key1 = int(i);
    QSet<QString> presenti;
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1 from ") + Tabella);
    if (!q)
        return {};
    for (q->First(); !q->Eof(); q->Next())
        presenti.insert(q->Valore(0).toString().toUpper());
    ChiudiQuery(q);
    QStringList codici;
    for (const QVariantList &r : it->Righe)
        if (const QString c = r.value(key1).toString(); !c.isEmpty() && !presenti.contains(c.toUpper()))
            codici << c;
    return codici;
}

TEsitoScambio ImportaDichiaranti(const QString &Cartella, const QStringList &Codici,
                                 const TImportaDichiaranti::TOpzioni &Opzioni, const TRichiestaInterruzione &Interrompi,
                                 const TProgressCallBack &Progresso)
{
    // the dump's rows replace the declarants' own
    const TDirittiAmministratore diritti(QStringLiteral("Importazione dichiaranti"));
    if (!diritti.Concessi())
        return TEsitoScambio::Fallita;
    if (!VerificaCartellaDichiaranti(Cartella))
        return TEsitoScambio::Fallita;
    TImportaDichiaranti importa(Cartella);
    const TEsitoScambio esito = importa.Importa(Codici, Opzioni, Interrompi, Progresso);
    TracciaScambioDichiaranti(QStringLiteral("ImportaDich_"));
    return esito;
}
