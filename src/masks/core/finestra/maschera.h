#pragma once
/// @file
/// TMaschera: a section's mask without its window, built from the table definition and the mask
/// definition (the core of CostruisciMaschera): the plan, one field object per field in
/// definition order (inert ones included, so that a field's position equals its column position),
/// the extras and the field help. The mask window owns one and shows it through the view of
/// masks_ui; the silent recalculation uses it as it is. Both hold the same fields.

#include "masks/core/finestra/maskobj.h"
#include "masks/core/definizione/pianomaschera.h"

#include <memory>
#include <vector>

class TDefinizioneMaschera;
class TMemIniFile;
class TProgressForm;
class TResInfo;

class TMaschera {
public:
    TMaschera();
    ~TMaschera();
    TMaschera(const TMaschera &) = delete;
    TMaschera &operator=(const TMaschera &) = delete;

    /// Builds the mask of IdRes from the definitions in the file store. A failure to read the mask
    /// definition is reported ("SetMaskMemIniFile") and the mask is built from what was read; a
    /// definition error raises (EEccezione, its lines joined by CRLF). With Ricalcolo the field
    /// help is not read. The progress window, when given, shows the steps.
    void Costruisci(int IdRes, bool Ricalcolo, TProgressForm *Progresso = nullptr);
    /// The same from definitions already in memory; HelpCampi, when given, is the ".hfc".
    void CostruisciDaDefinizioni(int IdRes, const QString &Caption, const QList<TResInfoData> &CampiTabella,
                                 const TDefinizioneMaschera &Msk, const TMemIniFile *HelpCampi = nullptr);

    int IdRes() const { return m_idRes; }
    bool Ricalcolo() const { return m_ricalcolo; }
    /// The key "Titolo" of the table definition.
    const QString &Caption() const { return m_piano.Caption; }
    const TPianoMaschera &Piano() const { return m_piano; }

    /// MaskObjList: the fields in definition order.
    int NumeroCampi() const { return int(m_campi.size()); }
    TMaskObj *Campo(int Indice) const;
    /// The fields that have a control, in the order of their markers (page, line, label, place):
    /// the order the Tab key follows.
    QList<TMaskObj *> CampiInOrdine() const;
    /// The first field with that IdMask, nullptr when none.
    TMaskObj *GetMaskObj(int IdMask) const;
    /// The first field whose definition section equals the name without regard to case.
    TMaskObj *CercaMaskObjPerSezione(const QString &Sezione) const;
    /// IdMask of the first field whose column equals the name without regard to case; -1.
    int GetIdMaskByNomeCampo(const QString &NomeCampo) const;
    /// Default values of every field (before a new row).
    void AssignDefaultValues();

    /// Field help: for every field with a control or an input kind whose column is a section of
    /// the ".hfc": HelpCaption "Titolo", HelpText "Testo" with every "$" a line break.
    void AssegnaHelpCampi(const TMemIniFile &Help);

private:
    void creaCampi(const TMemIniFile *Help);

    int m_idRes = -1;
    bool m_ricalcolo = false;
    TPianoMaschera m_piano;
    std::vector<std::unique_ptr<TMaskObj>> m_campi;
};

/// The columns of a table definition as field definitions (sections after "globale").
QList<TResInfoData> CampiTabellaDaRes(int IdRes, const TMemIniFile &Res);
/// The ".hfc" name of a table definition: its extension replaced.
QString NomeFileHelpCampi(const QString &NomeFileRes);
