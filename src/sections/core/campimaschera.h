#pragma once
/// @file
/// TCampiMaschera: the fields of a mask without window (TMaschera) as a section module reaches
/// them. Every routine passes to the field object's own (value by input kind, limits, lists, edit
/// buttons, visibility), so a module runs on the real definitions and the real conversion without a
/// mask window. What only a window has (focus, page groups, registry look-up while typing) does
/// nothing; the information panel and the module's labels are kept as text.
///
/// A field id the mask lacks is reported as the mask window reports it. Id 15 is the element number.

#include "sections/core/campiquadro.h"

class TMaschera;
class TMaskObj;

class TCampiMaschera : public TCampiQuadro {
public:
    explicit TCampiMaschera(TMaschera &Maschera) : m_maschera(Maschera) {}

    /// The element shown (id 15); 0 for a single-row section.
    int Elemento = 0;
    /// The row shown is not in the table yet.
    bool Inserimento = false;
    /// The lines of the information panel.
    QStringList Info;
    /// The captions of the labels the module added, by number - 1.
    QStringList Etichette;

    int GetMaskObjAsInteger(int IdMask) override;
    double GetMaskObjAsFloat(int IdMask) override;
    QString GetMaskObjAsString(int IdMask) override;
    void SetMaskObjAsInteger(int IdMask, int Valore) override;
    void SetMaskObjAsFloat(int IdMask, double Valore) override;
    void SetMaskObjAsString(int IdMask, const QString &Testo) override;

    void ClearItemsComboBoxMaskObj(int IdMask) override;
    void AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione) override;
    void SetMaskObjStringRange(int IdMask, const QString &Minimo, const QString &Massimo) override;
    void SetMaskObjFloatRange(int IdMask, double Minimo, double Massimo) override;
    void AddEditButtonMaskObj(int IdMask, int Tasto, int ImageIndex, const QString &Hint) override;

    void SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile) override;
    void SetVisibleMaskObjRange(int Da, int A, bool Visibile) override;
    void SetStatoSezioni(const QList<int> &, bool, bool, bool) override {}
    void AssignIdMaskToAnagrUnica(const QStringList &, const QList<int> &) override {}
    void SetFocusMaskObj(int) override {}
    void DisplayInfoMask(bool Pulisci, const QString &Testo) override;
    bool IsMaskFormInserimento() override { return Inserimento; }
    int AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize, qint32 FontColor) override;
    void SetCaptionLabelSezione(int Etichetta, const QString &Caption) override;

private:
    /// The field, or nullptr after the report.
    TMaskObj *campo(int IdMask);
    TMaschera &m_maschera;
};
