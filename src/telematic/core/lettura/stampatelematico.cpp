/*
 * Turns a supply file into rows of text and then into a PDF. The constructor of TStampaTEL does
 * the whole listing: it clears the old work file, has the input checked, reads the records one by
 * one and adds rows to a collection that is written out at the end. The collection functions take
 * no handle, so the collection must be released on every way out once it is initialised. The
 * command converts the work file only if Scritta() confirms that it was written.
 */
#include "telematic/core/lettura/stampatelematico.h"

#include "foundation/core/formati/collezione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "print/core/documentipdf.h"
#include "telematic/core/lettura/filetelematico.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/lettura/letturafornitura.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

bool posizionale(char Tipo)
{
    // strchr also finds the terminator of its string, so without the first test a zero byte would
    // count as a positional type.
    return Tipo != '\0' && std::strchr("ABZSUTXV", Tipo) != nullptr;
}

constexpr int LarghezzaRiga = 110;

// A path longer than the room of its line keeps its end (the file's name) after "...".
QString percorsoInRiga(const QString &Percorso, int Spazio)
{
    // With 93 places, a path of 100 characters becomes "..." plus its last 90.
    return Percorso.size() <= Spazio ? Percorso : QStringLiteral("...") + Percorso.right(Spazio - 3);
}

// Lines go into the collection one after the other; the record's own line end would break the
// listing's lines, so a carriage return (and the line feed right after it) becomes blanks.
class TRighe {
public:
    void Aggiungi(QString Testo)
    {
        if (const qsizetype cr = Testo.indexOf(u'\r'); cr >= 0) {
            Testo[cr] = u' ';
            if (cr + 1 < Testo.size() && Testo[cr + 1] == u'\n')
                Testo[cr + 1] = u' ';
        }
        // The counter rises before the write, so rows start at 1 and Numero() is the last row
        // written, the count ScaricaCollection needs.
        ScriviCampoCollection(++m_numero, 1, LarghezzaRiga, Testo);
    }
    int Numero() const { return m_numero; }

private:
    int m_numero = 0;
};

} // namespace

QString NomeTestoStampaTelematico()
{
    return PrgConf.Dirs.Temp + QStringLiteral("tel2pdf");
}

QString NomePdfStampaTelematico()
{
    return PrgConf.Dirs.Documenti + QStringLiteral("Telematico-") + PrgConf.AppInfo.UserName + QStringLiteral(".pdf");
}

TStampaTEL::TStampaTEL(const QString &NomeRisultato)
{
    // The collection is appended to its file: an earlier listing must not stay in front of this one
    // nor be printed in place of a file that could not be listed.
    const QString testo = NomeTestoStampaTelematico();
    if (QFile::exists(testo) && !QFile::remove(testo)) {
        ViewMessaggio({QStringLiteral("Impossibile eliminare il file: ") + testo}, QStringLiteral("Errore"), tmErrore);
        return;
    }
    if (!QFile::exists(NomeRisultato)) {
        ViewMessaggioTesto(QStringLiteral("File da elaborare non trovato"), QString(), tmInformazione);
        return;
    }
    TLetturaFornitura lettura;
    lettura.TestaECoda = TOpzioniControllo::Libere;
    lettura.MessaggioLunghezza = QStringLiteral("Lunghezza Record non Conforme nel file!!");
    if (!AccettaFileTelematico(NomeRisultato, lettura))
        return;
    try {
        TFileTelematico file(NomeRisultato);
        file.Apri();
        TAvanzamentoLettura avanzamento(QStringLiteral("Stampa del file ") + QFileInfo(NomeRisultato).fileName());
        InizializzaCollection(120);
        TRighe righe;
        // 17 is the length of the label before the path, so label and path together stay within
        // the row.
        righe.Aggiungi(QStringLiteral("Stampa del file: ") + percorsoInRiga(NomeRisultato, LarghezzaRiga - 17));
        righe.Aggiungi(QStringLiteral("Numero record rilevati: ") + QString::number(file.NumeroRecord()));
        TTelemBuffer buffer;
        for (qint64 r = 1; r <= file.NumeroRecord(); ++r) {
            // r - 1 records are complete at this point. An interruption leaves m_scritta false, so
            // nothing is converted.
            if (!avanzamento.Continua(r - 1, file.NumeroRecord())) {
                LiberaCollection();
                return;
            }
            file.Leggi(r, buffer);
            righe.Aggiungi(QStringLiteral("Record di tipo = ") + LeggoAlfa(buffer, 1, 1));
            // The buffer counts from 0 and LeggoAlfa from 1: both read the record's first
            // character here.
            if (posizionale(buffer[0])) {
                righe.Aggiungi(QStringLiteral("*****|----+----1----+----2----+----3----+----4----+----5"
                                              "----+----6----+----7----+----8----+----9----+----0"));
                // 19 rows cover columns 1 to 1900; the last, k = 18, is labelled 1801. The label
                // takes 5 places plus the bar, which keeps the columns under the ruler.
                for (int k = 0; k <= 18; ++k)
                    righe.Aggiungi(QStringLiteral("%1|").arg(100 * k + 1, 5) + LeggoAlfa(buffer, 100 * k + 1, 100));
            } else {
                const QString margine = QStringLiteral("     |");
                righe.Aggiungi(margine + LeggoAlfa(buffer, 1, 89));
                // 18 rows of 96 start at column 90; the last begins at 90 + 96 * 17 = 1722 and
                // ends at 1817. The closing row takes 1818 to 1900, so no column is lost or
                // repeated.
                for (int k = 0; k <= 17; ++k)
                    righe.Aggiungi(margine + LeggoAlfa(buffer, 90 + 96 * k, 96));
                righe.Aggiungi(margine + LeggoAlfa(buffer, 1818, 83));
            }
        }
        m_scritta = ScaricaCollection(righe.Numero(), testo);
        LiberaCollection();
    } catch (...) {
        LiberaCollection();
        ViewEccezione(QStringLiteral("stampatelematico"), {QStringLiteral("Nome file: ") + NomeRisultato});
    }
}

void StampaFileTelematicoPDF()
{
    QString nome;
    GetSelFileFilter(QStringLiteral("File telematico|*"), QStringLiteral("Apri file telematico..."),
                     PrgConf.Dirs.Telematici, nome);
    if (nome.isEmpty())
        return;
    // The temporary object has finished the listing in its constructor before Scritta() is asked,
    // so the conversion finds a complete work file.
    if (TStampaTEL(nome).Scritta())
        ConvertTextFileToPDF(NomeTestoStampaTelematico(), NomePdfStampaTelematico(), 9, false, true, false);
}
