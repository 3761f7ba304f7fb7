#include "foundation/core/finestre/utilitafinestre.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/finestre.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {
constexpr int NessunCursore = 127;  // no valid cursor: nothing saved
int cursoreSalvato = NessunCursore;
QElapsedTimer cronometro;

QString seEsisteFile(const QString &nome)
{
    return !nome.isEmpty() && QFileInfo(nome).isFile() ? nome : QString();
}
} // namespace

void ImpostaCursore(int Cursore)
{
    if (cursoreSalvato != NessunCursore)
        return;
    cursoreSalvato = InterfacciaFinestre().CursoreSchermo();
    InterfacciaFinestre().ImpostaCursoreSchermo(Cursore);
}

void RipristinaCursore()
{
    if (cursoreSalvato == NessunCursore)
        return;
    InterfacciaFinestre().ImpostaCursoreSchermo(cursoreSalvato);
    cursoreSalvato = NessunCursore;
}

void AvviaCronometro()
{
    cronometro.start();
}

QString FormattaTempoTrascorso(qint64 millisecondi)
{
    const qint64 resto = millisecondi % (3600 * 1000);
    return QStringLiteral("%1:%2.%3")
        .arg(resto / 60000, 2, 10, QLatin1Char('0'))
        .arg((resto / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(resto % 1000, 3, 10, QLatin1Char('0'));
}

void GetTempoTrascorso(QString &Testo)
{
    Testo = FormattaTempoTrascorso(cronometro.isValid() ? cronometro.elapsed() : 0);
}

void GetSelDirectory(const QString &CartellaIniziale, const QString &Titolo, QString &Cartella)
{
    Cartella.clear();
    try {
        const QString scelta = InterfacciaFinestre().ScegliCartella(CartellaIniziale, Titolo).trimmed();
        if (scelta.isEmpty() || !QFileInfo(scelta).isDir())
            return;
        Cartella = scelta.endsWith(QLatin1Char('/')) ? scelta : scelta + QLatin1Char('/');
    } catch (...) {
        Cartella.clear();
        ViewEccezioneTesto(QStringLiteral("GetSelDirectory"), CartellaIniziale);
    }
}

void GetSelFile(const QString &Titolo, QString &NomeFile)
{
    NomeFile.clear();
    try {
        NomeFile = seEsisteFile(InterfacciaFinestre().ScegliFile(Titolo, QString(), QString()));
    } catch (...) {
        NomeFile.clear();
        ViewEccezioneTesto(QStringLiteral("GetSelFile"), Titolo);
    }
}

void GetSelFileFilter(const QString &Filtro, const QString &Titolo, const QString &CartellaIniziale, QString &NomeFile)
{
    NomeFile.clear();
    try {
        NomeFile = seEsisteFile(InterfacciaFinestre().ScegliFile(Titolo, Filtro, CartellaIniziale));
    } catch (...) {
        NomeFile.clear();
        ViewEccezioneTesto(QStringLiteral("GetSelFileFilter"), Filtro);
    }
}
