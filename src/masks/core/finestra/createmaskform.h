#pragma once
/// @file
/// The openers of a mask: CreateMaskForm shows a table's mask modally for the declaration given (its
/// extended code, on its element when it names one), or with Ricalcolo recomputes it without window: a single-row
/// section once (RicalcoloMaskForm), an element section element by element
/// (RicalcoloQuadroAdElementi), each through the same mask, callback, load and save. The previous
/// current mask is current again afterwards, also after a failure.

#include "masks/core/finestra/maskform.h"

#include <QList>
#include <QString>

/// True when the window was opened and closed (or the silent run ended), false after a refusal or a
/// failure. Elementi: the elements a silent run recomputes (empty: all).
bool CreateMaskForm(const TPrgConfCurrDich &Dichiarazione, int IdRes, const QList<int> &Elementi, const QString &VersioneQuadro, const THandleEventCallBack &HandleEvent,
                    const QList<int> &RelazioniDipendenze, quint8 IndiceFileIstruzioni, bool CompattaElementi, bool Ricalcolo,
                    const QString &ValoreSelezione, bool SolaConsultazione, quint8 IndiceFileModello);

bool RicalcoloMaskForm(const TPrgConfCurrDich &Dichiarazione, TTipoQuadro TipoQuadro, int IdRes, const QString &VersioneQuadro, const THandleEventCallBack &HandleEvent,
                       const QList<int> &RelazioniDipendenze, quint8 IndiceFileIstruzioni, bool CompattaElementi,
                       const QString &ValoreSelezione, bool SolaConsultazione, quint8 IndiceFileModello);

bool RicalcoloQuadroAdElementi(const TPrgConfCurrDich &Dichiarazione, TTipoQuadro TipoQuadro, int IdRes, const QList<int> &Elementi, const QString &VersioneQuadro,
                               const THandleEventCallBack &HandleEvent, const QList<int> &RelazioniDipendenze,
                               quint8 IndiceFileIstruzioni, bool CompattaElementi, const QString &ValoreSelezione,
                               bool SolaConsultazione, quint8 IndiceFileModello);
