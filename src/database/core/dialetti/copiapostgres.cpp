#include "database/core/dialetti/copiapostgres.h"

#include "database/core/backup/filebackup.h"
#include "foundation/core/file/letturaesterna.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace {

[[noreturn]] void rifiuta(const QString &dettaglio)
{
    throw EBackupRifiutato({QStringLiteral("Il file di backup contiene oggetti o istruzioni estranei all'archivio: il ripristino "
                                           "non è stato eseguito."),
                            QStringLiteral("L'archivio non è stato modificato."), QString(),
                            QStringLiteral("Dettaglio tecnico: ") + TestoEsternoPerMessaggio(dettaglio, 200)});
}

// The kinds of object a backup of an archive holds, longest first (a kind may begin another's name).
const QStringList &tipiAmmessi()
{
    static const QStringList tipi = {QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("SEQUENCE SET"), QStringLiteral("TABLE DATA"),
                                     QStringLiteral("CONSTRAINT"),        QStringLiteral("COLLATION"),    QStringLiteral("SEQUENCE"),
                                     QStringLiteral("DEFAULT"),           QStringLiteral("SCHEMA"),       QStringLiteral("INDEX"),
                                     QStringLiteral("TABLE")};
    return tipi;
}

// A statement of the script, as the server will read it: comments gone, blanks collapsed to one,
// each string constant as '' with its text kept apart, each quoted name as the schema (when it is
// the schema) or as the plain name q.
struct TIstruzione {
    QString Testo;
    QStringList Costanti;
};

class TLettoreScript {
public:
    TLettoreScript(const QByteArray &script, const QString &schema) : m_s(QString::fromUtf8(script)), m_schema(schema) {}

    // The next statement; false at the end of the script.
    bool Prossima(TIstruzione &istr)
    {
        istr = {};
        QString testo;
        bool inizioRiga = m_i == 0 || m_s[m_i - 1] == u'\n';
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (inizioRiga && testo.trimmed().isEmpty() && c == u'\\') {
                meta();
                continue;
            }
            inizioRiga = false;
            if (c == u'\n') {
                inizioRiga = true;
                testo += u' ';
                ++m_i;
            } else if (c == u'\'') {
                if (m_i > 0 && (m_s[m_i - 1].isLetterOrNumber() || m_s[m_i - 1] == u'_' || m_s[m_i - 1] == u'&'))
                    rifiuta(QStringLiteral("costante di forma non ammessa: ") + m_s.mid(m_i - 1, 40));
                istr.Costanti << costante(u'\'');
                testo += QStringLiteral("''");
            } else if (c == u'"') {
                const QString nome = costante(u'"');
                testo += nome == m_schema ? m_schema : QStringLiteral("q");
            } else if (c == u'-' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'-') {
                while (m_i < m_s.size() && m_s[m_i] != u'\n')
                    ++m_i;
            } else if (c == u';') {
                ++m_i;
                istr.Testo = testo.simplified();
                if (istr.Testo.isEmpty())
                    rifiuta(QStringLiteral("istruzione vuota"));
                return true;
            } else if (c == u'\\' || c == u'$' || (c == u'/' && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'*') ||
                       (c == u':' && m_i + 1 < m_s.size() && m_s[m_i + 1] != u':' && (m_i == 0 || m_s[m_i - 1] != u':'))) {
                // psql's commands and variables, dollar quoting, block comments: never in a backup of ours
                rifiuta(QStringLiteral("carattere non ammesso: ") + m_s.mid(m_i, 40));
            } else {
                testo += c;
                ++m_i;
            }
        }
        if (!testo.trimmed().isEmpty())
            rifiuta(QStringLiteral("istruzione non terminata: ") + testo.trimmed());
        return false;
    }

    // After "COPY ... FROM stdin;": the rows, up to the line "\.".
    void SaltaRighe()
    {
        while (m_i < m_s.size() && m_s[m_i] != u'\n')
            if (!m_s[m_i++].isSpace())
                rifiuta(QStringLiteral("testo dopo l'istruzione COPY"));
        for (;;) {
            if (m_i >= m_s.size())
                rifiuta(QStringLiteral("righe della tabella non terminate"));
            ++m_i;  // the line end
            const qsizetype fine = m_s.indexOf(u'\n', m_i);
            const QStringView riga = QStringView(m_s).mid(m_i, (fine < 0 ? m_s.size() : fine) - m_i);
            m_i = fine < 0 ? m_s.size() : fine;
            if (riga == u"\\.")
                return;
        }
    }

