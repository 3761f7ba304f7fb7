#pragma once
/// @file
/// The debts and credits of the return passed into the F24 archive: the VAT integration from ISA of
/// the instalment options (38) and the lines of RX (25), each line its credit (column 5) first and
/// then its debt (column 1). A debt is found again by its key and rewritten, removed when its
/// amount is not above its minimum; a credit is rewritten only when its amount changed. A debt or
/// credit already in blocked forms is never taken away: the user is warned.
///
/// The pass of a declaration is one transaction under the table locks of the archive's debts,
/// credits, credit uses and taxpayers: a failure leaves the archive as it was, a second workstation
/// waits. Every row is written and looked up by the declaration key, like the debts section's.
/// Values reach SQL bound.

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TLogForm;

/// A line of RX passed: its debt type, whether it takes the instalments chosen (else 1), whether
/// it carries the declarant's region code, and the tax code of its credit (empty: none).
struct TRigoRXF24 {
    int Rigo;
    const char *Descrizione;
    int TipoImposta;
    bool RateScelte;
    bool CodiceRegione;
    const char *TributoCredito;
};
/// The lines of RX passed, in the order they are passed, each the form's line of its tax (RX2,
/// RX4, RX13, RX15, RX16 and RX21 are not: no F24 debt type holds their taxes). Line 0: a tax of
/// earlier editions without a form line, passed as 0 so its earlier debt and credit go.
const QList<TRigoRXF24> &RighiRXPassaggioF24();

/// The tax year of the return (the edition's year minus one): the period of the debts and the year
/// of the credits passed.
QString AnnoImpostaF24();
/// The last day the credits passed may be used.
QString MaxDataCreditiF24();

/// The minimum of a kind: 1 is 12.00, 2 and 3 are 10.33, any other 0. An amount is kept only
/// when above it.
TDecimale MinimoDebitoF24(int TipoMinimo);

struct TDebitoPassato {
    int TipoImposta = 0;
    QString Descrizione;
    TDecimale Importo;
    int FlagRate = 0;
    int Rate = 0;
    int TipoMinimo = 0;
    QString CodiceRegione;
    QString Matricola;
    QString Periodo;  ///< empty: the tax year
};

struct TCreditoPassato {
    QString Tributo;
    QString Descrizione;
    TDecimale Importo;
    QString Matricola;
};

class TPassaggioF24 {
public:
    using TLog = std::function<void(const QString &)>;
    using TOrologio = std::function<QDateTime()>;

    TPassaggioF24(TPrgConfCurrDich Dichiarazione, TLog Log, QDate Oggi = QDate::currentDate(),
                  TOrologio Orologio = [] { return QDateTime::currentDateTime(); });

    /// The whole pass of the declaration: reads 38 and 25, then in one transaction under the
    /// archive's table locks passes every amount. False, and nothing written, after a failure
    /// (reported), when a lock was not had or when RX's lines of earlier editions hold values (the
    /// user told which), or while a debt to keep has no instalment plan (the user told which and
    /// where to choose it). The warnings are shown after the commit.
    bool Esegui();

    /// One debt, inside the pass's transaction. False on a failure (reported under its name).
    bool PassaDebitoDichiarazione(const TDebitoPassato &Debito);
    /// One credit, inside the pass's transaction. False on a failure (reported under its name).
    bool PassaCreditoDichiarazione(const TCreditoPassato &Credito);

    /// A message gathered during the pass, shown by Esegui after the commit.
    struct TAvviso {
        QStringList Righe;
        QString Titolo;
        quint8 Tipo = 0;  ///< TTipoMessaggio
    };
    const QList<TAvviso> &Avvisi() const { return m_avvisi; }

private:
    bool leggiDichiarazione();
    // The values in RX's lines of earlier editions, each named for the message that stops the pass.
    void leggiRighiPrecedenti();
    bool passaTutto();
    bool esisteContribuente();
    bool ScriviCreditoF24(const TCreditoPassato &Credito, bool Rimuovi);
    QString nuovoIdUnico();
    void SegnalaRicalcoloRateF24();
    // The debts the archive would keep while no instalment plan is chosen, each as a line of the message.
    QStringList debitiSenzaPiano() const;
    // The message of the debts without an instalment flag, which stop the pass before it writes.
    void AvvisaFlagRateazione(const QStringList &Debiti);

    TPrgConfCurrDich m_dichiarazione;
    QString m_chiave;
    TLog m_log;
    QDate m_oggi;
    TOrologio m_orologio;
    QList<TAvviso> m_avvisi;
    QSet<QString> m_idUsati;
    bool m_debitiPassati = false;
    // what the return holds
    bool m_conOpzioni = false;
    int m_flag = 0;
    int m_rate = 0;
    TDecimale m_ivaStudi;
    bool m_conRX = false;
    QHash<QString, TDecimale> m_rx;
    QStringList m_righiPrecedenti;
    QString m_regione;
};

/// The pass of the declaration in the log window, then the debts section recalculated silently;
/// true when both succeeded. Nothing (false) without a declarant.
bool EseguiPassaggioDatiF24(const TPrgConfCurrDich &Dichiarazione);
/// The callback of the log window: the pass, with its progress in the log; true when it succeeded.
bool PassaggioDatiF24(TLogForm &Form, const TPrgConfCurrDich &Dichiarazione);
