#include "exchange/core/ripresaascii.h"
#include "exchange/core/ripresainterna.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

using namespace ripresa;

namespace {

const QString InfoLock = QStringLiteral("Lock ripresa da ascii");

// Windows-1252 where it differs from Latin-1 (0x80-0x9F); 0 = unassigned, kept as Latin-1.
constexpr char16_t Cp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QStringList righeNonVuote(const QByteArray &Dati)
{
    QStringList righe;
    for (QString r : DecodificaFileScambio(Dati).split(QLatin1Char('\n'))) {
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        if (!r.trimmed().isEmpty())
            righe << r;
    }
    return righe;
}

// The section of a header line "[n]" (n from Minimo to Massimo), else 0.
int sezioneIntestazione(const QString &Riga, int Minimo, int Massimo)
{
    if (Riga.size() < 3 || !Riga.startsWith(QLatin1Char('[')) || !Riga.endsWith(QLatin1Char(']')))
        return 0;
    const QStringView numero = QStringView(Riga).mid(1, Riga.size() - 2);
    for (QChar c : numero)
        if (!c.isDigit())
            return 0;
    bool ok = false;
    const int n = numero.toInt(&ok);
    // exact text only: "[04]" is not the header of section 4
    return ok && n >= Minimo && n <= Massimo && QString::number(n) == numero ? n : 0;
}

void aggiungiRiga(TElementoScambio &Elemento, const QString &Riga)
{
    const qsizetype uguale = Riga.indexOf(QLatin1Char('='));
    if (uguale <= 0)
        return;
    Elemento.Valori << qMakePair(Riga.left(uguale).trimmed(), Riga.mid(uguale + 1).trimmed().toUpper());
}

QString codiceDopoUguale(const QString &Riga)
{
    const qsizetype uguale = Riga.indexOf(QLatin1Char('='));
    return uguale < 0 ? QString() : Riga.mid(uguale + 1).trimmed().toUpper();
}

// One row ready to write: the key and the converted values (empty texts left out).
struct TRigaPronta {
    int Sezione = 0;
    QVariant Key2;              // invalid: the row is found by key1 alone
    QList<QPair<QString, QVariant>> Valori;    // non-empty values, key columns left out
    QStringList ZeriSeNuova;   // numeric columns named with an empty value: 0 in a new row
};

bool eChiave(const QString &nome, const char *chiave) { return nome.compare(QLatin1String(chiave), Qt::CaseInsensitive) == 0; }

// Writes one row of a declarant in the caller's transaction.
void scriviRiga(const TTabellaScambio &Tabella, const QString &Codice, const TRigaPronta &Riga, bool ConKey3)
{
    QString dove = QStringLiteral(" where key1 = ?");
    QVariantList chiavi{Codice};
    if (Riga.Key2.isValid()) {
        dove += QStringLiteral(" and key2 = ?");
        chiavi << Riga.Key2;
    }
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select count(*) from ") + Tabella.Nome + dove, chiavi);
    if (!q)
        throw TErroreFile{{QStringLiteral("Lettura dell'archivio non riuscita.")}, {Tabella.Nome}};
    const bool trovata = q->Valore(0).toInt() > 0;
    ChiudiQuery(q);
    const bool conUtente = Tabella.campo(QStringLiteral("username")) != nullptr;
    if (trovata) {
        QStringList assegna;
        QVariantList valori;
        for (const auto &[nome, valore] : Riga.Valori) {
            assegna << nome + QStringLiteral(" = ?");
            valori << valore;
        }
        if (conUtente) {
            assegna << QStringLiteral("username = ?");
            valori << UtenteRipresaAscii();
        }
        if (assegna.isEmpty())
            return;
        eseguiValori(QStringLiteral("update ") + Tabella.Nome + QStringLiteral(" set ") + assegna.join(QStringLiteral(", ")) + dove,
                     valori + chiavi);
        return;
    }
    QStringList colonne{QStringLiteral("key1")};
    QVariantList valori{Codice};
    if (Riga.Key2.isValid()) {
        colonne << QStringLiteral("key2");
        valori << Riga.Key2;
    }
    if (ConKey3 && Tabella.campo(QStringLiteral("key3"))) {
        colonne << QStringLiteral("key3");
        const qint64 n = prossimoKey3(Tabella);
        const TCampoDef *k3 = Tabella.campo(QStringLiteral("key3"));
        valori << (k3->Tipo == tcText || k3->Tipo == tcMemo ? QVariant(QString::number(n)) : QVariant(n));
    }
    for (const auto &[nome, valore] : Riga.Valori) {
        colonne << nome;
        valori << valore;
    }
    for (const QString &nome : Riga.ZeriSeNuova) {
        colonne << nome;
        valori << QVariant(0);
    }
    if (conUtente) {
        colonne << QStringLiteral("username");
        valori << UtenteRipresaAscii();
    }
    eseguiValori(QStringLiteral("insert into ") + Tabella.Nome + QStringLiteral(" (") + colonne.join(QLatin1Char(',')) +
                     QStringLiteral(") values (") + QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                     QLatin1Char(')'),
                 valori);
}

struct TDichiarantePronto {
    QString Codice;
    QList<TRigaPronta> Righe;
};

// Everything checked and converted before the first write.
QList<TDichiarantePronto> prepara(const QList<TDichiaranteScambio> &Dichiaranti, QHash<int, TTabellaScambio> &Tabelle)
{
    QList<TDichiarantePronto> pronti;
    for (const TDichiaranteScambio &d : Dichiaranti) {
        if (d.Codice.isEmpty())
            throw TErroreFile{{QStringLiteral("Un dichiarante del file non ha il codice fiscale (riga dopo \"[3]\")."),
                               QStringLiteral("Nessun dato del file è stato importato.")},
                              {}};
        TDichiarantePronto p{d.Codice, {}};
        for (const TElementoScambio &e : d.Elementi) {
            auto it = Tabelle.find(e.Sezione);
            if (it == Tabelle.end()) {
                const QString nome = NomeTabellaDaIdRes(e.Sezione, false);
                if (!IsIdentificatoreValido(nome) || !EsisteTabella(nome, false))
                    throw TErroreFile{{QStringLiteral("Il quadro [") + QString::number(e.Sezione) +
                                           QStringLiteral("] del file non corrisponde a nessuna tabella dell'archivio."),
                                       QStringLiteral("Nessun dato del file è stato importato.")},
                                      {QStringLiteral("IdRes: ") + QString::number(e.Sezione), QStringLiteral("Tabella: ") + nome}};
                it = Tabelle.insert(e.Sezione, TTabellaScambio{nome, GetListaCampiTabella(nome)});
                if (!it->campo(QStringLiteral("key1")))
                    throw TErroreFile{{QStringLiteral("La tabella del quadro [") + QString::number(e.Sezione) +
                                           QStringLiteral("] non ha la colonna key1."),
                                       QStringLiteral("Nessun dato del file è stato importato.")},
                                      {QStringLiteral("Tabella: ") + nome}};
            }
            const TTabellaScambio &t = *it;
            const QString key1 = e.Valore(QStringLiteral("key1"));
            if (!key1.isEmpty() && key1 != d.Codice)
                throw TErroreFile{{QStringLiteral("Nel blocco del dichiarante ") + d.Codice + QStringLiteral(" il quadro [") +
                                       QString::number(e.Sezione) + QStringLiteral("] riporta il codice ") + key1 +
                                       QLatin1Char('.'),
                                   QStringLiteral("Nessun dato del file è stato importato.")},
                                  {}};
            TRigaPronta r;
            r.Sezione = e.Sezione;
            const QString key2 = e.Valore(QStringLiteral("key2"));
            if (!key2.isEmpty()) {
                if (const TCampoDef *k2 = t.campo(QStringLiteral("key2")))
                    r.Key2 = converti(*k2, key2, e.Sezione);
            }
            QSet<QString> viste;
            for (const auto &[nome, testo] : e.Valori) {
                const TCampoDef *c = t.campo(nome);
                if (!c || viste.contains(c->Nome.toLower()) || eChiave(c->Nome, "key1") || eChiave(c->Nome, "key2") ||
                    eChiave(c->Nome, "key3") || eChiave(c->Nome, "username") || !IsIdentificatoreValido(c->Nome))
                    continue;
                viste.insert(c->Nome.toLower());
                if (testo.isEmpty()) {
                    if (eNumerico(c->Tipo))
                        r.ZeriSeNuova << c->Nome;
                    continue;
                }
                r.Valori << qMakePair(c->Nome, converti(*c, testo, e.Sezione));
            }
            p.Righe << r;
        }
        pronti << p;
    }
    return pronti;
}

} // namespace

