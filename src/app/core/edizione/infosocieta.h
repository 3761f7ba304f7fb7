#pragma once
// The company information "Dati Società": for one company, identified by its partita IVA, the data
// that minutes and notices need (registers, company type, share capital, administrators, board of
// auditors, external auditor), kept in an INI file per company ("<name>.soc" in Dirs.Extra).
// This is the window's state and rules; the window (app/ui/forminfosocieta) shows it. The page of
// the Word documents belongs to another edition and is not part of this one.

#include "foundation/core/valori/decimale.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

enum TTipoSocieta : int { tsSpa = 0, tsSrl = 1, tsSas = 2, tsSnc = 3 };
enum TTipoAmministrazione : int { amAmministratoreUnico = 0, amCdA = 1, amLiquidatore = 2 };
enum TControlloContabile : int {
    ccNessuno = -1, ccCollegioSindacale = 0, ccSocietaRevisione = 1, ccRevisoreContabile = 2
};

// The person grids, in the order of the file.
enum TGrigliaPersone : int {
    gpPresidente, gpDelegato, gpConsiglieri, gpPresidenteCollegio, gpSindaciEffettivi, gpSindaciSupplenti,
    gpControlloContabile, NumeroGrigliePersone
};

// A grid of persons: row 0 is the header; each further row a name (from the central registry)
// and a tax code.
struct TGrigliaSocieta {
    QString Caption;
    bool Visibile = true;
    QStringList Nomi, Codici;  // one element per row, the header's included
    int Righe() const { return int(Codici.size()); }
    void ImpostaRighe(int Numero);
    void Svuota();
};

class TInfoSocieta {
public:
    static constexpr int RigheAzioniSpa = 10, RigheAzioniAltre = 2, ColonneAzioni = 4, RigaTotali = 9;
    static const QStringList NomiTipoSocieta, NomiTipoAmministrazione, NomiControlloContabile;
    static inline const QString DataNonImpostata = QStringLiteral("01/01/1900");

    TInfoSocieta();

    // --- the data (boxes of the window)
    QString PartitaIVA, Denominazione, SedeLegale;
    QString SedeRea, NumeroRea, UfficioRegistroImprese, NumeroRegistroImprese;
    int TipoSocieta = tsSpa;
    bool Unipersonale = false;
    QString DataGovernance = DataNonImpostata;
    int TipoAmministrazione = amCdA;
    QString ScadenzaAmministrazione = DataNonImpostata;
    QString ScadenzaCollegio = DataNonImpostata;
    int ControlloContabile = ccNessuno;
    QString ScadenzaControlloContabile;
    // Shares grid: always 10 rows of 4 columns; RigheAzioni() of them are shown. Row 9 holds the
    // totals, kept also in the 2-row layout.
    std::array<std::array<QString, ColonneAzioni>, RigheAzioniSpa> Azioni;
    std::array<TGrigliaSocieta, NumeroGrigliePersone> Persone;

    // --- what the layout shows
    QString CaptionAzioni;
    int RigheAzioni() const { return TipoSocieta == tsSpa ? RigheAzioniSpa : RigheAzioniAltre; }
    bool DataGovernanceAbilitata = true;
    bool SalvaAbilitato = false;
    bool PartitaIVAAbilitata = true;

    // Captions, row counts, visible groups after a change of company type, administration or
    // auditing (and after a load).
    void Layout();
    // Column 3 := column 1 x column 2 on every data row, then row 9 := the sum of each column.
    void CalcolaAzioni();
    // A cell's number, exact: blanks removed, the first "." read as the decimal comma; 0 otherwise.
    static TDecimale ValoreCella(const QString &Testo);
    // Rounded to the cent, two decimals, a point, right-aligned in 10 characters.
    static QString TestoCella(const TDecimale &Valore);

    // The partita IVA typed: true when it is valid and names a company of the central registry;
    // then "Salva" is enabled and the company's file is loaded. Uscita: the field is being left
    // (a validated code is then locked).
    bool ConvalidaPartitaIVA(bool Uscita);
    // The name of a grid row from the central registry (emptied for an empty or unknown code).
    void AggiornaNome(TGrigliaPersone Griglia, int Riga);
    void AggiornaNomi();

    // The company's file: Dirs.Extra + the name with only safe characters + ".soc"; empty when
    // nothing of the name is left.
    static QString NomeFileSocieta(const QString &Denominazione);
    // Reads a company file (a missing one gives the defaults); nothing while a load runs.
    bool Carica(const QString &NomeFile);
    // Rewrites the whole file of the current company; false (reported) on failure.
    bool Salva();
    bool SalvaSuFile(const QString &NomeFile);

    // --- look-ups (selection windows over the archive)
    // The central registry: the chosen code and company name; true when one was chosen.
    bool ScegliSocieta();
    bool ScegliPersona(TGrigliaPersone Griglia, int Riga);
    bool ScegliSedeRea();
    bool ScegliRegistroImprese();
    // "Apri file società...": a file chosen in Dirs.Extra, loaded.
    bool ApriFileSocieta();

    // The registry reader: the name, first name, town and address of the registered office of a
    // code; false when the registry has no such card. Replaceable for tests.
    struct TSchedaRegistro {
        QString Cognome, Nome, ComuneSede, IndirizzoSede;
    };
    using TLettoreRegistro = std::function<bool(const QString &Codice, TSchedaRegistro &Scheda)>;
    static void ImpostaLettoreRegistro(TLettoreRegistro Lettore);

private:
    void righeGriglie();
    QString primoCampoScelto(const QString &Tabella, const QString &Titolo);
    bool m_inLettura = false;
};

// Opens the window (command 9302): modal; nothing without the window installed.
void ApriFormInfoSocieta();
void ImpostaFinestraInfoSocieta(std::function<void(TInfoSocieta &)> Finestra);
