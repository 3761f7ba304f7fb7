/*
 * Turns the records of a file into the cells of a grid with three pages. Loading has the file
 * checked, then reads each record once to put its number in the index of its page, chosen by type
 * letter. A cell is later found through that index: the record is read into a cache of one record
 * and the column's positions are cut out of it. Captions and cells are worked out by separate
 * functions with the same column arithmetic, so a change to one needs the same change in the
 * other.
 */
#include "telematic/core/lettura/displaytelematico.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "telematic/core/lettura/filetelematico.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/letturafornitura.h"

#include <QFileInfo>

#include <cstring>

namespace {

// Da is the first position, counted from 1, and Lung the number of characters. The entries of
// Testa follow on without a gap, each starting at Da + Lung of the one before (2 + 16 = 18), and
// cover positions 1 to 90.
struct TCampoTesta {
    int Da, Lung;
    const char *Intestazione;
};

// The header of front-page and detail records: the first columns of both pages.
constexpr TCampoTesta Testa[] = {{1, 1, "[]"},
                                 {2, 16, "Dichiarante"},
                                 {18, 8, "Progressivo"},
                                 {26, 3, "Spazio utente"},
                                 {29, 25, ""},
                                 {54, 20, "Spazio utente"},
                                 {74, 16, "Identificativo produttore"},
                                 {90, 1, "Flag conferma"}};
// Detail records show the first seven, then their 75 field slots as code and value.
constexpr int ColonneTestaDettaglio = 7;
// 75 slots of 24 characters, 8 of code and 16 of value, fill positions 90 to 1889.
constexpr int CampiDettaglio = 75;

TColonneTelematico colonne(TPaginaTelematico Pagina)
{
    TColonneTelematico c;
    switch (Pagina) {
    case PaginaRecordB:
        c.Fisse = 2;
        for (const TCampoTesta &t : Testa)
            c.Intestazioni << QString::fromLatin1(t.Intestazione);
        // After the 8 header columns each position from 91 to 1900 has its own column, captioned
        // with its number: 8 + 1810 = 1818 columns.
        for (int p = 91; p <= LunghezzaRecordTelematico; ++p)
            c.Intestazioni << QString::number(p);
        break;
    case PaginaRecordC:
        c.Fisse = 2;
        // The size of the list before each append is the index of the new column, so after the 7
        // header captions an even distance from them gives a code and an odd one a value.
        for (int i = 0; i < ColonneTestaDettaglio; ++i)
            c.Intestazioni << QString::fromLatin1(Testa[i].Intestazione);
        // 158 columns as the grid always had: the last "Codice" stands alone and stays empty
        while (c.Intestazioni.size() < 158)
            c.Intestazioni << ((c.Intestazioni.size() - ColonneTestaDettaglio) % 2 == 0 ? QStringLiteral("Codice")
                                                                                         : QStringLiteral("Valore"));
        break;
    case PaginaAltro:
        c.Fisse = 1;
        for (int p = 1; p <= LunghezzaRecordTelematico; ++p)
            c.Intestazioni << QString::number(p);
        break;
    }
    return c;
}

} // namespace

const TColonneTelematico &ColonnePaginaTelematico(TPaginaTelematico Pagina)
{
    // Built at the first call and kept, so the reference stays valid. The three entries must stand
    // in the order of TPaginaTelematico, whose values index the array.
    static const std::array<TColonneTelematico, NumeroPagineTelematico> c = {
        colonne(PaginaRecordB), colonne(PaginaRecordC), colonne(PaginaAltro)};
    return c[Pagina];
}

TPaginaTelematico PaginaDelRecord(char Tipo)
{
    if (Tipo == 'B')
        return PaginaRecordB;
    // strchr also finds the terminating zero of its string: without the first test a record
    // starting with a zero byte would land on the detail page.
    if (Tipo != '\0' && std::strchr("CDEFGHIM", Tipo))
        return PaginaRecordC;
    return PaginaAltro;
}

