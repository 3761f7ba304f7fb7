/*
 * Turns grid rows into a workbook of one sheet and puts it under the chosen name. EsportaInXlsx
 * checks that the library loads, fills the workbook in a temporary folder, and hands it to
 * ScriviFileDaCopia once workbook_close has succeeded. The type of each QVariant picks the kind of
 * cell. A caught failure ends as false with a text in Errore. NomeFileEsportazioneXlsx stands
 * apart: the export takes its name as given and does not call it.
 */
#include "foundation/core/formati/esportaxlsx.h"
#include "foundation/core/file/scritturafile.h"

#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/core/sistema/funzionixlsx.h"

QString NomeFileEsportazioneXlsx(const QString &NomeFile)
{
    QString nome = NomeFile.trimmed().isEmpty() ? QStringLiteral("Esporta.xlsx") : NomeFile.trimmed();
    const QString estensione = QFileInfo(nome).suffix();
    // The suffix test ignores case and adds just the missing "x": "Dati.xls" becomes "Dati.xlsx",
    // "Dati" becomes "Dati.xlsx", and a name with another suffix, such as "Dati.csv", stays as it
    // is.
    if (estensione.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        nome += QLatin1Char('x');
    else if (estensione.isEmpty())
        nome += QStringLiteral(".xlsx");
    return nome;
}

bool EsportaInXlsx(const QString &NomeFile, const QStringList &Intestazioni, const QList<TRigaEsportazione> &Righe,
                   QString &Errore)
{
    Errore.clear();
    try {
        // Called for its exception alone: a missing library ends the export here, before any
        // folder or workbook exists.
        Xlsx();
    } catch (const ELibreriaMancante &e) {
        Errore = e.Messaggio();
        return false;
    }
    // the library writes the workbook by its name: in a folder of this run alone
    QTemporaryDir lavoro;
    if (!lavoro.isValid()) {
        Errore = QStringLiteral("Cartella temporanea non disponibile: ") + lavoro.errorString();
        return false;
    }
    // The folder is deleted when lavoro goes out of scope, so the copy to NomeFile has to happen
    // before this function returns.
    const QString provvisorio = lavoro.filePath(QStringLiteral("esportazione.xlsx"));
    const QByteArray nome = QFile::encodeName(provvisorio);
    lxw_workbook *libro = Xlsx().workbook_new(nome.constData());
    if (!libro) {
        Errore = QStringLiteral("Impossibile creare il file: ") + NomeFile;
        return false;
    }
    lxw_worksheet *foglio = Xlsx().workbook_add_worksheet(libro, "Foglio1");
    // The formats belong to the workbook: workbook_close frees them, so nothing here does.
    lxw_format *intestazione = Xlsx().workbook_add_format(libro);
    Xlsx().format_set_bold(intestazione);
    lxw_format *data = Xlsx().workbook_add_format(libro);
    Xlsx().format_set_num_format(data, "dd/mm/yyyy");
    lxw_format *dataOra = Xlsx().workbook_add_format(libro);
    Xlsx().format_set_num_format(dataOra, "dd/mm/yyyy hh:mm:ss");
    QList<lxw_format *> rientri;  // by tree level
    // Makes the indent formats on demand and shares one per level among all rows. Entry i holds
    // indent i + 1: a first request for level 3 adds indents 1, 2 and 3 and returns entry 2. Level
    // 0 needs no format.
    auto rientro = [&](int livello) -> lxw_format * {
        if (livello <= 0)
            return nullptr;
        while (rientri.size() < livello) {
            lxw_format *f = Xlsx().workbook_add_format(libro);
            Xlsx().format_set_indent(f, uint8_t(rientri.size() + 1));
            rientri << f;
        }
        return rientri[livello - 1];
    };

    for (int c = 0; c < Intestazioni.size(); ++c) {
        Xlsx().worksheet_write_string(foglio, 0, lxw_col_t(c), Intestazioni[c].toUtf8().constData(), intestazione);
        Xlsx().worksheet_set_column(foglio, lxw_col_t(c), lxw_col_t(c), 18, nullptr);
    }
    // The library counts rows from 0, so the data starts at row 1 under the headings, or at row 0
    // without them.
    lxw_row_t riga = Intestazioni.isEmpty() ? 0 : 1;
    for (const TRigaEsportazione &r : Righe) {
        for (int c = 0; c < r.Valori.size(); ++c) {
            const QVariant &v = r.Valori[c];
            lxw_format *formato = c == 0 ? rientro(r.Livello) : nullptr;
            const auto col = lxw_col_t(c);
            // Numbers are handled before the switch because TDecimale has no case there and would
            // end as text.
            if (IsVarianteNumerica(v)) {
                // a sheet's number is a double: an exact decimal gives its own
                const double numero = v.metaType() == QMetaType::fromType<TDecimale>() ? v.value<TDecimale>().ToDouble() : v.toDouble();
                Xlsx().worksheet_write_number(foglio, riga, col, numero, formato);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool: Xlsx().worksheet_write_boolean(foglio, riga, col, v.toBool(), formato); break;
            case QMetaType::QDate:
                // An invalid date writes nothing and leaves its cell empty.
                if (v.toDate().isValid()) {
                    lxw_datetime d = InDataExcel(v.toDate().startOfDay());
                    Xlsx().worksheet_write_datetime(foglio, riga, col, &d, data);
                }
                break;
            case QMetaType::QDateTime:
                if (v.toDateTime().isValid()) {
                    lxw_datetime d = InDataExcel(v.toDateTime());
                    Xlsx().worksheet_write_datetime(foglio, riga, col, &d, dataOra);
                }
                break;
            default:
                if (!v.isNull() && !v.toString().isEmpty())
                    Xlsx().worksheet_write_string(foglio, riga, col, v.toString().toUtf8().constData(), formato);
            }
        }
        ++riga;
    }
    // This call writes the file and frees the workbook even on error: libro and its formats must
    // not be used afterwards.
    const lxw_error esito = Xlsx().workbook_close(libro);
    if (esito != LXW_NO_ERROR) {
        Errore = QStringLiteral("Impossibile scrivere il file: ") + NomeFile + QStringLiteral(" (") +
                 QString::fromUtf8(Xlsx().lxw_strerror(esito)) + QLatin1Char(')');
        return false;
    }
    try {
        ScriviFileDaCopia(provvisorio, NomeFile);
    } catch (const EErroreScrittura &e) {
        Errore = e.Messaggio() + QStringLiteral("\r\nDettaglio tecnico: ") + e.DettaglioTecnico();
        return false;
    }
    return true;
}
