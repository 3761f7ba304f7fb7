// TResInfo, the loader of the definitions and the list that holds them.

#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/improntadefinizioni.h"

#include "database/core/filestore/filestore.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <sodium.h>

#include <algorithm>
#include <vector>

// Loads the table definitions named by an ".inf", checks them and keeps them in one process-wide
// list indexed by IdRes. Loading adds the built-in entries to the ".inf" in memory, computes a
// digest of the whole set, then builds a TResInfo per numbered section and runs TVerificaRes on
// it, which also rewrites some values in the loaded text. A digest already found in the user's
// cache spares most column checks. CreaResInfoList must succeed before the access functions have
// anything to return, and FreeResInfoList destroys the objects whose pointers GetResInfo gave out.
const TResInterna ResInterne[12] = {{0, "au-" EDIZIONE_ANNO ".res"},          {500, "au-" EDIZIONE_ANNO "-altro.res"},
                                    {99, "au-" EDIZIONE_ANNO ".res"},         {98, "au-" EDIZIONE_ANNO "-altro.res"},
                                    {201, "tel-fornitori-v12.res"}, {2, "f24-banca-v12.res"},
                                    {494, "immagini.res"},        {495, "trace.res"},
                                    {497, EDIZIONE_ANNO "-distinte.res"},   {498, "appunti.res"},
                                    {496, "tel-" EDIZIONE_ANNO "-registro.res"}, {493, "tel-controlli.res"}};

namespace {

// Bounds the list, which is sized by the largest IdRes and not by how many there are: a single
// section "1000" already makes 1001 slots.
constexpr int MassimoIdRes = 1000;

// Without a list (before loading, after freeing) every lookup answers as for a missing IdRes.
std::optional<std::vector<std::unique_ptr<TResInfo>>> lista;
// The digest of the list's stored files (ImprontaDefinizioni).
QByteArray improntaLista;

// BLAKE2b of the program's version and of each stored file loaded, name and bytes, in the order read.
class TImpronta {
public:
    TImpronta()
    {
        // sodium_init gives 1 when the library is already initialised, so only a negative result
        // is a failure. The version goes in first, so another version of the program gets another
        // digest and repeats the column checks.
        if (sodium_init() < 0 || crypto_generichash_init(&m_stato, nullptr, 0, crypto_generichash_BYTES) != 0)
            GeneraEccezione(QStringLiteral("Impossibile calcolare l'impronta delle definizioni"));
        aggiungi(QByteArrayLiteral(REDDITI_VERSIONE));
    }
    void AggiungiFile(const QString &nome)
    {
        // The name is folded to lower case, so a ".inf" that changes only the case of a file name
        // adds the same name bytes here.
        aggiungi(nome.toLower().toUtf8());
        aggiungi(GetDatiFileTabella(nome));
    }
    QByteArray Fine()
    {
        // Finalising closes the hash state, so an instance gives one digest and takes no more
        // files afterwards. The 32 bytes become 64 hexadecimal characters, the length the cache
        // reader expects of a line.
        QByteArray esito(crypto_generichash_BYTES, 0);
        crypto_generichash_final(&m_stato, reinterpret_cast<unsigned char *>(esito.data()), std::size_t(esito.size()));
        return esito.toHex();
    }

private:
    // each piece after its length, so that no two sequences of pieces give the same bytes
    void aggiungi(const QByteArray &dati)
    {
        // With the lengths, the pieces "ab" and "c" are hashed as 2, ab, 1, c, while "a" and "bc"
        // are hashed as 1, a, 2, bc. Without them both would be the same three bytes.
        const quint64 lunghezza = quint64(dati.size());
        crypto_generichash_update(&m_stato, reinterpret_cast<const unsigned char *>(&lunghezza), sizeof lunghezza);
        crypto_generichash_update(&m_stato, reinterpret_cast<const unsigned char *>(dati.constData()), lunghezza);
    }
    crypto_generichash_state m_stato;
};

// The section index and the duplicate checks must fold names in the same way, otherwise a name
// could pass as unique here and still hide another one in a lookup.
QString piega(const QString &testo)
{
    return PiegaNome(testo);
}

bool isIntero(const QString &testo, int &valore)
{
    // Spaces around the number are accepted and leading zeros are lost, so " 5" and "05" both give
    // 5. On failure valore becomes 0, which is why callers test the result before they look at the
    // number.
    bool ok = false;
    valore = testo.trimmed().toInt(&ok);
    return ok;
}

// The allowed values of TipoInput (the mask builder gives them their meaning).
bool isTipoInputValido(int v)
{
    // The gaps are refused too: 17, 18, 21 and 22 stop the loading although they lie between
    // accepted values. A new input kind has to be added here before a ".res" can use it.
    return (v >= 0 && v <= 16) || v == 19 || v == 20 || (v >= 23 && v <= 26) || v == 50 || v == 60 || v == 65 ||
           v == 66 || (v >= 100 && v <= 122);
}

// Fixed length in memory of the types whose LenCampo is not read.
int lunghezzaFissa(QChar tipo)
{
    switch (tipo.unicode()) {
    case 'N': return 15;
    case 'S': return 6;
    case '$': return 6;
    case 'D': return 10;
    case 'E': return 20;
    default: return 0;
    }
}

// Checks of one ".res" in the order the messages are given; "raise" stops at the first error.
class TVerificaRes {
public:
    // ColonneVerificate: this program found the columns of these very bytes right before; they are
    // only brought to the form the loader gives them.
    TVerificaRes(TResInfo &res, int idRes, const QString &nomeFileInf, bool silenzioso, bool colonneVerificate = false)
        : m_res(res), m_ini(res.MemIniFile()), m_idRes(idRes), m_nome(res.NomeFileRes()),
          m_inf(QStringLiteral("Nome file Inf: ") + nomeFileInf), m_silenzioso(silenzioso), m_colonneVerificate(colonneVerificate)
    {
    }

