#pragma once
// The PDF prints of the forms as the edition reaches them. The print subsystem installs its
// windows here; until then the user is told that the function is not available.

#include "foundation/core/configurazione/prgconf.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TServiziStampe {
    // The model selection and printing window: true for the ribbon's "Modelli Fiscali" (a batch),
    // false for the bar's "Stampa modelli" of the declaration given.
    std::function<void(bool Modo, const TPrgConfCurrDich &Dichiarazione)> OpenFormSelezioneModelli;
    // The custom prints window.
    std::function<bool()> OpenStampePersForm;
    // The partners' shares statement of the selected declarations.
    std::function<void()> StampaProspettoQuote;
    // A text report written as a PDF (fixed font, page after page) and opened for the user; false
    // when the file was not written.
    std::function<bool(const QStringList &Righe, const QString &NomeFilePDF)> ReportPdf;
};

// The installed entries; the print subsystem assigns its own, tests their fakes.
TServiziStampe &ServiziStampe();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziStampe &Servizi);
