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

void LeggiDatiCopiaPostgres(QIODevice &Dati, const QString &Schema, const TDestinazioneRighe &Destinazione)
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
    while (!Dati.atEnd()) {
        const QByteArray grezza = Dati.readLine();
        if (grezza.isEmpty())
            break;
        if (inRighe) {
            if (grezza == "\\.\n" || grezza == "\\.") {
                passa();
                Destinazione.FineTabella();
                inRighe = false;
                continue;
            }
            // a row ends at its line end; a carriage return or "\." in it is never pg_dump's
            if (!grezza.endsWith('\n') || grezza.contains('\r') || grezza.startsWith("\\."))
                rifiuta(QStringLiteral("riga della tabella non valida: ") + QString::fromUtf8(grezza.left(80)));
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
        const QString tabella = nomeDelloSchema(resto, Schema, riga);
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
        Destinazione.Tabella(tabella, colonne);
        inRighe = true;
        campi = colonne.size();
    }
    if (inRighe)
        rifiuta(QStringLiteral("righe della tabella non terminate"));
}