    // The order matters beyond the messages: "globale" must be known to exist and come first
    // before its keys are read, and the column loops start at index 1 because index 0 is that
    // section.
    void Esegui()
    {
        globale();
        chiaviRipetute(SezioneGlobaleRes);
        nomeTabella();
        fileMaschera();
        if (m_res.SectionCount() < 2)
            GeneraEccezioneRighe({resMaiuscolo(), m_inf, QStringLiteral("Numero sezioni < 2")});
        // The range also covers the built-in definitions 2, 98 and 99, so their files need these
        // four columns as well.
        if (m_idRes >= 1 && m_idRes <= 99)
            for (const char *campo : {"key1", "newstatus", "ultmoddate", "username"})
                if (m_res.IndexOfSection(QString::fromLatin1(campo)) < 0)
                    GeneraEccezioneRighe({QStringLiteral("Sezione non trovata: ") + QString::fromLatin1(campo), resMinuscolo(), m_inf});
        if (m_colonneVerificate) {
            // The stored text is read afresh at each load and the corrected letters and lengths
            // live only in memory, so they have to be written again even when the checks are
            // skipped.
            for (int i = 1; i < m_res.SectionCount(); ++i)
                normalizza(m_res.GetSection(i));
            return;
        }
        // Starting with "globale" in the set makes a second [globale] further down fail as a
        // duplicate section instead of being read as a column.
        QSet<QString> sezioniViste = {piega(SezioneGlobaleRes)};
        QHash<int, QString> idMask;
        for (int i = 1; i < m_res.SectionCount(); ++i)
            colonna(i, sezioniViste, idMask);
    }

private:
    QString resMaiuscolo() const { return QStringLiteral("Nome file Res: ") + m_nome; }
    QString resMinuscolo() const { return QStringLiteral("Nome file res: ") + m_nome; }

    // Never returns. The checks in colonna rely on this, since they go on to use the value just
    // tested without an else branch.
    [[noreturn]] void erroreChiave(const QString &sezione, const QString &chiave, const QString &messaggio) const
    {
        GeneraEccezioneRighe({resMaiuscolo(), m_inf, QStringLiteral("Sezione: ") + sezione,
                              QStringLiteral("Identificativo: ") + chiave, messaggio},
                             QStringLiteral("CreaResInfo"));
    }

    void globale() const
    {
        // The index gives the first section of that name, so a repeated "globale" passes here and
        // is caught later by the column check.
        const int indice = m_res.IndexOfSection(SezioneGlobaleRes);
        if (indice < 0)
            GeneraEccezioneRighe({QStringLiteral("Sezione non trovata: ") + SezioneGlobaleRes, resMinuscolo(), m_inf});
        if (indice > 0)
            GeneraEccezioneRighe({QStringLiteral("La sezione [") + SezioneGlobaleRes + QStringLiteral("] deve essere sempre la prima"),
                                  resMinuscolo(), m_inf});
    }

