#pragma once
/// @file
/// The cover page (section 3): the declaration's general data, the return-type flags (key9 to
/// key15) the other modules read, the compilation state and the ticks of the compiled sections.
///
/// The progressive number of the declaration is given when a new row is saved,
/// inside the save's transaction and under the cover-page table's lock, which the module holds
/// until that transaction has ended: a second workstation saving a new declaration at the same
/// time waits, then reads the number this one wrote.

#include "sections/core/campi/fr.h"
#include "app/core/servizi/serviziquadri.h"
#include "sections/core/moduli/moduloquadro.h"

#include <memory>
#include <optional>

/// A tick of the compiled sections: set when any of the sections is compiled (all of them with Tutti).
struct TSpuntaQuadro {
    TCampoMaschera<campi::fr::Quadro, QString> Campo;
    QList<int> Quadri;
    bool Tutti = false;
};
/// The ticks the compilation state decides, in the mask's order (the land and buildings ticks
/// come from the property tables instead).
const QList<TSpuntaQuadro> &SpunteQuadriCompilati();

/// Section Numero counts as compiled when its character in the state string (position Numero, from
/// 1) is neither "V" nor "O".
bool QuadroCompilatoInStato(const QString &StatoSQ, int Numero);

/// The next progressive number (largest key3 of the cover-page table plus 1) into the row of the
/// declaration Chiave when it has none. Runs in the caller's transaction; the caller holds the
/// table's lock until it ends. False after a report.
bool AssegnaNumeroProgressivo(const QString &Chiave);

/// The warning for a tax period that is not this edition's (the year before the edition's: the
/// cover page prints it and the instalments fall due in the edition's year): a start or an end in
/// another year, a start after the end. Empty when the period fits or a date is missing.
QStringList AvvisoPeriodoImposta(const QString &Inizio, const QString &Fine);

/// The first such datum of the declaration Chiave (its extended code), in the cover page's order:
/// the cover page itself, the declarant's registry card (record B takes name and partita IVA from
/// it, and writes the period only when it exists), the tax period (this edition's year), the partita IVA, and the
/// intermediary's code and commitment date once the intermediary signs. Nothing when all are there.
std::optional<TDatoMancante> DatoMancanteRecordB(const QString &Chiave);

class TFrontespizio : public TModuloSezione<campi::fr::Quadro> {
public:
    TFrontespizio();
    ~TFrontespizio() override;

    void Imposta() override;
    void ValoriPredefiniti() override;
    void Ripresa() override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
    /// The number of a new declaration is written with the row.
    bool SalvaInTransazione() const override { return true; }
    int DopoSalvataggio() override;
    void SalvataggioConcluso() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    bool entrata(int IdMask);
    void uscita(int IdMask);
    QString m_periodoAvvisato;  // the period last warned about ("start|end")
    void spuntaImmobili(int Tipo, const QString &Tabella, TCampoMaschera<campi::fr::Quadro, QString> Spunta);
    class TBloccoTabella;
    std::unique_ptr<TBloccoTabella> m_blocco;
};