private:
    QString costante(QChar delimitatore)
    {
        QString v;
        for (++m_i; m_i < m_s.size(); ++m_i) {
            if (m_s[m_i] == delimitatore) {
                if (m_i + 1 < m_s.size() && m_s[m_i + 1] == delimitatore) {
                    v += delimitatore;
                    ++m_i;
                    continue;
                }
                ++m_i;
                return v;
            }
            v += m_s[m_i];
        }
        rifiuta(QStringLiteral("costante non terminata"));
    }

    // A line of psql's: only the pair that shields the script from every other command.
    void meta()
    {
        const qsizetype fine = m_s.indexOf(u'\n', m_i);
        const QString riga = m_s.mid(m_i, (fine < 0 ? m_s.size() : fine) - m_i);
        static const QRegularExpression ammessa(QStringLiteral("^\\\\(un)?restrict [A-Za-z0-9]+$"));
        if (!ammessa.match(riga).hasMatch())
            rifiuta(QStringLiteral("comando psql: ") + riga);
        m_i = fine < 0 ? m_s.size() : fine;
    }

    QString m_s;
    QString m_schema;
    qsizetype m_i = 0;
};

// The settings pg_restore writes at the head of its script, with the values it writes.
bool impostazioneAmmessa(const QString &nome, const QString &valore, const QStringList &costanti)
{
    static const QSet<QString> libere = {QStringLiteral("statement_timeout"), QStringLiteral("lock_timeout"),
                                         QStringLiteral("idle_in_transaction_session_timeout"), QStringLiteral("transaction_timeout"),
                                         QStringLiteral("check_function_bodies"), QStringLiteral("xmloption"),
                                         QStringLiteral("client_min_messages"), QStringLiteral("row_security"),
                                         QStringLiteral("default_tablespace"), QStringLiteral("default_table_access_method"),
                                         QStringLiteral("default_with_oids")};
    if (nome == QLatin1String("client_encoding"))
        return valore == QLatin1String("''") && costanti == QStringList{QStringLiteral("UTF8")};
    if (nome == QLatin1String("standard_conforming_strings"))
        return valore == QLatin1String("on");
    return libere.contains(nome);
}

class TControlloScript {
public:
    explicit TControlloScript(const QString &schema) : m_schema(schema)
    {
        const QString s = QRegularExpression::escape(schema);
        const QString n = QStringLiteral("[a-z_][a-z0-9_]*");
        const auto re = [](const QString &t) { return QRegularExpression(QStringLiteral("^") + t + QStringLiteral("$")); };
        m_set = re(QStringLiteral("SET (%1) = (.+)").arg(n));
        m_setval = re(QStringLiteral("SELECT pg_catalog\\.setval\\('', \\d+, (true|false)\\)"));
        m_config = re(QStringLiteral("SELECT pg_catalog\\.set_config\\('', '', false\\)"));
        m_forme = {
            re(QStringLiteral("CREATE COLLATION %1\\.%2 \\(.*\\)").arg(s, n)),
            re(QStringLiteral("CREATE TABLE %1\\.%2 \\(.*\\)").arg(s, n)),
            re(QStringLiteral("CREATE SEQUENCE %1\\.%2( .*)?").arg(s, n)),
            re(QStringLiteral("ALTER SEQUENCE %1\\.%2 OWNED BY %1\\.%2\\.%2").arg(s, n)),
            re(QStringLiteral("ALTER TABLE (ONLY )?%1\\.%2 ALTER COLUMN %2 ADD GENERATED (ALWAYS|BY DEFAULT) AS IDENTITY \\(.*\\)").arg(s, n)),
            re(QStringLiteral("ALTER TABLE (ONLY )?%1\\.%2 ADD CONSTRAINT %2 (PRIMARY KEY|UNIQUE) \\([^()]*\\)").arg(s, n)),
            re(QStringLiteral("CREATE (UNIQUE )?INDEX %2 ON (ONLY )?%1\\.%2 USING btree \\(.*\\)").arg(s, n)),
        };
        m_copia = re(QStringLiteral("COPY %1\\.%2 \\([^()]*\\) FROM stdin").arg(s, n));
    }

