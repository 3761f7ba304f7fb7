#pragma once
/// @file
/// TCampiMaskForm: the fields of the current mask (MaskFormCorrente) as a section module reaches
/// them, through the mask field API with the report flag set. The same object serves every mask,
/// shown or hidden: it holds nothing of its own. Without a current mask every read is empty and
/// every write does nothing, as the field API does.

#include "sections/core/moduli/campiquadro.h"

class TCampiMaskForm : public TCampiQuadro {
public:
    int GetMaskObjAsInteger(int IdMask) override;
    QString GetMaskObjAsString(int IdMask) override;
    void SetMaskObjAsInteger(int IdMask, int Valore) override;
    void SetMaskObjAsString(int IdMask, const QString &Testo) override;
    /// Straight from and to the field's exact decimal, without a text between.
    TDecimale GetMaskObjAsDecimale(int IdMask) override;
    void SetMaskObjAsDecimale(int IdMask, const TDecimale &Valore) override;

    void ClearItemsComboBoxMaskObj(int IdMask) override;
    void AddItemComboBoxMaskObj(int IdMask, const QString &Valore, const QString &Descrizione) override;
    void SetMaskObjStringRange(int IdMask, const QString &Minimo, const QString &Massimo) override;
    void SetFormaCodiceMaskObj(int IdMask, const TFormaCodice &Forma) override;
    void AddEditButtonMaskObj(int IdMask, int Tasto, int ImageIndex, const QString &Hint) override;

    void SetVisibleMaskObjs(const QList<int> &IdMasks, bool Visibile) override;
    void SetVisibleMaskObjRange(int Da, int A, bool Visibile) override;
    void SetStatoSezioni(const QList<int> &Sezioni, bool Collassata, bool Visibile, bool CaptionVisibile) override;
    bool SezioniVisibili(const QList<int> &Sezioni) override;
    void AssignIdMaskToAnagrUnica(const QStringList &NomiCampi, const QList<int> &IdMasks) override;
    void AssignIdMaskToAnagrUnicaCampo(int IdMask, const QStringList &NomiCampi, const QList<int> &IdMasks) override;
    void SetFocusMaskObj(int IdMask) override;
    void DisplayInfoMask(bool Pulisci, const QString &Testo) override;
    void AvvisoMaskObj(int IdMask, const QString &Testo) override;
    void SegnalazioneMaskObj(int IdMask, const QString &Motivo) override;
    bool IsMaskFormInserimento() override;
    QString ChiaveDichiarazione() override;
    /// The label's number is its place among the mask's labels (from 1).
    int AddLabelRigaSezione(int Sezione, int Left, int Riga, const QString &Caption, int FontSize, qint32 FontColor) override;
    void SetCaptionLabelSezione(int Etichetta, const QString &Caption) override;
    void SetObbligatorioMaskObjs(const QList<int> &IdMasks, bool Obbligatorio) override;
    bool EsisteMaskObj(int IdMask) override;
    bool IsMaskFormRicalcolo() override;
    int AddEditButtonChiaveMaskObj(int IdMask, int ImageIndex, const QString &Chiave, const QString &Caption, const QString &Hint) override;
    int IndexEditButtonMaskObj(int IdMask, const QString &Chiave) override;
    void SetImageEditButtonMaskObj(int IdMask, int ImageIndex, int IndiceBottone) override;
    void AbilitaMaskObjs(const QList<int> &IdMasks, bool Abilita) override;
    void AssegnaTabellaDiControllo(const QList<int> &IdMasks, const QString &NomeTabella, const QString &Colonna,
                                   const QStringList &Codici) override;
    void VediTabellaDiControllo(int IdMask) override;
};

/// The fields of the current mask; nullptr without one.
TCampiQuadro *CampiMaskFormCorrente();

