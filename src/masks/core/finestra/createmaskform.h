#pragma once
/// @file
/// The openers of a mask: CreateMaskForm shows a table's mask modally for the declaration given (its
/// extended code, on its element when it names one), or with Ricalcolo recomputes it without window: a single-row
/// section once (RicalcoloMaskForm), an element section element by element
/// (RicalcoloQuadroAdElementi), each through the same mask, callback, load and save. The previous
/// current mask is current again afterwards, also after a failure.
///
/// A silent run is true when every row it loaded was computed and saved, or had nothing to save;
/// a row that could not be loaded or written makes it false (the reason was shown). With
/// CreaRiga a single-row section computed from the others gets its row when it had none (made
/// only when the computation filled something); otherwise a silent run never makes a row.

#include "masks/core/finestra/maskform.h"

#include "app/core/servizi/serviziquadri.h"

#include <QList>
#include <QString>

/// What a silent run is asked beyond the opener's arguments, and where it tells what it did.
struct TOpzioniRicalcolo {
    bool CreaRiga = false;
    TEsitoRicalcolo *Esito = nullptr;
};

/// True when the window was opened and closed (or the silent run ended without failure), false
/// after a refusal or a failure. Elementi: the elements a silent run recomputes (empty: all).
bool CreateMaskForm(const TPrgConfCurrDich &Dichiarazione, int IdRes, const QList<int> &Elementi, const QString &VersioneQuadro, const THandleEventCallBack &HandleEvent,
                    const QList<int> &RelazioniDipendenze, quint8 IndiceFileIstruzioni, bool CompattaElementi, bool Ricalcolo,
                    const QString &ValoreSelezione, bool SolaConsultazione, quint8 IndiceFileModello,
                    const TOpzioniRicalcolo &Opzioni = {});

bool RicalcoloMaskForm(const TPrgConfCurrDich &Dichiarazione, TTipoQuadro TipoQuadro, int IdRes, const QString &VersioneQuadro, const THandleEventCallBack &HandleEvent,
                       const QList<int> &RelazioniDipendenze, quint8 IndiceFileIstruzioni, bool CompattaElementi,
                       const QString &ValoreSelezione, bool SolaConsultazione, quint8 IndiceFileModello,
                       const TOpzioniRicalcolo &Opzioni = {});

bool RicalcoloQuadroAdElementi(const TPrgConfCurrDich &Dichiarazione, TTipoQuadro TipoQuadro, int IdRes, const QList<int> &Elementi, const QString &VersioneQuadro,
                               const THandleEventCallBack &HandleEvent, const QList<int> &RelazioniDipendenze,
                               quint8 IndiceFileIstruzioni, bool CompattaElementi, const QString &ValoreSelezione,
                               bool SolaConsultazione, quint8 IndiceFileModello, const TOpzioniRicalcolo &Opzioni = {});

/// The field on which the next window of section IdRes puts the focus once shown (a refusal that
/// names a field opens it there); IdMask 0 forgets a request not yet taken.
void FuocoAllaProssimaApertura(int IdRes, int IdMask);
/// The field asked for the window of IdRes being shown (0: none); the request is taken.
int PrendiFuocoAllApertura(int IdRes);
