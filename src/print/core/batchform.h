#pragma once
// The batch window's rules: the rows of a table between two key limits, ticks, and a run that
// calls the caller's callback once per ticked key under that key's application lock, with
// progress and interruption. The callback is given the row's declaration (its extended code and
// real code); the program's open declarant is not touched. The window (print/ui) shows this state and forwards the user's actions.
// The callback answers -1 to stop the run; any other value goes on.

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/tabelladati.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

using TArrayOfPointer = QList<void *>;

struct TParamsEventBatchForm {
    QString Key;
    TPrgConfCurrDich Dichiarazione;  // the row's declaration: CodFiscEsteso the key
    bool Checked = false;   // the window's main option box
    bool DocuWare = false;  // "Archiviazione documentale"
    TTabellaDati *DataSet = nullptr;  // the window's rows, RigaCorrente on the current one
    TArrayOfPointer Data;             // handed over unchanged from the caller
};

using TBatchEventCallBack = std::function<int(const TPrgConfCurrDich &Dichiarazione, bool Checked, bool DocuWare)>;
using TBatchEventParamsCallBack = std::function<int(TParamsEventBatchForm &Params)>;

struct TParametriBatch {
    TBatchEventCallBack BatchEvent;
    TBatchEventParamsCallBack BatchEventParams;
    TArrayOfPointer Data;
    bool Key1IsCodFisc = false;
    QStringList NomiColonne;
    QString NomeTabella, NomeCampo;
    bool TipoCampoInteger = false;
    QString Titolo, TestoOpzione;
    bool MostraEntratel = false, MostraDefinitiva = false, EnableLock = false;
};

// A grid column: the field, its caption, its width in characters ("M") or a fixed width in pixels.
// The characters of a heading line: a longer caption is wrapped on more lines.
inline constexpr int CaratteriTitolo = 16;

struct TColonnaBatch {
    int Campo = -1;
    // What the column holds, in the words of the form (the definition's description of the column).
    QString Caption;
    int Caratteri = 0;
    int Pixel = 0;  // when not 0, the width
};

enum class TEsitoBatch { Aperta, Ok, Annullata };

class TBatchForm {
public:
    explicit TBatchForm(TParametriBatch Parametri);
    const TParametriBatch &Parametri() const { return m_parametri; }

    // Option boxes: shown and ticked.
    bool OpzioneVisibile = false, ArchiviazioneVisibile = false, EntratelVisibile = false, DefinitivaVisibile = false;
    bool Opzione = false, Archiviazione = false;
    bool BarraOpzioniVisibile() const;
    bool StampaProtocollo() const;
    bool Definitiva() const;
    // Copied at once to PrgConf.ProtocolloEntratel.StampaProtocollo and PrgConf.Definitiva.Valore.
    void ImpostaStampaProtocollo(bool Valore);
    void ImpostaDefinitiva(bool Valore);
    // What the limit edits accept.
    QString FiltroLimiti() const;

    // After the window is shown: limits to the minimum and maximum, rows unticked; with "/EXPOQX="
    // every row ticked and the run started (the window then closes by itself).
    void Apertura();
    bool AssegnaMinMax();
    // The rows between the limits (both included, values bound), ticked or not.
    bool CreateBatchQuery(bool Seleziona);
    void LimiteCambiato() { CreateBatchQuery(true); }
    void ReimpostaLimiti();
    // The list buttons of "Da:" and "A:" (F8): a row chosen in the table viewer becomes the limit.
    void ListaDa();
    void ListaA();
    void SelDeselTutti(bool Seleziona);
    void ImpostaSelezione(int Riga, bool Selezionata);
    bool Selezionata(int Riga) const;
    int Selezionati() const;

    // "Elabora": runs; while running, asks whether to go on ("Fine" interrupts).
    void Elabora();
    bool InEsecuzione() const { return m_inEsecuzione; }
    QString CaptionElabora() const;
    bool BarreAbilitate() const { return !m_expoQX; }
    // The rows to export (all, or the ticked ones: "Nessun elemento selezionato" when none).
    bool RigheDaEsportare(bool Tutto, QList<int> &Righe) const;

    TTabellaDati Tabella;  // the rows, with the tick column "camposelezione" last
    QList<TColonnaBatch> Colonne;
    QString Da, A;
    QString TestoCodice;
    int Progresso = 0, Massimo = 0;
    bool InterrompiElabora = false;
    TEsitoBatch Esito = TEsitoBatch::Aperta;
    // Called after every change the window must show; RigaFocus follows the run.
    std::function<void()> Aggiorna;
    int RigaFocus = 0;

private:
    void esegui();
    int chiama(const TPrgConfCurrDich &dichiarazione);
    void aggiorna();
    void colonne();
    QString condizioneLimiti(const QString &da, const QString &a) const;
    bool minore(const QString &x, const QString &y) const;
    QString testoChiave(const QVariant &v) const;
    bool sceltaDaLista(const QString &da, const QString &a, const QString &titolo, const QString &posiziona, QString &scelta);

    TParametriBatch m_parametri;
    int m_campoTick = -1;
    bool m_inEsecuzione = false, m_expoQX = false;
    TParamsEventBatchForm m_params;
};

// Shows the window modally; true only when it closes with OK. Without either callback the lines
// "BatchEventCallBack = nil" and "BatchEventParamsCallBack = nil" are shown and the answer is false.
bool ExecuteBatchFormEx(const TBatchEventCallBack &BatchEvent, const TBatchEventParamsCallBack &BatchEventParams,
                        const TArrayOfPointer &Data, bool Key1IsCodFisc, const QStringList &NomiColonne,
                        const QString &NomeTabella, const QString &NomeCampo, bool TipoCampoInteger,
                        const QString &Titolo, const QString &TestoOpzione, bool MostraEntratel, bool MostraDefinitiva,
                        bool EnableLock);
bool ExecuteBatchForm(const TBatchEventCallBack &BatchEvent, bool Key1IsCodFisc, const QStringList &NomiColonne,
                      const QString &NomeTabella, const QString &NomeCampo, bool TipoCampoInteger, const QString &Titolo,
                      const QString &TestoOpzione, bool MostraEntratel, bool MostraDefinitiva, bool EnableLock);
// The window, modal (installed by the print windows, or a test double); without one the batch
// counts as cancelled.
void ImpostaFinestraBatch(std::function<void(TBatchForm &)> Finestra);
