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


namespace {

// A name as pg_dump writes it: plain lower case, or between double quotes with "" for a quote.
// Reads it from the front of testo; empty when there is none.
QString identificatore(QStringView &testo)
{
    if (testo.startsWith(u'"')) {
        QString nome;
        for (qsizetype i = 1; i < testo.size(); ++i) {
            if (testo[i] != u'"') {
                nome += testo[i];
                continue;
            }
            if (i + 1 < testo.size() && testo[i + 1] == u'"') {
                nome += u'"';
                ++i;
                continue;
            }
            testo = testo.mid(i + 1);
            return nome;
        }
        return {};
    }
    qsizetype i = 0;
    while (i < testo.size() && ((testo[i] >= u'a' && testo[i] <= u'z') || testo[i] == u'_' || testo[i] == u'$' ||
                                (i > 0 && testo[i] >= u'0' && testo[i] <= u'9')))
        ++i;
    const QString nome = testo.left(i).toString();
    testo = testo.mid(i);
    return nome;
}

// "<schema>.<name>" at the front of testo, of Schema only.
QString nomeDelloSchema(QStringView &testo, const QString &schema, const QString &riga)
{
    const QString s = identificatore(testo);
    if (s != schema || !testo.startsWith(u'.'))
        rifiuta(QStringLiteral("oggetto di un altro schema: ") + riga);
    testo = testo.mid(1);
    const QString nome = identificatore(testo);
    if (nome.isEmpty())
        rifiuta(riga);
    return nome;
}

} // namespace

void LeggiDatiCopiaPostgres(QIODevice &Dati, const QString &Schema, const TDestinazioneRighe &Destinazione, qint64 RigaMassima)
{
    static const QRegularExpression impostazione(QStringLiteral("^SET [a-z_]+ = [A-Za-z0-9_']*;$"));
    static const QRegularExpression sequenza(QStringLiteral("^SELECT pg_catalog\\.setval\\('((?:[^']|'')+)', (\\d{1,18}), (true|false)\\);$"));
    static const QRegularExpression restrizione(QStringLiteral("^\\\\(un)?restrict [A-Za-z0-9]+$"));
    bool inRighe = false;
    qsizetype campi = 0;
    QByteArray blocco;
    const auto passa = [&] {
        if (!blocco.isEmpty())
            Destinazione.Righe(blocco);
        blocco.clear();
    };
    // a line with its end, read a piece at a time and no further than a byte past RigaMassima
    const auto leggiRiga = [&] {
        QByteArray riga;
        char pezzo[64 * 1024];
        while (riga.size() <= RigaMassima) {
            const qint64 letti = Dati.readLine(pezzo, sizeof pezzo);
            if (letti <= 0)
                break;
            riga.append(pezzo, letti);
            if (riga.endsWith('\n'))
                break;
        }
        return riga;
    };
    QString tabella;
    while (!Dati.atEnd()) {
        const QByteArray grezza = leggiRiga();
        if (grezza.isEmpty())
            break;
        if (grezza.size() - (grezza.endsWith('\n') ? 1 : 0) > RigaMassima)
            throw EBackupRifiutato({QStringLiteral("Il file di backup contiene ") +
                                        (inRighe ? QStringLiteral("nella tabella ") + TestoEsternoPerMessaggio(tabella) + QStringLiteral(" una riga")
                                                 : QStringLiteral("una riga")) +
                                        QStringLiteral(" più lunga di ") + QString::number(RigaMassima / (1024 * 1024)) +
                                        QStringLiteral(" MB, il massimo che il ripristino accetta: il ripristino non è stato eseguito."),
                                    QStringLiteral("L'archivio non è stato modificato.")});
        if (inRighe) {
            if (grezza == "\\.\n" || grezza == "\\.") {
                passa();
                Destinazione.FineTabella();
                inRighe = false;
                continue;
            }
            // a row ends at its line end; a carriage return, "\." or a "\" before the line end in it
            // is never pg_dump's (the server would end the rows there, or join the next line)
            if (!grezza.endsWith('\n') || grezza.contains('\r'))
                rifiuta(QStringLiteral("riga della tabella non valida: ") + QString::fromUtf8(grezza.left(80)));
            for (qsizetype i = grezza.indexOf('\\'); i >= 0; i = grezza.indexOf('\\', i + 2))
                if (grezza[i + 1] == '.' || grezza[i + 1] == '\n')
                    rifiuta(QStringLiteral("riga della tabella con una fine delle righe: ") + QString::fromUtf8(grezza.left(80)));
            if (grezza.count('\t') + 1 != campi)
                rifiuta(QStringLiteral("riga con un numero di campi diverso dalle colonne: ") + QString::fromUtf8(grezza.left(80)));
            blocco += grezza;
            if (blocco.size() >= (1 << 20))
                passa();
            continue;
        }
        const QString riga = QString::fromUtf8(grezza).chopped(grezza.endsWith('\n') ? 1 : 0);
        if (riga.isEmpty() || riga.startsWith(QLatin1String("--")) || restrizione.match(riga).hasMatch() ||
            riga == QLatin1String("SELECT pg_catalog.set_config('search_path', '', false);"))
            continue;
        if (impostazione.match(riga).hasMatch()) {
            if (riga.startsWith(QLatin1String("SET client_encoding ")) && riga != QLatin1String("SET client_encoding = 'UTF8';"))
                rifiuta(QStringLiteral("codifica non ammessa: ") + riga);
            continue;
        }
        if (const auto m = sequenza.match(riga); m.hasMatch()) {
            const QString costante = m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
            QStringView resto(costante);
            const QString nome = nomeDelloSchema(resto, Schema, riga);
            if (!resto.isEmpty())
                rifiuta(riga);
            Destinazione.Sequenza(nome, m.captured(2).toLongLong(), m.captured(3) == QLatin1String("true"));
            continue;
        }
        // "COPY <schema>.<table> (<column>, ...) FROM stdin;"
        if (!riga.startsWith(QLatin1String("COPY ")))
            rifiuta(riga);
        QStringView resto = QStringView(riga).mid(5);
        const QString nomeTabella = nomeDelloSchema(resto, Schema, riga);
        if (!resto.startsWith(QLatin1String(" (")))
            rifiuta(riga);
        resto = resto.mid(2);
        QStringList colonne;
        for (;;) {
            const QString c = identificatore(resto);
            if (c.isEmpty())
                rifiuta(riga);
            colonne << c;
            if (resto.startsWith(QLatin1String(", "))) {
                resto = resto.mid(2);
                continue;
            }
            if (resto != QLatin1String(") FROM stdin;"))
                rifiuta(riga);
            break;
        }
        Destinazione.Tabella(nomeTabella, colonne);
        tabella = nomeTabella;
        inRighe = true;
        campi = colonne.size();
    }
    if (inRighe)
        rifiuta(QStringLiteral("righe della tabella non terminate"));
}