namespace ripresa {

// The declarant's key lock; without a lock store (one workstation) there is nobody to keep out.
bool bloccaDichiarante(const QString &Codice)
{
    return !Locks || !Locks->Active() || StartLock(Codice, ltKey, InfoLock, true);
}

void sbloccaDichiarante(const QString &Codice)
{
    if (Locks && Locks->Active())
        EndLock(Codice, ltKey);
}

bool eNumerico(TTipoCampo t) { return t == tcFloat || t == tcPercent || t == tcExtended; }

// The value a column takes from the file's text; an error for a text it cannot take.
QVariant converti(const TCampoDef &Campo, const QString &Testo, int Sezione)
{
    const auto errore = [&](const QString &atteso) {
        throw TErroreFile{{QStringLiteral("Il valore \"") + Testo + QStringLiteral("\" della colonna ") + Campo.Nome +
                               QStringLiteral(" del quadro [") + QString::number(Sezione) + QStringLiteral("] non è ") + atteso +
                               QLatin1Char('.'),
                           QStringLiteral("Nessun dato del file è stato importato.")},
                          {}};
    };
    switch (Campo.Tipo) {
    case tcDate: {
        QDate d;
        if (!LeggiData(Testo, d))
            errore(QStringLiteral("una data valida (gg/mm/aaaa)"));
        return d;
    }
    case tcInteger: {
        const std::optional<TDecimale> v = TDecimale::LeggiTesto(QStringView(Testo), 0);
        if (!v || TDecimale::LeggiTesto(QStringView(Testo)) != v)
            errore(QStringLiteral("un numero intero"));
        return VarianteDaDecimale(*v, true);
    }
    case tcFloat:
    case tcPercent:
    case tcExtended: {
        const std::optional<TDecimale> v = TDecimale::LeggiTesto(QStringView(Testo));
        if (!v)
            errore(QStringLiteral("un numero (virgola decimale)"));
        return QVariant::fromValue(*v);
    }
    case tcText:
        if (Campo.Size > 0 && Testo.size() > Campo.Size)
            errore(QStringLiteral("lungo al massimo ") + QString::number(Campo.Size) + QStringLiteral(" caratteri"));
        return Testo;
    default:
        return Testo;
    }
}

// Key3 of a new declarant: the largest number the cover page holds + 1.
qint64 prossimoKey3(const TTabellaScambio &Tabella)
{
    qint64 massimo = 0;
    TUniQuery *q = EseguiQuery(QStringLiteral("select key3 from ") + Tabella.Nome);
    if (!q)
        throw TErroreFile{{QStringLiteral("Impossibile leggere i numeri dei dichiaranti.")}, {Tabella.Nome}};
    for (q->First(); !q->Eof(); q->Next()) {
        bool ok = false;
        const qint64 n = q->Valore(0).toString().trimmed().toLongLong(&ok);
        if (ok && n > massimo)
            massimo = n;
    }
    ChiudiQuery(q);
    return massimo + 1;
}

void eseguiValori(const QString &Sql, const QVariantList &Valori)
{
    if (!EseguiSQLValori(Sql, Valori))
        throw TErroreFile{{QStringLiteral("Scrittura nell'archivio non riuscita.")}, {Sql}};
}

void segnala(const TErroreFile &Errore, const QString &NomeFile)
{
    ViewMessaggioDettaglioTecnico(Errore.Righe, QStringList{QStringLiteral("File: ") + NomeFile} + Errore.Tecnico, {}, tmErrore);
}

bool leggiFile(const QString &NomeFile, QByteArray &Dati)
{
    QFile f(NomeFile);
    if (!f.open(QIODevice::ReadOnly)) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("Impossibile leggere il file.")},
                                      {QStringLiteral("File: ") + NomeFile, f.errorString()}, {}, tmErrore);
        return false;
    }
    Dati = f.readAll();
    return true;
}

} // namespace ripresa