    // A key given twice in a section: only the first would be read, so the file is not what it says.
    void chiaviRipetute(const QString &sezione) const
    {
        // The quick answer of the ini object avoids building a set for sections without repeats.
        // The loop below then serves to name the offending key.
        if (!m_ini.ChiaviRipetute(sezione))
            return;
        QSet<QString> viste;
        for (const QString &chiave : m_ini.ReadSection(sezione)) {
            if (viste.contains(piega(chiave)))
                erroreChiave(sezione, chiave, QStringLiteral("Identificativo duplicato"));
            viste.insert(piega(chiave));
        }
    }

    void nomeTabella()
    {
        // The name is trimmed and lowered before it is judged, and the message lines are built
        // from it before the extension is cut, so the user sees "clienti.dbf" and not "clienti".
        QString nome = m_ini.ReadString(SezioneGlobaleRes, QStringLiteral("FileDBF")).trimmed().toLower();
        const QStringList righe = {QStringLiteral("Nome tabella non valida: ") + nome, QStringLiteral("Sezione: ") + SezioneGlobaleRes,
                                   resMinuscolo(), m_inf};
        if ((!nome.isEmpty() && nome.front().isDigit()) || nome.contains(u'-'))
            GeneraEccezioneRighe(righe);
        // An old style name is corrected rather than refused: "clienti.dbf" becomes "clienti",
        // with a notice unless loading silently.
        if (nome.contains(QLatin1String(".dbf"))) {
            if (!m_silenzioso)
                ViewMessaggio(righe, QString(), tmInformazione);
            nome = nome.left(nome.lastIndexOf(u'.'));
        }
        // Written back so that GetNomeTabella and other readers of FileDBF get the bare table name
        // without repeating this work.
        m_ini.WriteString(SezioneGlobaleRes, QStringLiteral("FileDBF"), nome);
    }

    void fileMaschera()
    {
        const QString nome = m_ini.ReadString(SezioneGlobaleRes, QStringLiteral("FileMSK")).trimmed().toLower();
        // A definition without a mask is valid. A mask that is named, however, must be in the file
        // store, or loading stops here rather than when the mask is opened.
        if (nome.isEmpty())
            return;
        if (nome.contains(u'$'))
            GeneraEccezioneRighe({QStringLiteral("Trovato identificativo $(DatiComuni)"), QStringLiteral("Sezione: ") + SezioneGlobaleRes,
                                  resMinuscolo(), m_inf});
        if (!EsisteFileTabella(nome))
            GeneraEccezioneRighe({resMaiuscolo(), m_inf, QStringLiteral("Sezione: ") + SezioneGlobaleRes,
                                  QStringLiteral("File non trovato: ") + nome});
        m_ini.WriteString(SezioneGlobaleRes, QStringLiteral("FileMSK"), nome);
    }

