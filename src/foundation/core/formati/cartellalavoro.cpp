#include "foundation/core/formati/cartellalavoro.h"

#include "foundation/core/formati/cartellalavorointerna.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

const TCella cellaVuota;
const TFoglioLavoro foglioVuoto;

QString testoData(const QDateTime &d)
{
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy")) : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace

TFoglioLavoro &TCostruttoreFoglio::NuovoFoglio(TCartellaLavoro &Cartella, const QString &Nome)
{
    Cartella.m_fogli.append(TFoglioLavoro());
    Cartella.m_fogli.last().m_nome = Nome;
    return Cartella.m_fogli.last();
}

namespace {

quint64 chiaveCella(int Riga, int Colonna)
{
    return quint64(quint32(Riga)) << 16 | quint32(Colonna);
}

} // namespace

bool TCostruttoreFoglio::Imposta(TFoglioLavoro &Foglio, int Riga, int Colonna, TCella Cella)
{
    if (Riga < 1 || Colonna < 1 || Riga > RigheMassimeFoglio || Colonna > ColonneMassimeFoglio)
        return false;
    if (Cella.Tipo == TTipoCella::Vuota)
        return true;
    Foglio.m_celle.insert(chiaveCella(Riga, Colonna), std::move(Cella));
    Foglio.m_righe = std::max(Foglio.m_righe, Riga);
    Foglio.m_colonne = std::max(Foglio.m_colonne, Colonna);
    return true;
}

qint64 CelleMassimeCartellaLavoro(qint64 Byte)
{
    return std::max(CelleMinimeCartellaLavoro, Byte);
}

TCella CellaTesto(const QString &Testo)
{
    TCella c;
    c.Tipo = Testo.isEmpty() ? TTipoCella::Vuota : TTipoCella::Testo;
    c.Testo = Testo;
    return c;
}

TCella CellaNumero(double Numero)
{
    TCella c;
    c.Tipo = TTipoCella::Numero;
    c.Numero = Numero;
    c.Testo = QString::number(Numero, 'f', QLocale::FloatingPointShortest);
    return c;
}

TCella CellaLogico(bool Valore)
{
    TCella c;
    c.Tipo = TTipoCella::Logico;
    c.Numero = Valore ? 1 : 0;
    c.Testo = Valore ? QStringLiteral("VERO") : QStringLiteral("FALSO");
    return c;
}

TCella CellaErrore(const QString &Testo)
{
    TCella c;
    c.Tipo = TTipoCella::Errore;
    c.Testo = Testo;
    return c;
}

TCella CellaData(const QDateTime &DataOra)
{
    if (!DataOra.isValid())
        return CellaErrore(QStringLiteral("#DATA"));
    TCella c;
    c.Tipo = TTipoCella::Data;
    c.DataOra = DataOra;
    c.Numero = double(QDate(1899, 12, 30).daysTo(DataOra.date())) + DataOra.time().msecsSinceStartOfDay() / 86400000.0;
    c.Testo = testoData(DataOra);
    return c;
}

QDateTime DataDaSeriale(double Seriale, bool Calendario1904)
{
    // up to 31/12/9999, the last day a workbook can hold
    if (!std::isfinite(Seriale) || Seriale < 0 || Seriale >= 2958466)
        return {};
    const double giorni = std::floor(Seriale);
    const qint64 secondi = std::llround((Seriale - giorni) * 86400.0);
    const QDate inizio = Calendario1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    return QDateTime(inizio.addDays(qint64(giorni)), QTime(0, 0)).addSecs(secondi);
}

const TCella &TFoglioLavoro::Cella(int Riga, int Colonna) const
{
    if (Riga < 1 || Riga > m_righe || Colonna < 1 || Colonna > m_colonne)
        return cellaVuota;
    const auto it = m_celle.constFind(chiaveCella(Riga, Colonna));
    return it == m_celle.cend() ? cellaVuota : *it;
}

QString TFoglioLavoro::Testo(int Riga, int Colonna) const
{
    return Cella(Riga, Colonna).Testo.trimmed();
}

std::optional<double> TFoglioLavoro::Numero(int Riga, int Colonna) const
{
    const TCella &c = Cella(Riga, Colonna);
    if (c.Tipo == TTipoCella::Numero)
        return c.Numero;
    if (c.Tipo != TTipoCella::Testo)
        return std::nullopt;
    bool ok = false;
    const double valore = QLocale::c().toDouble(c.Testo.trimmed(), &ok);
    return ok ? std::optional<double>(valore) : std::nullopt;
}

std::optional<QDate> TFoglioLavoro::Data(int Riga, int Colonna) const
{
    const TCella &c = Cella(Riga, Colonna);
    return c.Tipo == TTipoCella::Data ? std::optional<QDate>(c.DataOra.date()) : std::nullopt;
}

bool TCartellaLavoro::Apri(const QString &NomeFile, QString &Errore)
{
    m_fogli.clear();
    Errore.clear();
    bool esito = false;
    try {
        const QFileInfo info(NomeFile);
        if (!info.exists()) {
            Errore = QStringLiteral("File non trovato: ") + NomeFile;
            return false;
        }
        const QByteArray dati = LeggiFileRegolare(NomeFile, DimensioneMassimaCartellaLavoro);
        if (dati.startsWith(QByteArrayLiteral("PK\x03\x04")))
            esito = LeggiCartellaXlsx(dati, *this, Errore);
        else if (dati.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            esito = LeggiCartellaXls(NomeFile, *this, Errore);
        else
            Errore = QStringLiteral("Il file non è un foglio di calcolo (.xlsx o .xls): ") + NomeFile;
    } catch (const EEccezione &e) {
        Errore = e.Messaggio();
        esito = false;
    }
    if (!esito) {
        m_fogli.clear();
        if (Errore.isEmpty())
            Errore = QStringLiteral("Foglio di calcolo non leggibile: ") + NomeFile;
    }
    return esito;
}

const TFoglioLavoro &TCartellaLavoro::Foglio(int Indice) const
{
    return Indice >= 1 && Indice <= m_fogli.size() ? m_fogli[Indice - 1] : foglioVuoto;
}

int TCartellaLavoro::IndiceFoglio(const QString &Nome) const
{
    for (int i = 0; i < m_fogli.size(); ++i)
        if (m_fogli[i].Nome().compare(Nome, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}
