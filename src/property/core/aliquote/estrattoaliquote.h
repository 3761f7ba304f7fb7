#pragma once

/// @file
/// The update of the IMU rates table from the rates service: the extract of the requested
/// municipalities is loaded into a work table and compared with the stored rows part by part (the
/// municipality, its standard rates 1 to 10, deductions, documents); a part that differs is
/// replaced by the extract's rows. Each municipality's writes run in one transaction: a failure
/// leaves that municipality as it was. A municipality locked by the user ("c_bloccato") is never
/// touched. The change report and the report of the declarants with IMU payments in the changed
/// municipalities become PDF files in the property documents folder (through the print services).
/// Codes reach SQL only as bound values; the list of municipalities is split on its commas.

#include <QList>
#include <QString>
#include <QStringList>

class TWaitForm;
class TDataSet;

/// The one reading of a document's processing state, shared by the editor and the report:
/// "0" "Da esaminare", "1" "Esaminata", "3" "Non valida", "4" "Fuori termine".
struct TStatoDocumento {
    QString Codice, Descrizione;
};
const QList<TStatoDocumento> &StatiDocumento();
/// The description of a stored state; any other value as it is.
QString DescrizioneStatoDocumento(const QString &Codice);

/// The requested codes of a comma-separated list, trimmed, empty ones left out.
QStringList DividiCodiciComuni(const QString &Comuni);

/// The distinct municipality codes of the land, buildings and rates tables, ascending, joined by ",".
void GetCodiceComuni(const QString &NomeTabellaAliquote, QString &Codici);

/// Updates the rates of the municipalities (all those in use when Codici is empty).
bool AggiornaAliquoteImuComuni(const QStringList &Codici);
/// The update of the listed municipalities in the rates table NomeTabella; an empty list is told.
bool EstrattoAliquoteImu(const QString &CodiciComuni, const QString &NomeTabella);

/// The year whose rates the service is asked for.
extern const QString AnnoEstrattoAliquote;

class TEstrattoAliquoteImu {
public:
    TEstrattoAliquoteImu(const QString &ACodiceComuniDaEstrarre, const QString &ANomeTabellaAliquoteImu);
    ~TEstrattoAliquoteImu();
    TEstrattoAliquoteImu(const TEstrattoAliquoteImu &) = delete;
    TEstrattoAliquoteImu &operator=(const TEstrattoAliquoteImu &) = delete;

    /// The whole run; true when it went through to the end.
    bool ElaboraEstratto();

    /// What the last run reported (the PDF files hold the same with a heading).
    QStringList Report, ReportImporti;
    QStringList FileReport;  // the PDF files written
    QStringList ComuniVariati;

private:
    struct TDati;
    bool controllaComune(const QString &Codice, bool &Bloccato);
    bool controllaParte(const QString &Codice, const QString &Tipo);
    bool reportElementi(bool Terreni, const QString &Codice, const QString &CodiceAliquota, const QString &SubAliquota,
                        const QString &CodiceDetrazione, bool ConAliquota);
    void elaboraComuniNonTrovati(const QStringList &Estratti);
    void elaboraImporti();
    QString cognomeNome(const QString &CodFisc) const;
    bool sostituisci(const QString &Codice, const QString &Tipo);

    QString CodiceComuniDaEstrarre, NomeTabellaAliquoteImu, Username, Password, Anno, Province;
    TDati *d;
};
