#include "foundation/core/messaggi/registri.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Omesso = QStringLiteral("<omesso>");

// Texts between apostrophes (a doubled one inside) or double quotes, the program's way of writing
// a literal, and the server's way of quoting a value; numbers standing alone (not the digits of a
// name such as key1 or tbl_2025).
const QRegularExpression &letteraleRegistro()
{
    static const QRegularExpression r(QStringLiteral("'(?:[^']|'')*'?|\"[^\"]*\"?|(?<![\\w.])[-+]?\\d+(?:[.,]\\d+)?(?![\\w.])"));
    return r;
}

// One line of what a database server says of a refused statement. The values of a key, "(key1)=
// (ROSSI MARIO)", go wherever they appear. A line under the server's label in capitals ("DETAIL:",
// "DETTAGLI:", "ERROR:", "LINE 1:", in the language of the server and of its library) also loses
// what it quotes, its numbers and the row it lists at its end ("Failing row contains (...)").
QString formaRigaServer(QString riga)
{
    static const QRegularExpression valoriChiave(QStringLiteral("(\\)\\s*=\\s*)\\(.*\\)"));
    static const QRegularExpression etichetta(QStringLiteral("(?<![\\p{L}\\p{N}_])\\p{Lu}{2,}(?: \\p{Lu}{2,})*(?: \\d+)?:\\s"));
    static const QRegularExpression rigaElencata(QStringLiteral("(?<=\\s)\\(.*\\)(?=\\.?\\s*$)"));
    riga.replace(valoriChiave, QStringLiteral("\\1(?)"));
    const QRegularExpressionMatch m = etichetta.match(riga);
    if (!m.hasMatch())
        return riga;
    QString testo = riga.mid(m.capturedEnd());
    testo.replace(letteraleRegistro(), QStringLiteral("?"));
    testo.replace(rigaElencata, QStringLiteral("(?)"));
    return riga.left(m.capturedEnd()) + testo;
}

} // namespace

QString FormaIstruzioneSQL(const QString &SQL)
{
    QString forma = SQL;
    forma.replace(letteraleRegistro(), QStringLiteral("?"));
    return forma.simplified();
}

QString RigaPerRegistro(const QString &Riga)
{
    // a statement or its values may run over several lines (the console's query box), and follow
    // other lines: from its label on, all of it
    static const QRegularExpression etichettaSQL(QStringLiteral("^([ \\t]*(?:SQL|Query|Istruzione)[^:\\n]{0,20}:\\s*)(.*)$"),
                                                 QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression etichettaValori(QStringLiteral("^([ \\t]*Valor[ei][^:\\n]{0,30}:\\s*).+$"),
                                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption |
                                                        QRegularExpression::DotMatchesEverythingOption);
    // a personal codice fiscale (omocodia letters included), and an 11-digit one or partita IVA
    static const QRegularExpression codiceFiscale(
        QStringLiteral("(?<![A-Za-z0-9])[A-Za-z]{6}[0-9LMNPQRSTUVlmnpqrstuv]{2}[A-Za-z][0-9LMNPQRSTUVlmnpqrstuv]{2}[A-Za-z]"
                       "[0-9LMNPQRSTUVlmnpqrstuv]{3}[A-Za-z](?![A-Za-z0-9])|(?<![0-9])[0-9]{11}(?![0-9])"));
    QString riga = Riga;
    QString coda;  // a statement or values, already by their shape
    if (const QRegularExpressionMatch m = etichettaSQL.match(riga); m.hasMatch()) {
        coda = m.captured(1) + FormaIstruzioneSQL(m.captured(2));
        riga.truncate(m.capturedStart());
    } else if (const QRegularExpressionMatch v = etichettaValori.match(riga); v.hasMatch()) {
        coda = v.captured(1) + Omesso;
        riga.truncate(v.capturedStart());
    }
    QStringList righe = riga.split(QLatin1Char('\n'));
    for (QString &r : righe)
        r = formaRigaServer(r);
    riga = righe.join(QLatin1Char('\n')) + coda;
    riga.replace(codiceFiscale, QStringLiteral("<codice fiscale>"));
    return riga;
}

QStringList RighePerRegistro(const QStringList &Righe)
{
    QStringList l;
    l.reserve(Righe.size());
    for (const QString &r : Righe)
        l << RigaPerRegistro(r);
    return l;
}

bool AccodaARegistro(const QString &NomeFile, const QByteArray &Dati, qint64 Limite)
{
    const QByteArray nome = QFile::encodeName(NomeFile);
    struct stat st {};
    if (::stat(nome.constData(), &st) == 0 && st.st_size > 0 && st.st_size + Dati.size() > Limite) {
        const QByteArray vecchio = nome + ".1";
        ::unlink(vecchio.constData());
        ::rename(nome.constData(), vecchio.constData());
    }
    // The log of the shared folder: a pipe put in its place would hold the write for ever.
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    qint64 scritti = 0;
    while (scritti < Dati.size()) {
        const ssize_t n = ::write(fd, Dati.constData() + scritti, size_t(Dati.size() - scritti));
        if (n <= 0)
            break;
        scritti += n;
    }
    const bool esito = scritti == Dati.size() && ::close(fd) == 0;
    if (scritti != Dati.size())
        ::close(fd);
    return esito;
}