    void colonna(int i, QSet<QString> &sezioniViste, QHash<int, QString> &idMask)
    {
        // Checks one column, where i is both its place in the file and the Posizione it must
        // declare. The two containers carry what earlier columns used, so they must be the same
        // objects for the whole file.
        const QString s = m_res.GetSection(i);
        const QString sezione = QStringLiteral("Sezione: ") + s;
        if (sezioniViste.contains(piega(s)))
            GeneraEccezioneRighe({resMaiuscolo(), m_inf, sezione, QStringLiteral("Sezione duplicata")});
        sezioniViste.insert(piega(s));
        chiaviRipetute(s);
        // Collects all the refused characters so that one message shows them together. Capitals
        // are refused as well: a section "Importo" is reported with "I".
        QString nonValidi;
        for (QChar c : s)
            if (!((c >= u'0' && c <= u'9') || c == u'_' || (c >= u'a' && c <= u'z')))
                nonValidi += c;
        if (!nonValidi.isEmpty())
            GeneraEccezioneRighe({resMaiuscolo(), m_inf, sezione, QStringLiteral("Carattere non valido = ") + nonValidi});
        for (const char *parola : {"at", "is", "check"})
            if (s.compare(QLatin1String(parola), Qt::CaseInsensitive) == 0)
                GeneraEccezioneRighe({resMaiuscolo(), m_inf, sezione, QStringLiteral("Nome campo = comando SQL")});

        // the keys as the index folds them, so that no lookup makes a string
        static const QString indicizzato = QStringLiteral("indicizzato"), posizione = QStringLiteral("posizione"),
                             tipoCampo = QStringLiteral("tipocampo"), lenCampo = QStringLiteral("lencampo"),
                             tipoInput = QStringLiteral("tipoinput"), idMaschera = QStringLiteral("idmask");
        const auto valore = [&](const QString &chiave) { return m_ini.ReadString(s, chiave); };
        const auto esiste = [&](const QString &chiave) { return m_ini.ValueExists(s, chiave); };
        const QString nonTrovato = QStringLiteral("Identificativo non trovato");
        const QString nonValido = QStringLiteral("Valore non valido");
        int numero = 0;

        // The mere presence of this key stops loading, whatever its value.
        if (esiste(indicizzato))
            erroreChiave(s, QStringLiteral("Indicizzato"), QStringLiteral("Togliere l'identificato Indicizzato"));

        if (!esiste(posizione))
            erroreChiave(s, QStringLiteral("Posizione"), nonTrovato);
        // Since "globale" is section 0, the first column must say 1, the second 2 and so on.
        // Inserting or moving a column therefore means renumbering those after it.
        if (!isIntero(valore(posizione), numero) || numero != i)
            erroreChiave(s, QStringLiteral("Posizione"), nonValido);

        if (!esiste(tipoCampo))
            erroreChiave(s, QStringLiteral("TipoCampo"), nonTrovato);
        const QChar lettera = letteraTipo(s);
        // An empty TipoCampo arrives as "X", which is not in the accepted set, so it fails here as
        // an invalid value and not as a missing key.
        if (!QStringLiteral("ANS$DME").contains(lettera))
            erroreChiave(s, QStringLiteral("TipoCampo"), nonValido);
        // Only these two types take their length from the file. "A" needs at least 1, while "M"
        // may give 0; for the other types LenCampo may be missing or wrong, because normalizza
        // sets it.
        if (lettera == u'A' || lettera == u'M') {
            if (!esiste(lenCampo))
                erroreChiave(s, QStringLiteral("LenCampo"), nonTrovato);
            if (!isIntero(valore(lenCampo), numero) || numero < (lettera == u'A' ? 1 : 0))
                erroreChiave(s, QStringLiteral("LenCampo"), nonValido);
        }
        normalizza(s, lettera);

        // TipoInput is optional, but once present it must be a number from the accepted list; an
        // empty value fails the conversion and is refused.
        if (esiste(tipoInput) && (!isIntero(valore(tipoInput), numero) || !isTipoInputValido(numero)))
            erroreChiave(s, QStringLiteral("TipoInput"), nonValido);

        // IdMask is optional and 0 may be repeated freely, because only positive ids are recorded.
        // If two columns both give 12, the second one stops loading and the message names the
        // first.
        if (esiste(idMaschera)) {
            if (!isIntero(valore(idMaschera), numero) || numero < 0)
                erroreChiave(s, QStringLiteral("IdMask"), nonValido);
            // Two fields under one id: the field API would reach only one of them.
            if (numero > 0 && idMask.contains(numero))
                GeneraEccezioneRighe({resMaiuscolo(), m_inf, sezione, QStringLiteral("IdMask: ") + QString::number(numero),
                                      QStringLiteral("IdMask duplicata"),
                                      QStringLiteral("Stessa IdMask della sezione: ") + idMask.value(numero)});
            if (numero > 0)
                idMask.insert(numero, s);
        }
    }

    // The letter of TipoCampo, "X" when empty; a letter given in lower case is taken as its capital
    // from here on (creation, checks).
    QChar letteraTipo(const QString &s)
    {
        static const QString tipoCampo = QStringLiteral("tipocampo");
        const QString letto = m_ini.ReadString(s, tipoCampo);
        // " n" becomes "N" and is stored back, so later readers of the key find the capital. The
        // write is skipped when nothing changes.
        const QString tipo = letto.trimmed().toUpper();
        if (letto != tipo)
            m_ini.WriteString(s, QStringLiteral("TipoCampo"), tipo);
        return tipo.isEmpty() ? QChar(u'X') : tipo.front();
    }

    // The column in the loader's form: its letter in capitals, the fixed length of a non-text type.
    void normalizza(const QString &s, std::optional<QChar> lettera = std::nullopt)
    {
        static const QString lenCampo = QStringLiteral("lencampo");
        const QChar l = lettera ? *lettera : letteraTipo(s);
        // The default of -1 differs from every fixed length, so a missing LenCampo is also filled
        // in. An "N" column that says 8, or says nothing, ends with 15.
        if (l != u'A' && l != u'M' && m_ini.ReadInteger(s, lenCampo, -1) != lunghezzaFissa(l))
            m_ini.WriteInteger(s, QStringLiteral("LenCampo"), lunghezzaFissa(l));
    }