    // Whether the statement is a COPY whose rows follow.
    bool Controlla(const TIstruzione &istr)
    {
        const QString &t = istr.Testo;
        if (const auto m = m_set.match(t); m.hasMatch()) {
            if (!impostazioneAmmessa(m.captured(1), m.captured(2), istr.Costanti))
                rifiuta(t);
            return false;
        }
        if (m_config.match(t).hasMatch()) {
            if (istr.Costanti != QStringList{QStringLiteral("search_path"), QString()})
                rifiuta(t);
            return false;
        }
        if (m_setval.match(t).hasMatch()) {
            // the sequence named in the constant: the schema's
            static const QRegularExpression sequenza(QStringLiteral("^(\"?)([a-z_][a-z0-9_]*)\\1\\.\"?[a-z_][a-z0-9_]*\"?$"));
            const auto m = istr.Costanti.size() == 1 ? sequenza.match(istr.Costanti[0]) : QRegularExpressionMatch();
            if (!m.hasMatch() || m.captured(2) != m_schema)
                rifiuta(t);
            return false;
        }
        const bool copia = m_copia.match(t).hasMatch();
        bool forma = copia;
        for (const QRegularExpression &f : std::as_const(m_forme))
            forma = forma || f.match(t).hasMatch();
        if (!forma)
            rifiuta(t);
        nomiEChiamate(t);
        return copia;
    }

private:
    // Every name with a qualifier is of the schema (or a type of the catalogue); a parenthesis
    // follows a type, a keyword or a name of the schema, never a function of the server.
    void nomiEChiamate(const QString &t)
    {
        static const QRegularExpression qualificato(QStringLiteral("\\b([a-z_][a-z0-9_]*)\\s*\\.\\s*([a-z_][a-z0-9_]*)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        for (auto it = qualificato.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == m_schema)
                continue;
            // only types and casts of the catalogue, never a function of it
            if (m.captured(1) == QLatin1String("pg_catalog") && !t.mid(m.capturedEnd()).trimmed().startsWith(u'('))
                continue;
            rifiuta(t);
        }
        static const QRegularExpression chiamata(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*\\("));
        static const QSet<QString> ammesse = {
            QStringLiteral("varying"), QStringLiteral("character"), QStringLiteral("varchar"), QStringLiteral("numeric"),
            QStringLiteral("decimal"), QStringLiteral("char"),      QStringLiteral("bpchar"),  QStringLiteral("time"),
            QStringLiteral("timestamp"), QStringLiteral("IDENTITY"), QStringLiteral("KEY"),    QStringLiteral("UNIQUE"),
            QStringLiteral("btree")};
        for (auto it = chiamata.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            const QString nome = m.captured(1);
            // the object a statement makes or fills: "<schema>.<name> ("
            const qsizetype prima = m.capturedStart(1) - 1;
            if (prima > 0 && t[prima] == u'.' && t.left(prima).endsWith(m_schema))
                continue;
            if (!ammesse.contains(nome))
                rifiuta(t);
        }
    }

    QString m_schema;
    QRegularExpression m_set, m_setval, m_config, m_copia;
    QList<QRegularExpression> m_forme;
};

} // namespace

void ControllaIndiceCopiaPostgres(const QByteArray &Indice, const QString &Schema)
{
    bool conSchema = false;
    for (const QByteArray &grezza : Indice.split('\n')) {
        const QString riga = QString::fromUtf8(grezza).trimmed();
        if (riga.isEmpty() || riga.startsWith(u';'))
            continue;
        // "<id>; <table oid> <oid> <KIND> <namespace> <name> <owner>"
        static const QRegularExpression voce(QStringLiteral("^\\d+; \\d+ \\d+ (.*)$"));
        const auto m = voce.match(riga);
        if (!m.hasMatch())
            rifiuta(riga);
        const QString resto = m.captured(1);
        QString tipo;
        for (const QString &t : tipiAmmessi())
            if (resto.startsWith(t + u' ')) {
                tipo = t;
                break;
            }
        if (tipo.isEmpty())
            rifiuta(QStringLiteral("oggetto non ammesso: ") + riga);
        const QStringList parti = resto.mid(tipo.size() + 1).split(u' ');
        if (tipo == QLatin1String("SCHEMA")) {
            // "SCHEMA - <name> <owner>"
            if (parti.size() < 2 || parti[0] != QLatin1String("-") || parti[1] != Schema)
                rifiuta(QStringLiteral("schema non ammesso: ") + riga);
            conSchema = true;
        } else if (parti.isEmpty() || parti[0] != Schema) {
            rifiuta(QStringLiteral("oggetto di un altro schema: ") + riga);
        }
    }
    if (!conSchema)
        rifiuta(QStringLiteral("schema ") + Schema + QStringLiteral(" assente"));
}

void ControllaScriptCopiaPostgres(const QByteArray &Script, const QString &Schema)
{
    TLettoreScript lettore(Script, Schema);
    TControlloScript controllo(Schema);
    TIstruzione istr;
    bool tabelle = false;
    while (lettore.Prossima(istr)) {
        tabelle = tabelle || istr.Testo.startsWith(QLatin1String("CREATE TABLE "));
        if (controllo.Controlla(istr))
            lettore.SaltaRighe();
    }
    if (!tabelle)
        rifiuta(QStringLiteral("nessuna tabella dell'archivio"));
}