QString CellaTelematico(TPaginaTelematico Pagina, const TTelemBuffer &Record, int Colonna)
{
    if (Colonna < 0)
        return {};
    switch (Pagina) {
    case PaginaRecordB:
        if (Colonna < int(std::size(Testa)))
            return LeggoAlfa(Record, Testa[Colonna].Da, Testa[Colonna].Lung);
        // Column 8 is the first after the header and shows position 8 + 83 = 91; the last, 1817,
        // shows position 1900.
        return Colonna + 83 <= LunghezzaRecordTelematico ? LeggoAlfa(Record, Colonna + 83, 1) : QString();
    case PaginaRecordC: {
        if (Colonna < ColonneTestaDettaglio)
            return LeggoAlfa(Record, Testa[Colonna].Da, Testa[Colonna].Lung);
        // Two columns make one slot, counted from 1: columns 7 and 8 give slot 1, with its code at
        // 90 to 97 and its value at 98 to 113. Column 157 would be slot 76, which does not exist,
        // so it stays empty.
        const int i = (Colonna - ColonneTestaDettaglio) / 2 + 1;
        if (i > CampiDettaglio)
            return {};
        return (Colonna - ColonneTestaDettaglio) % 2 == 0 ? LeggoAlfa(Record, 24 * i + 66, 8) : LeggoAlfa(Record, 24 * i + 74, 16);
    }
    case PaginaAltro:
        return Colonna < LunghezzaRecordTelematico ? LeggoAlfa(Record, Colonna + 1, 1) : QString();
    }
    return {};
}

TDisplayTelematico::TDisplayTelematico() = default;
TDisplayTelematico::~TDisplayTelematico() = default;

QString TDisplayTelematico::Cella(TPaginaTelematico Pagina, qsizetype Riga, int Colonna) const
{
    if (Riga < 0 || Riga >= NumeroRighe(Pagina) || !m_file)
        return {};
    const qint64 numero = m_righe[Pagina][size_t(Riga)];
    // Cells of the same record asked for one after another cost a single read of the file.
    if (numero != m_letto) {
        try {
            m_file->Leggi(numero, m_record);
        } catch (const EEccezione &) {
            // The failed read may have changed part of m_record. Records count from 1, so 0
            // matches none and the next request reads again.
            m_letto = 0;
            return {};
        }
        m_letto = numero;
    }
    return CellaTelematico(Pagina, m_record, Colonna);
}

bool TDisplayTelematico::ElaboroFileTelematico(const QString &NomeFile, const std::function<void(const QString &)> &Info)
{
    const auto info = [&Info](const QString &testo) {
        if (Info)
            Info(testo);
    };
    TLetturaFornitura lettura;
    // Any mix of records can be shown, so neither a first record A nor a last Z is asked for.
    lettura.TestaECoda = TOpzioniControllo::Libere;
    lettura.MessaggioLunghezza = QStringLiteral("Lunghezza record non conforme alle specifiche Ministeriali");
    if (!AccettaFileTelematico(NomeFile, lettura))
        return false;
    try {
        auto file = std::make_unique<TFileTelematico>(NomeFile);
        file->Apri();
        const qint64 n = file->NumeroRecord();
        info(QString());
        // The index is built in a local and moved into the members only after the last record, so
        // a stop or an error halfway leaves the file shown before untouched.
        std::array<std::vector<qint64>, NumeroPagineTelematico> righe;
        TAvanzamentoLettura avanzamento(QStringLiteral("Lettura del file ") + QFileInfo(NomeFile).fileName());
        TTelemBuffer record;
        for (qint64 k = 1; k <= n; ++k) {
            if (!avanzamento.Continua(k - 1, n))
                return false;
            info(QStringLiteral("Elaboro record: %1 di: %2").arg(k).arg(n));
            file->Leggi(k, record);
            righe[PaginaDelRecord(record[0])].push_back(k);
        }
        m_righe = std::move(righe);
        m_file = std::move(file);
        // The cache may still hold a record of the previous file under a number that the new one
        // has too.
        m_letto = 0;
        info(QStringLiteral("la fornitura è composta da: %1 record").arg(n));
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ElaboroFileTelematico"), {QStringLiteral("Nome file: ") + NomeFile});
        return false;
    }
}

QString SelezionaFileTelematico()
{
    QString nome;
    GetSelFileFilter(QStringLiteral("File telematico (*)|*"), QStringLiteral("Seleziona file telematico..."),
                     PrgConf.Dirs.Telematici, nome);
    return nome;
}