    // The checker works directly on the caller's object and alters its text in memory, so it must
    // not outlive it.
    TResInfo &m_res;
    TMemIniFile &m_ini;
    // Decides whether the shared key columns are demanded, which happens from 1 to 99.
    int m_idRes;
    QString m_nome;
    QString m_inf;
    // Affects only the notice about a ".dbf" table name; errors are raised in either case.
    bool m_silenzioso;
    bool m_colonneVerificate;
};

using TListaRes = std::vector<std::unique_ptr<TResInfo>>;

std::unique_ptr<TResInfo> creaResInfo(const QString &NomeFileRes, int IdRes, const QString &NomeFileInf, bool Silenzioso,
                                      bool ColonneVerificate)
{
    // The object is handed over only after all checks have passed. If one raises, the half-checked
    // definition is destroyed here and its slot in the list stays empty.
    auto res = std::make_unique<TResInfo>(NomeFileRes);
    res->SetIdRes(IdRes);
    TVerificaRes(*res, IdRes, NomeFileInf, Silenzioso, ColonneVerificate).Esegui();
    return res;
}

// The cover page must define the compilation state strings.
bool verificaFrontespizio(const TListaRes &definizioni, bool silenzioso)
{
    // The cover page is IdRes 3. Both a list too short and an empty slot count as missing.
    const TResInfo *frontespizio = definizioni.size() > 3 ? definizioni[3].get() : nullptr;
    if (!frontespizio) {
        // GetResInfo looks in the process-wide list and not in the one passed in, so the report
        // fits only a call made on that list. The check of a separate set passes silenzioso as
        // true.
        if (!silenzioso)
            GetResInfo(3, 1);  // its message: "IdRes non trovata"
        return false;
    }
    for (const char *campo : {"statosq", "relazsq"}) {
        const QString nome = QString::fromLatin1(campo);
        // A column counts as present when its TipoCampo has text, so this one read covers both a
        // missing section and a missing type.
        if (frontespizio->MemIniFile().ReadString(nome, QStringLiteral("TipoCampo")).isEmpty()) {
            if (!silenzioso)
                ViewMessaggioTesto(QStringLiteral("Manca il campo: ") + nome + QStringLiteral(" nel quadro frontespizio"),
                                   QString(), tmInformazione);
            return false;
        }
    }
    return true;
}

// The digests of the definition sets whose columns this program found right, the newest first: a
// set stored with the same bytes again is loaded without checking its columns once more (every
// other check still runs). A cache of the user's own: one that cannot be read or written only costs
// the checks.
class TDefinizioniVerificate {
public:
    // An empty digest means that the set could not be read in full, and it must never count as
    // already checked.
    static bool Contiene(const QByteArray &Impronta) { return !Impronta.isEmpty() && leggi().contains(Impronta); }
    static void Registra(const QByteArray &Impronta)
    {
        // The file is read again just before it is rewritten. A digest already present is left
        // where it is, so the order is that of first recording and the 33rd new set pushes out the
        // oldest.
        QList<QByteArray> impronte = leggi();
        if (Impronta.isEmpty() || impronte.contains(Impronta))
            return;
        impronte.prepend(Impronta);
        // a few editions and versions side by side
        while (impronte.size() > 32)
            impronte.removeLast();
        const QString nome = file();
        QString errore;
        // A failed write is ignored on purpose of the cache: the next start simply checks the
        // columns again.
        if (QDir().mkpath(QFileInfo(nome).path()))
            ScriviFileIntero(nome, impronte.join('\n') + '\n', errore);
    }

private:
    static QString file()
    {
        return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/definizioni-verificate.txt");
    }
    static QList<QByteArray> leggi()
    {
        QFile f(file());
        // A missing file has size 0 and then fails to open, giving an empty list. The size limit
        // is ample, as 32 lines of 65 bytes take 2080 bytes.
        if (f.size() > 16 * 1024 || !f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> impronte;
        // The length test drops damaged lines and also the empty piece that split leaves after the
        // final newline.
        for (const QByteArray &riga : f.readAll().split('\n'))
            if (riga.size() == 2 * crypto_generichash_BYTES)
                impronte << riga;
        return impronte;
    }
};

// The digest of the ".inf" and of every ".res" it names, before any is loaded; empty when one of
// them is not stored (loading then stops on it).
QByteArray improntaInf(const QString &NomeFileInf, const TMemIniFile &inf)
{
    TImpronta impronta;
    impronta.AggiungiFile(NomeFileInf);
    // The caller has already added the built-in entries to inf, so their ".res" files count in the
    // digest too. Sections whose name is not a number are skipped, just as the loading does.
    for (const QString &s : inf.ReadSections()) {
        int id = -1;
        if (!isIntero(s, id) || id < 0)
            continue;
        const QString fileRes = inf.ReadString(s, QStringLiteral("FileRes")).trimmed();
        if (fileRes.isEmpty() || !EsisteFileTabella(fileRes))
            return {};
        impronta.AggiungiFile(fileRes);
    }
    return impronta.Fine();
}

// Loads every definition a stored ".inf" names into the list, raising on the first error: the
// built-in definitions are added, an IdRes given by two sections ("5" and "05", or "5" twice) is
// refused. Nothing is loaded when no section is a number.
// With Impronta: the set's digest is given back, and a set already found right by this program
// (TDefinizioniVerificate) is loaded without checking its columns again (*ColonneVerificate).
void caricaDefinizioni(const QString &NomeFileInf, TListaRes &definizioni, bool silenzioso, QByteArray *Impronta = nullptr,
                       bool *ColonneVerificate = nullptr)
{
    const QString righeInf = QStringLiteral("Nome file Inf: ") + NomeFileInf;
    // The ".inf" and every ".res" in one read of their two tables.
    const TLetturaFileStore lettura({GetNomeTabellaFile(QStringLiteral("definizioni.inf")),
                                     GetNomeTabellaFile(QStringLiteral("definizioni.res"))});
    // Parsed into a private copy, so the built-in sections added below never reach the stored
    // file.
    std::unique_ptr<TMemIniFile> inf = FileTabellaToMemIni(NomeFileInf);
    if (!inf)
        GeneraEccezione(QStringLiteral("Nome file Inf non leggibile: ") + NomeFileInf);
    for (const TResInterna &r : ResInterne) {
        const QString sezione = QString::number(r.IdRes);
        // This compares the section name as text, so it catches an ".inf" that has its own "500".
        // One written "0500" gets past here and is refused by the numeric check below.
        if (inf->SectionExists(sezione))
            GeneraEccezioneRighe({QStringLiteral("Res duplicata"), QStringLiteral("Id: ") + sezione, righeInf});
        inf->WriteString(sezione, QStringLiteral("FileRes"), QString::fromLatin1(r.FileRes));
    }
    // The digest has to be taken after the built-in entries are added and before any ".res" is
    // loaded, since it decides how each of them is checked.
    bool colonneVerificate = false;
    if (Impronta) {
        *Impronta = improntaInf(NomeFileInf, *inf);
        colonneVerificate = TDefinizioniVerificate::Contiene(*Impronta);
        if (ColonneVerificate)
            *ColonneVerificate = colonneVerificate;
    }
    // Repeated sections are listed here on purpose, because a plain section list would hide a
    // second "5". Numbers are compared, not texts, so "5" and "05" collide.
    QHash<int, QString> viste;
    int massimo = -1;
    for (const QString &s : inf->ReadSectionsRipetute()) {
        int id = -1;
        if (!isIntero(s, id) || id < 0)
            continue;
        if (viste.contains(id))
            GeneraEccezioneRighe({QStringLiteral("Res duplicata"), QStringLiteral("Id: ") + QString::number(id),
                                  QStringLiteral("Sezione: ") + s, righeInf});
        viste.insert(id, s);
        massimo = qMax(massimo, id);
    }
    // Tested before the list is sized, so a mistyped huge section number cannot ask for a huge
    // allocation.
    if (massimo > MassimoIdRes)
        GeneraEccezioneRighe({QStringLiteral("Max Section > 1000"), righeInf});
    if (massimo < 0)
        return;
    definizioni.clear();
    // One slot per number from 0 to the largest: with 500 as the largest there are 501 slots.
    // Numbers without a section stay null, so readers must expect gaps.
    definizioni.resize(static_cast<std::size_t>(massimo) + 1);
    const QStringList sezioni = inf->ReadSections();
    const QString totale = QString::number(sezioni.size());
    for (int i = 0; i < sezioni.size(); ++i) {
        int id = -1;
        if (!isIntero(sezioni[i], id) || id < 0)
            continue;
        const QStringList chiavi = inf->ReadSection(sezioni[i]);
        // Only FileRes is tested for repetition, without regard to case, because with two of them
        // it would be unclear which file the number stands for.
        if (std::count_if(chiavi.cbegin(), chiavi.cend(),
                          [](const QString &c) { return c.compare(QLatin1String("FileRes"), Qt::CaseInsensitive) == 0; }) > 1)
            GeneraEccezioneRighe({QStringLiteral("Sezione: ") + sezioni[i],
                                  QStringLiteral("Identificativo duplicato: ") + QStringLiteral("FileRes"), righeInf});
        const QString fileRes = inf->ReadString(sezioni[i], QStringLiteral("FileRes")).trimmed();
        if (fileRes.isEmpty())
            GeneraEccezioneRighe({QStringLiteral("Sezione: ") + sezioni[i],
                                  QStringLiteral("Valore non trovato: ") + QStringLiteral("FileRes"), righeInf});
        // The count runs over all the sections, including those skipped for not being numbers, so
        // the progress shown may jump.
        if (!silenzioso)
            SetSplashDescr(QStringLiteral("Caricamento file res: ") + fileRes + QLatin1Char(' ') + QString::number(i + 1) +
                           QStringLiteral(" di ") + totale);
        // Each definition enters its slot as soon as it is ready. An error further on therefore
        // leaves the earlier ones in place in the caller's list.
        definizioni[static_cast<std::size_t>(id)] = creaResInfo(fileRes, id, NomeFileInf, silenzioso, colonneVerificate);
    }
}

} // namespace

// --- TResInfo

TResInfo::TResInfo(const QString &ANomeFileRes) : m_nomeFileRes(ANomeFileRes)
{
    // Tested apart from the read below so that a file not in the store and one that cannot be
    // turned into an ini give different messages.
    if (!EsisteFileTabella(ANomeFileRes))
        GeneraEccezione(QStringLiteral("File \"res\" non trovato: ") + ANomeFileRes, QStringLiteral("TResInfo"));
    m_ini = FileTabellaToMemIni(ANomeFileRes);
    if (!m_ini)
        GeneraEccezione(QStringLiteral("Res non trovata: ") + ANomeFileRes);
    // Repeated names are kept, so SectionCount and the positions reflect the file as written and
    // the checker can find duplicates. The index is filled backwards, so the lowest position is
    // inserted last and wins.
    m_sezioni = m_ini->ReadSectionsRipetute();
    // The first of two equal names is the one found.
    for (int i = static_cast<int>(m_sezioni.size()) - 1; i >= 0; --i)
        m_indice.insert(piega(m_sezioni[i]), i);
}

TResInfo::~TResInfo() = default;

bool TResInfo::ValueExists(const QString &Section, const QString &Ident) const
{
    return m_ini->ValueExists(Section, Ident);
}

bool TResInfo::ValueExists(int Index, const QString &Ident) const
{
    return Index >= 0 && Index < SectionCount() && m_ini->ValueExists(m_sezioni[Index], Ident);
}

int TResInfo::IndexOfSection(const QString &S) const
{
    return m_indice.value(piega(S), -1);
}

QString TResInfo::GetSection(int Index) const
{
    // An index out of range gives an empty string and no report.
    return Index >= 0 && Index < SectionCount() ? m_sezioni[Index] : QString();
}

QString TResInfo::GetNomeTabella() const
{
    return m_ini->ReadString(SezioneGlobaleRes, QStringLiteral("FileDBF")).toLower();
}

QString TResInfo::GetFileMSK() const
{
    return m_ini->ReadString(SezioneGlobaleRes, QStringLiteral("FileMSK"));
}

// --- loading

std::unique_ptr<TResInfo> CreaResInfo(const QString &NomeFileRes, int IdRes, const QString &NomeFileInf, bool Silenzioso)
{
    // A single file has no set digest to look up, so its columns are always checked in full.
    return creaResInfo(NomeFileRes, IdRes, NomeFileInf, Silenzioso, false);
}

void VerificaDefinizioniInf(const QString &NomeFileInf)
{
    if (!EsisteFileTabella(NomeFileInf))
        GeneraEccezione(QStringLiteral("Nome file Inf ") + NomeFileInf + QStringLiteral(" non trovato"));
    // The set is built in a local list and destroyed on return, so the definitions in use are not
    // touched. No digest is asked for, which means the cache is neither read nor written and every
    // check runs.
    TListaRes definizioni;
    caricaDefinizioni(NomeFileInf, definizioni, true);
    if (definizioni.empty())
        GeneraEccezione(QStringLiteral("Nessuna definizione nel file Inf: ") + NomeFileInf);
    if (!verificaFrontespizio(definizioni, true))
        GeneraEccezione(QStringLiteral("Quadro frontespizio mancante o senza i campi statosq e relazsq"));
}

bool CreaResInfoList(const QString &NomeFileInf)
{
    // The old list goes first, even if the new ".inf" turns out to be missing. Pointers obtained
    // earlier from GetResInfo are invalid from this point on.
    FreeResInfoList();
    if (!EsisteFileTabella(NomeFileInf)) {
        ViewMessaggio({QStringLiteral("Funzione: CreaResInfoList"), QStringLiteral("Nome file Inf ") + NomeFileInf + QStringLiteral(" non trovato"),
                       QStringLiteral("Nome tabella:: ") + GetNomeTabellaFile(NomeFileInf)},
                      QString(), tmInformazione);
        return false;
    }
    const QString righeInf = QStringLiteral("Nome file Inf: ") + NomeFileInf;
    bool esito = false;
    try {
        // The list exists, though empty, from here on, and is filled in place so that whatever
        // loaded before an error remains reachable.
        lista.emplace();
        QByteArray impronta;
        bool colonneVerificate = false;
        caricaDefinizioni(NomeFileInf, *lista, false, &impronta, &colonneVerificate);
        if (lista->empty()) {
            lista.reset();
        } else {
            ImpostaIndiciDaDefinizioni();
            // Gives the name resolver a way to turn an IdRes into a table name; its flag chooses
            // between reporting mode 1 and silence.
            ImpostaRisolviNomeTabellaRes([](int id, bool mostra) { return GetNomeTabellaRes(id, mostra ? 1 : 0); });
            esito = verificaFrontespizio(*lista, false);
            // Reached only when everything loaded and the cover page is right. If the cover page
            // fails, the definitions stay in memory, but the digest stays empty and the set is not
            // recorded as verified.
            if (esito) {
                improntaLista = impronta;
                if (!colonneVerificate)
                    TDefinizioniVerificate::Registra(impronta);
            }
        }
    } catch (...) {
        // the definitions loaded before the error stay; a list never sized is no list
        if (lista && lista->empty())
            lista.reset();
        ViewEccezione(QStringLiteral("CreaResInfoList"), {righeInf});
        esito = false;
    }
    // Runs after success and after a caught error alike, so the splash window does not keep the
    // name of the last file.
    SetSplashDescr(QString());
    SetSplashCaption(QStringLiteral("Lettura file inf completata"), 100, 100);
    return esito;
}

void FreeResInfoList()
{
    // List and digest are dropped together, so the digest never describes definitions that are
    // gone.
    lista.reset();
    improntaLista.clear();
}

QByteArray ImprontaDefinizioni()
{
    // Empty also when a list exists but its loading did not complete successfully.
    return lista ? improntaLista : QByteArray();
}

// --- access to the list

int NumeroResInfo()
{
    return lista ? static_cast<int>(lista->size()) : 0;
}

bool EsisteResInfo(int IdRes)
{
    // The slot itself is tested too, because a number inside the range may be a gap.
    return lista && IdRes >= 0 && IdRes < NumeroResInfo() && (*lista)[static_cast<std::size_t>(IdRes)];
}

TResInfo *GetResInfo(int IdRes, quint8 Modo)
{
    // Without a list the answer is nullptr with no report, even with Modo 2, so a caller that asks
    // for an exception must still test the pointer.
    if (!lista)
        return nullptr;
    const QString riga = QStringLiteral("IdRes: ") + QString::number(IdRes);
    if (IdRes >= NumeroResInfo()) {
        SegnalaErrore(Modo, {QStringLiteral("IdRes > ResInfoList.Count"), riga}, QStringLiteral("GetResInfo"));
        return nullptr;
    }
    if (IdRes < 0) {
        SegnalaErrore(Modo, {QStringLiteral("IdRes < 0"), riga}, QStringLiteral("GetResInfo"));
        return nullptr;
    }
    // The list keeps ownership: the pointer must not be deleted and is good until the list is
    // freed or rebuilt. A gap is reported according to Modo and then returned as nullptr.
    TResInfo *res = (*lista)[static_cast<std::size_t>(IdRes)].get();
    if (!res)
        SegnalaErrore(Modo, {QStringLiteral("IdRes non trovata"), riga}, QStringLiteral("GetResInfo"));
    return res;
}