QString TElementoScambio::Valore(const QString &Nome) const
{
    for (const auto &[n, v] : Valori)
        if (n.compare(Nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool TElementoScambio::Contiene(const QString &Nome) const
{
    for (const auto &[n, v] : Valori)
        if (n.compare(Nome, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString DecodificaFileScambio(const QByteArray &Dati)
{
    if (const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForData(Dati);
        e && (Dati.startsWith("\xEF\xBB\xBF") || Dati.startsWith("\xFF\xFE") || Dati.startsWith("\xFE\xFF"))) {
        QStringDecoder d(*e);
        return d(Dati);
    }
    QString testo(Dati.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Dati.size(); ++i) {
        const uchar b = uchar(Dati[i]);
        const char16_t c = b >= 0x80 && b < 0xA0 ? Cp1252[b - 0x80] : 0;
        testo[i] = QChar(c ? c : char16_t(b));
    }
    return testo;
}

QList<TDichiaranteScambio> LeggiFileScambio(const QByteArray &Dati)
{
    const QStringList righe = righeNonVuote(Dati);
    QList<TDichiaranteScambio> dichiaranti;
    TElementoScambio *corrente = nullptr;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString &r = righe[i];
        if (!r.startsWith(QLatin1Char('['))) {
            if (corrente)
                aggiungiRiga(*corrente, r);
            continue;
        }
        corrente = nullptr;
        const int n = sezioneIntestazione(r, 3, 100);
        if (n == 3) {
            const QString codice = i + 1 < righe.size() ? codiceDopoUguale(righe[i + 1]) : QString();
            if (dichiaranti.isEmpty() || dichiaranti.last().Codice != codice)
                dichiaranti << TDichiaranteScambio{codice, {}};
        }
        if (n && !dichiaranti.isEmpty()) {
            dichiaranti.last().Elementi << TElementoScambio{n, {}};
            corrente = &dichiaranti.last().Elementi.last();
        }
    }
    // sections in their number's order, elements of a section in file order
    for (TDichiaranteScambio &d : dichiaranti)
        std::stable_sort(d.Elementi.begin(), d.Elementi.end(),
                         [](const TElementoScambio &a, const TElementoScambio &b) { return a.Sezione < b.Sezione; });
    return dichiaranti;
}

QList<TElementoScambio> LeggiFileAnagrafica(const QByteArray &Dati, int IdRes)
{
    const QString intestazione = QLatin1Char('[') + QString::number(IdRes) + QLatin1Char(']');
    QList<TElementoScambio> blocchi;
    for (const QString &r : righeNonVuote(Dati)) {
        if (r == intestazione)
            blocchi << TElementoScambio{IdRes, {}};
        else if (!blocchi.isEmpty())
            aggiungiRiga(blocchi.last(), r);
    }
    return blocchi;
}

QString UtenteRipresaAscii() { return QStringLiteral("trv-imp-ascii-") + PrgConf.AppInfo.Sigla; }

bool RipresaDaAscii(const QString &NomeFile, int Tipo, const TProgressCallBack &Progresso)
{
    QByteArray dati;
    if (!leggiFile(NomeFile, dati))
        return false;
    QString codice;
    try {
        QHash<int, TTabellaScambio> tabelle;
        const QList<TDichiarantePronto> dichiaranti = prepara(LeggiFileScambio(dati), tabelle);
        const QString frontespizio = tabelle.contains(IdResFrontespizio) ? tabelle[IdResFrontespizio].Nome : QString();
        int n = 0;
        for (const TDichiarantePronto &d : dichiaranti) {
            codice = d.Codice;
            if (Progresso && Tipo == 1)
                Progresso(QStringLiteral(" Elaborazione in corso : quadri               "), n++, int(dichiaranti.size()));
            if (!bloccaDichiarante(d.Codice))
                throw TErroreFile{{QStringLiteral("Il dichiarante ") + d.Codice +
                                       QStringLiteral(" è in uso su un'altra postazione: importazione interrotta."),
                                   QStringLiteral("I dichiaranti che lo seguono nel file non sono stati importati.")},
                                  {}};
            bool frontespizioBloccato = false;
            const auto rilascia = [&] {
                if (frontespizioBloccato)
                    EndLockNomeTabella(frontespizio);
                sbloccaDichiarante(d.Codice);
            };
            QList<int> sezioni;
            try {
                TLivelloTransazione livello;
                if (!livello.Iniziato())
                    throw TErroreFile{{QStringLiteral("Impossibile avviare la scrittura nell'archivio.")}, {}};
                for (const TRigaPronta &r : d.Righe) {
                    const bool nuovoDichiarante = r.Sezione == IdResFrontespizio;
                    // the numbering of declarants is shared: its maximum is read under the table lock
                    if (nuovoDichiarante && !frontespizioBloccato) {
                        if (!StartLockNomeTabella(frontespizio, InfoLock, true))
                            throw TErroreFile{{QStringLiteral("La tabella dei frontespizi è in uso su un'altra postazione: "
                                                              "importazione interrotta.")},
                                              {QStringLiteral("Tabella: ") + frontespizio}};
                        frontespizioBloccato = true;
                    }
                    scriviRiga(tabelle[r.Sezione], d.Codice, r, nuovoDichiarante);
                    if (!sezioni.contains(r.Sezione))
                        sezioni << r.Sezione;
                }
                if (!livello.Consolida())
                    throw TErroreFile{{QStringLiteral("Scrittura nell'archivio non riuscita.")}, {}};
            } catch (...) {
                rilascia();
                throw;
            }
            // the compilation state is derived from the rows just written
            for (int s : std::as_const(sezioni))
                UpdateStatusSQ(s, d.Codice);
            rilascia();
        }
        if (Progresso && Tipo == 1)
            Progresso(QString(), 0, 0);
        if (Tipo == 2 && !ModificaAscii(NomeFile))
            return false;
        return true;
    } catch (const TErroreFile &e) {
        if (Progresso && Tipo == 1)
            Progresso(QString(), 0, 0);
        segnala(TErroreFile{e.Righe, e.Tecnico + (codice.isEmpty() ? QStringList() : QStringList{QStringLiteral("Codice fiscale: ") + codice})},
                NomeFile);
        return false;
    } catch (...) {
        if (Progresso && Tipo == 1)
            Progresso(QString(), 0, 0);
        ViewEccezione(QStringLiteral("RipresaDaAscii"),
                      {QStringLiteral("NomeFileAscii: ") + NomeFile, QStringLiteral("Tipo: ") + QString::number(Tipo)});
        return false;
    }
}

bool RipresaDaAsciiPerAU(const QString &NomeFile, int IdRes, const TProgressCallBack &Progresso)
{
    QByteArray dati;
    if (!leggiFile(NomeFile, dati))
        return false;
    const QString nome = NomeTabellaDaIdRes(IdRes, false);
    bool bloccata = false;
    try {
        if (!IsIdentificatoreValido(nome) || !EsisteTabella(nome, false))
            throw TErroreFile{{QStringLiteral("La tabella delle anagrafiche non esiste nell'archivio."),
                               QStringLiteral("Nessun dato del file è stato importato.")},
                              {QStringLiteral("IdRes: ") + QString::number(IdRes), QStringLiteral("Tabella: ") + nome}};
        const TTabellaScambio tabella{nome, GetListaCampiTabella(nome)};
        const QList<TElementoScambio> blocchi = LeggiFileAnagrafica(dati, IdRes);
        // converted first: a value a column cannot take refuses the file before any write
        struct TScheda {
            QString Codice;
            QList<QPair<QString, QVariant>> Valori;
        };
        QList<TScheda> schede;
        for (const TElementoScambio &b : blocchi) {
            TScheda s{b.Valore(QStringLiteral("key1")), {}};
            QSet<QString> viste;
            for (const auto &[campo, testo] : b.Valori) {
                const TCampoDef *c = tabella.campo(campo);
                if (!c || eChiave(c->Nome, "key1") || eChiave(c->Nome, "username") || viste.contains(c->Nome.toLower()) ||
                    !IsIdentificatoreValido(c->Nome))
                    continue;
                viste.insert(c->Nome.toLower());
                // an empty value empties the column
                const QVariant v = testo.isEmpty() ? (c->Tipo == tcText || c->Tipo == tcMemo ? QVariant(QString()) : QVariant())
                                                   : converti(*c, testo, IdRes);
                s.Valori << qMakePair(c->Nome, v);
            }
            schede << s;
        }
        if (!StartLockNomeTabella(nome, InfoLock, true))
            throw TErroreFile{{QStringLiteral("La tabella delle anagrafiche è in uso su un'altra postazione: importazione "
                                              "interrotta.")},
                              {QStringLiteral("Tabella: ") + nome}};
        bloccata = true;
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            throw TErroreFile{{QStringLiteral("Impossibile avviare la scrittura nell'archivio.")}, {}};
        int k = 0;
        for (const TScheda &s : schede) {
            if (Progresso)
                Progresso(QStringLiteral(" Elaborazione in corso : anagrafica centrale  "), k++, int(schede.size()));
            TRigaPronta r;
            r.Valori = s.Valori;
            if (!s.Codice.isEmpty()) {
                TUniQuery *q = EseguiQueryValori(QStringLiteral("select count(*) from ") + nome + QStringLiteral(" where key1 = ?"),
                                                 {s.Codice});
                if (!q)
                    throw TErroreFile{{QStringLiteral("Lettura dell'archivio non riuscita.")}, {nome}};
                const bool trovata = q->Valore(0).toInt() > 0;
                ChiudiQuery(q);
                if (!trovata && s.Codice == QLatin1String("00000000000"))
                    continue;
                scriviRiga(tabella, s.Codice, r, false);
            }
        }
        if (!livello.Consolida())
            throw TErroreFile{{QStringLiteral("Scrittura nell'archivio non riuscita.")}, {}};
        EndLockNomeTabella(nome);
        if (Progresso)
            Progresso(QString(), 0, 0);
        return true;
    } catch (const TErroreFile &e) {
        if (bloccata)
            EndLockNomeTabella(nome);
        if (Progresso)
            Progresso(QString(), 0, 0);
        segnala(e, NomeFile);
        return false;
    } catch (...) {
        if (bloccata)
            EndLockNomeTabella(nome);
        if (Progresso)
            Progresso(QString(), 0, 0);
        ViewEccezione(QStringLiteral("RipresaDaAsciiPerAU"),
                      {QStringLiteral("NomeFile: ") + NomeFile, QStringLiteral("IdRes: ") + QString::number(IdRes)});
        return false;
    }
}

bool ModificaAscii(const QString &NomeAscii)
{
    QFile f(NomeAscii);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 3 || !f.seek(0) || f.write("[#]", 3) != 3) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("Il file importato non è stato contrassegnato e verrà importato di nuovo.")},
                                      {QStringLiteral("File: ") + NomeAscii, f.errorString()}, {}, tmErrore);
        return false;
    }
    return true;
}

bool ImportaFileScambio(const QString &NomeFile, const TProgressCallBack &Progresso)
{
    const QFileInfo info(NomeFile);
    if (NomeFile.isEmpty() || !info.isFile()) {
        ViewMessaggioTesto(QStringLiteral("File non trovato"), {}, tmErrore);
        return false;
    }
    if (info.suffix().toUpper() != PrgConf.AppInfo.Sigla.toUpper()) {
        ViewMessaggioTesto(QStringLiteral("File non compatibile con l'applicazione"), {}, tmErrore);
        return false;
    }
    // a copy of what was imported, kept out of the folder's scan
    const QString log = ConSeparatore(info.absolutePath()) + QStringLiteral("log/");
    if (QDir().mkpath(log))
        QFile::copy(NomeFile, log + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + info.fileName());
    if (!RipresaDaAscii(NomeFile, 1, Progresso))
        return false;
    const QString base = ConSeparatore(info.absolutePath()) + info.completeBaseName() + QLatin1Char('.');
    const auto compagno = [&](const char *estensione) {
        for (const QString &e : {QString::fromLatin1(estensione), QString::fromLatin1(estensione).toUpper()})
            if (QFileInfo(base + e).isFile())
                return base + e;
        return QString();
    };
    if (const QString aun = compagno("aun"); !aun.isEmpty() && !RipresaDaAsciiPerAU(aun, 0, Progresso))
        return false;
    const TProgressCallBack altri = [&](const QString &t, int p, int m) {
        if (Progresso)
            Progresso(t.isEmpty() ? t : QStringLiteral(" Elaborazione in corso : altri dati anagrafici"), p, m);
    };
    if (const QString au2 = compagno("au2"); !au2.isEmpty() && !RipresaDaAsciiPerAU(au2, 500, altri))
        return false;
    ViewMessaggioTesto(QStringLiteral("Elaborazione terminata"), {}, tmInformazione);
    return true;
}
