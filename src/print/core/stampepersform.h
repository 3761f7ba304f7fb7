#pragma once
/// @file
/// The rules of the custom listings window ("Stampe personalizzate"): the declarants, sections and
/// fields with their ticks, the layout, the grid built on entering the last page and its exports,
/// with the status line and the interruption ("Annulla") that the window shows and forwards. The
/// window (print/ui) owns no rules.

#include "print/core/stampepersonalizzate.h"

#include <functional>

class TStampePersForm {
public:
    TStampePersForm();

    /// The window's status line; every change is sent here.
    std::function<void(const QString &)> MostraStato;
    /// Opens an exported file with its program (ApriDocumento by default).
    std::function<bool(const QString &)> Apri;

    const QString &Stato() const { return m_stato; }
    bool AbortElaborazione = false;
    bool ElaborazioneInCorso() const { return m_inCorso; }

    TElencoDichiaranti Dichiaranti;
    QList<bool> DichiarantiSelezionati;
    QList<TQuadro> Quadri;
    bool Orizzontale = false;
    TGrigliaStampa Griglia;

    /// After the window is shown: the declarants and the sections, nothing ticked. A list that
    /// cannot be read stays empty.
    void Carica();
    void SelDeselDichiaranti(bool Seleziona);
    /// Every section and every field of every section.
    void SelDeselQuadri(bool Seleziona);
    /// Every field of one section.
    void SelDeselCampi(int Quadro, bool Seleziona);
    QStringList ChiaviSelezionate() const;

    /// The grid of the ticked declarants in the chosen layout; false when stopped by "Annulla".
    bool CreaGriglia(const TLettoreRigheQuadro &Lettore = LeggiRigheQuadro);
    /// "Excel": the grid written to the documents folder as "Export.xlsx" and opened. False when
    /// stopped, refused or failed (reported).
    bool EsportazioneExcel();
    /// "Personalizzata": asks for the file; CSV, XLSX or HTML by its extension.
    bool EsportazionePersonalizzata();
    bool EsportaPersonalizzata(const QString &NomeFile);
    /// "Annulla" on the pages after the first: a running build or export stops.
    void Annulla() { AbortElaborazione = true; }

    static QString NomeFileExcel();

private:
    void stato(const QString &Testo);
    bool continua();
    QString m_stato;
    bool m_inCorso = false;
};
