#pragma once
/// @file
/// A window's content printed as it looks on screen: the widget drawn as vectors into a PDF,
/// shrunk to the page width, with pages broken between controls, a report title above and a
/// footnote below, and on every page a header and a footer (right header "n di m" and right
/// footer the print date and time when left empty). Failures are reported as
/// "ExportComponentToPDF"; nothing is opened and no file is left half written.

#include "masks/core/finestra/vistamaskform.h"

#include <QString>

#include <functional>

class QWidget;

struct TExportPDFOptions {
    QWidget *Component = nullptr;
    QString NomeFilePDF;
    bool ApriPDFDopoEsportazione = false;
    QString Author, Creator, Title, Subject, Keywords;
    QString TextReportTitle, TextReportFooterTitle;
    QString TextHeaderLeft, TextHeaderCenter, TextHeaderRight;
    QString TextFooterLeft, TextFooterCenter, TextFooterRight;
    bool Transparents = false;  // without the windows' backgrounds
};

/// Opens the written PDF; by default the program's PDF opening (ApriPdf).
using TApriPdfEsportato = std::function<bool(const QString &)>;

/// Writes the component to NomeFilePDF and opens it when asked. Without a component nothing
/// happens (false, no message); false after a reported failure.
bool ExportComponentToPDF(const TExportPDFOptions &Opzioni, const TApriPdfEsportato &Apri = {});

/// The mask window's print: its layout control with the mask's title (document title and report
/// title), left header and left footer, not opened (the mask opens it).
bool EsportaComponenteMaschera(QWidget &Componente, const TStampaMaschera &Stampa);