namespace {

[[noreturn]] void rifiutaDefinizione(const QString &dettaglio)
{
    throw EBackupRifiutato({QStringLiteral("Il file di backup contiene una tabella che l'archivio non ha, definita in una forma che il "
                                           "programma non accetta: il ripristino non è stato eseguito."),
                            QStringLiteral("L'archivio non è stato modificato."), QString(),
                            QStringLiteral("Dettaglio tecnico: ") + TestoEsternoPerMessaggio(dettaglio, 200)});
}

// A name as the copy may print it, bare or quoted; the archive's names never need more.
const QString nomeCopia = QStringLiteral(R"((?:[a-z_][a-z0-9_]{0,62}|"[a-z_][a-z0-9_]{0,62}"))");

QString nudo(const QString &nome)
{
    return nome.startsWith(u'"') ? nome.mid(1, nome.size() - 2) : nome;
}

QString quotatoCopia(const QString &nome)
{
    return u'"' + nome + u'"';
}

QRegularExpression esatta(const QString &modello)
{
    return QRegularExpression(u'^' + modello + u'$');
}

} // namespace

QList<TTabellaCopiaPostgres> LeggiTabelleNuoveCopiaPostgres(const QByteArray &Testo, const QString &Schema,
                                                             const QStringList &Esistenti)
{
    // the statements, each with its lines; comments and empty lines only between them
    QList<QStringList> istruzioni;
    QStringList corrente;
    for (const QByteArray &grezza : Testo.split('\n')) {
        const QString riga = QString::fromUtf8(grezza);
        // comments, empty lines and psql's own commands only between statements
        if (corrente.isEmpty() && (riga.trimmed().isEmpty() || riga.startsWith(QLatin1String("--")) || riga.startsWith(u'\\')))
            continue;
        corrente << riga;
        if (riga.trimmed().endsWith(u';')) {
            istruzioni << corrente;
            corrente.clear();
        }
    }
    const QString s = QStringLiteral("(?:") + QRegularExpression::escape(Schema) + QStringLiteral("|\"") + QRegularExpression::escape(Schema) +
                      QStringLiteral("\")\\.");
    const QString schemaSql = quotatoCopia(Schema) + u'.';
    const QString tipo = QStringLiteral(R"((text|bytea|boolean|date|integer|bigint|smallint|real|double precision|)"
                                        R"(numeric(?:\(\d{1,4}(?:,\d{1,4})?\))?|character varying(?:\(\d{1,5}\))?|)"
                                        R"(character(?:\(\d{1,5}\))?|timestamp(?:\(\d\))?(?: without time zone)?))");
    const QString valore = QStringLiteral(R"(''::(?:text|character varying|bpchar)|-?\d{1,20}(?:\.\d{1,20})?)");
    const QRegularExpression creaTabella = esatta(QStringLiteral("CREATE TABLE ") + s + u'(' + nomeCopia + QStringLiteral(") \\("));
    const QRegularExpression colonna = esatta(QStringLiteral("    (") + nomeCopia + QStringLiteral(") ") + tipo +
                                              QStringLiteral("((?: COLLATE ") + s + QStringLiteral("(?:ci|\"ci\")| DEFAULT (?:") + valore +
                                              QStringLiteral(")| NOT NULL)*),?"));
    const QRegularExpression clausola(QStringLiteral(" (COLLATE|DEFAULT|NOT NULL)(?: ") + s + QStringLiteral("(?:ci|\"ci\")| (") + valore +
                                      QStringLiteral("))?"));
    const QString nomi = u'(' + nomeCopia + QStringLiteral("(?:, ") + nomeCopia + QStringLiteral(")*)");
    const QRegularExpression identita =
        esatta(QStringLiteral("ALTER TABLE (?:ONLY )?") + s + u'(' + nomeCopia + QStringLiteral(") ALTER COLUMN (") + nomeCopia +
               QStringLiteral(") ADD GENERATED (ALWAYS|BY DEFAULT) AS IDENTITY \\( SEQUENCE NAME ") + s + u'(' + nomeCopia +
               QStringLiteral(R"()((?: (?:START WITH|INCREMENT BY|MINVALUE|MAXVALUE|CACHE) -?\d{1,20}| NO MINVALUE| NO MAXVALUE)*) \);)"));
    const QRegularExpression opzione(QStringLiteral(R"( (START WITH|INCREMENT BY|MINVALUE|MAXVALUE|CACHE|NO MINVALUE|NO MAXVALUE)(?: (-?\d{1,20}))?)"));
    const QRegularExpression chiave = esatta(QStringLiteral("ALTER TABLE (?:ONLY )?") + s + u'(' + nomeCopia + QStringLiteral(") ADD CONSTRAINT (") +
                                             nomeCopia + QStringLiteral(") PRIMARY KEY \\(") + nomi + QStringLiteral("\\);"));
    const QRegularExpression indice = esatta(QStringLiteral("CREATE (UNIQUE )?INDEX (") + nomeCopia + QStringLiteral(") ON (?:ONLY )?") + s +
                                             u'(' + nomeCopia + QStringLiteral(") USING btree \\(") + nomi + QStringLiteral("\\);"));

    QList<TTabellaCopiaPostgres> nuove;
    QHash<QString, QStringList> colonneNuove;
    QList<bool> definite(istruzioni.size(), false);
    // the tables first: the other statements name them
    for (qsizetype i = 0; i < istruzioni.size(); ++i) {
        const QStringList &righe = istruzioni[i];
        if (!righe[0].startsWith(QLatin1String("CREATE TABLE ")))
            continue;
        const auto t = creaTabella.match(righe[0]);
        if (!t.hasMatch())
            rifiutaDefinizione(righe[0]);
        const QString tabella = nudo(t.captured(1));
        if (Esistenti.contains(tabella))
            continue;
        if (colonneNuove.contains(tabella))
            rifiutaDefinizione(QStringLiteral("tabella ripetuta: ") + tabella);
        if (righe.size() < 3 || righe.last() != QLatin1String(");"))
            rifiutaDefinizione(righe.join(u' '));
        QStringList definizioni;
        QStringList &campi = colonneNuove[tabella];
        for (qsizetype r = 1; r + 1 < righe.size(); ++r) {
            const auto c = colonna.match(righe[r]);
            // a comma after every column but the last
            if (!c.hasMatch() || righe[r].endsWith(u',') != (r + 2 < righe.size()))
                rifiutaDefinizione(righe[r]);
            const QString nome = nudo(c.captured(1));
            if (campi.contains(nome))
                rifiutaDefinizione(QStringLiteral("colonna ripetuta: ") + nome);
            campi << nome;
            QString definizione = quotatoCopia(nome) + u' ' + c.captured(2);
            QSet<QString> viste;
            for (auto it = clausola.globalMatch(c.captured(3)); it.hasNext();) {
                const auto k = it.next();
                if (viste.contains(k.captured(1)))
                    rifiutaDefinizione(righe[r]);
                viste.insert(k.captured(1));
                if (k.captured(1) == QLatin1String("COLLATE"))
                    definizione += QStringLiteral(" collate ") + schemaSql + QStringLiteral("ci");
                else if (k.captured(1) == QLatin1String("NOT NULL"))
                    definizione += QStringLiteral(" not null");
                else
                    definizione += QStringLiteral(" default ") + (k.captured(2).startsWith(u'\'') ? QStringLiteral("''") : k.captured(2));
            }
            definizioni << definizione;
        }
        nuove << TTabellaCopiaPostgres{tabella, {QStringLiteral("create table ") + schemaSql + quotatoCopia(tabella) + QStringLiteral(" (") +
                                                 definizioni.join(QStringLiteral(", ")) + u')'}};
        definite[i] = true;
    }
    if (nuove.isEmpty())
        return nuove;
    const auto aggiungi = [&](const QString &tabella, const QString &istruzione) {
        for (TTabellaCopiaPostgres &t : nuove)
            if (t.Nome == tabella)
                t.Istruzioni << istruzione;
    };
    const auto colonneDi = [&](const QString &tabella, const QString &elenco) {
        QStringList lista;
        for (const QString &c : elenco.split(QStringLiteral(", "))) {
            if (!colonneNuove[tabella].contains(nudo(c)) || lista.contains(quotatoCopia(nudo(c))))
                rifiutaDefinizione(QStringLiteral("colonna assente nella tabella ") + tabella + QStringLiteral(": ") + c);
            lista << quotatoCopia(nudo(c));
        }
        return lista.join(QStringLiteral(", "));
    };
    // any mention of a new table outside the statements understood refuses the copy
    QStringList nomiNuove;
    for (const TTabellaCopiaPostgres &t : std::as_const(nuove))
        nomiNuove << QRegularExpression::escape(t.Nome) << u'"' + QRegularExpression::escape(t.Nome) + u'"';
    const QRegularExpression menzione(s + u'(' + nomiNuove.join(u'|') + QStringLiteral(")(?![a-z0-9_])"));
    for (qsizetype i = 0; i < istruzioni.size(); ++i) {
        if (definite[i])
            continue;
        const QString testo = istruzioni[i].join(u' ').simplified();
        if (const auto m = identita.match(testo); m.hasMatch() && colonneNuove.contains(nudo(m.captured(1)))) {
            const QString tabella = nudo(m.captured(1));
            QString opzioni;
            for (auto it = opzione.globalMatch(m.captured(5)); it.hasNext();) {
                const auto o = it.next();
                const bool conNumero = !o.captured(1).startsWith(QLatin1String("NO "));
                if (conNumero == o.captured(2).isEmpty())
                    rifiutaDefinizione(testo);
                opzioni += u' ' + o.captured(1).toLower() + (conNumero ? u' ' + o.captured(2) : QString());
            }
            aggiungi(tabella, QStringLiteral("alter table ") + schemaSql + quotatoCopia(tabella) + QStringLiteral(" alter column ") +
                                  colonneDi(tabella, m.captured(2)) + QStringLiteral(" add generated ") + m.captured(3).toLower() +
                                  QStringLiteral(" as identity (sequence name ") + schemaSql + quotatoCopia(nudo(m.captured(4))) + opzioni +
                                  u')');
        } else if (const auto k = chiave.match(testo); k.hasMatch() && colonneNuove.contains(nudo(k.captured(1)))) {
            const QString tabella = nudo(k.captured(1));
            aggiungi(tabella, QStringLiteral("alter table ") + schemaSql + quotatoCopia(tabella) + QStringLiteral(" add constraint ") +
                                  quotatoCopia(nudo(k.captured(2))) + QStringLiteral(" primary key (") + colonneDi(tabella, k.captured(3)) + u')');
        } else if (const auto x = indice.match(testo); x.hasMatch() && colonneNuove.contains(nudo(x.captured(3)))) {
            const QString tabella = nudo(x.captured(3));
            aggiungi(tabella, QStringLiteral("create ") + (x.captured(1).isEmpty() ? QString() : QStringLiteral("unique ")) +
                                  QStringLiteral("index ") + quotatoCopia(nudo(x.captured(2))) + QStringLiteral(" on ") + schemaSql +
                                  quotatoCopia(tabella) + QStringLiteral(" (") + colonneDi(tabella, x.captured(4)) + u')');
        } else if (menzione.match(testo).hasMatch()) {
            rifiutaDefinizione(testo);
        }
    }
    return nuove;
}
