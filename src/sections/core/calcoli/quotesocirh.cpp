/*
 * Hands each partner's share of the company's results to the RH rows of the individuals' edition.
 * The entry point first finds the target table, then recalculates RN and RO part 2, because the
 * shares are read from the stored rows; with the table locked, a single transaction deletes the
 * company's earlier rows and inserts one for each partner. Success is reported only once the
 * transaction is consolidated, and a failure at any step ends in a message and false.
 */
#include "sections/core/calcoli/quotesocirh.h"

#include "foundation/core/configurazione/descrittoreedizione.h"
#include "sections/core/calcoli/redditoimpresa.h"
#include "sections/core/campi/rn.h"
#include "sections/core/campi/ro2.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/letturaquadri.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/copiarecord.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <array>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString DefinizioniPersoneFisiche = QStringLiteral("KQV-" EDIZIONE_ANNO ".INF");

namespace {

namespace rn = campi::rn;
namespace ro2 = campi::ro2;

// The partner's credits and expenses of RN17 summed into "c12".
const std::array<TColonna<ro2::Quadro, TDecimale>, 37> creditiRigo17{
    ro2::QuotaRigo17Colonna1,  ro2::QuotaRigo17Colonna2,  ro2::QuotaRigo17Colonna3,  ro2::QuotaRigo17Colonna4,
    ro2::QuotaRigo17Colonna5,  ro2::QuotaRigo17Colonna6,  ro2::QuotaRigo17Colonna7,  ro2::QuotaRigo17Colonna8,
    ro2::QuotaRigo17Colonna9,  ro2::QuotaRigo17Colonna10, ro2::QuotaRigo17Colonna11, ro2::QuotaRigo17Colonna12,
    ro2::QuotaRigo17Colonna13, ro2::QuotaRigo17Colonna14, ro2::QuotaRigo17Colonna15, ro2::QuotaRigo17Colonna16,
    ro2::QuotaRigo17Colonna17, ro2::QuotaRigo17Colonna18, ro2::QuotaRigo17Colonna19, ro2::QuotaRigo17Colonna20,
    ro2::QuotaRigo17Colonna27, ro2::QuotaRigo17Colonna28, ro2::QuotaRigo17Colonna29, ro2::QuotaRigo17Colonna30,
    ro2::QuotaRigo17Colonna31, ro2::QuotaRigo17Colonna32, ro2::QuotaRigo17Colonna33, ro2::QuotaRigo17Colonna34,
    ro2::QuotaRigo17Colonna35, ro2::QuotaRigo17Colonna36, ro2::QuotaRigo17Colonna37, ro2::QuotaRigo17Colonna38,
    ro2::QuotaRigo17Colonna39, ro2::QuotaRigo17Colonna40, ro2::QuotaRigo17Colonna41, ro2::QuotaRigo17Colonna42,
    ro2::QuotaRigo17Colonna43,
};

// The columns of the RH row, in the order of the values written.
const QStringList colonneRH{
    QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("cod_fisc_"), QStringLiteral("tipo"),
    QStringLiteral("quota"), QStringLiteral("c7"),  QStringLiteral("c4"),        QStringLiteral("c9"),
    QStringLiteral("c10"),  QStringLiteral("c8"),   QStringLiteral("c13a"),      QStringLiteral("c14"),
    QStringLiteral("c15"),  QStringLiteral("c16"),  QStringLiteral("c12"),       QStringLiteral("c13"),
};

// Carries the amount as a TDecimale inside the variant, with no conversion to text or floating
// point here.
QVariant valoreImporto(const TDecimale &Valore)
{
    return QVariant::fromValue(Valore);
}

// Every statement of the passing, inside the caller's transaction level: false at the first
// failure (reported by the data-access layer).
bool scriviRighe(const QString &Tabella, const QString &Societa, const QString &Tipo, const QString &Contabilita,
                 const QList<TRigaQuadro<ro2::Quadro>> &Soci)
{
    // Removes the company's rows under whatever partner they stand, so passing twice does not
    // double them and someone no longer a partner does not keep an old share. With no partners the
    // delete is the only statement and the result is still true.
    if (!EseguiSQLValori(QStringLiteral("delete from %1 where cod_fisc_ = ?").arg(Tabella), {Societa}))
        return false;
    QStringList segnaposti;
    for (qsizetype i = 0; i < colonneRH.size(); ++i)
        segnaposti << QStringLiteral("?");
    // Values are bound by position: one placeholder per name in colonneRH, so that list and the
    // values built in the loop must change together, in number and in order.
    const QString inserimento =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(Tabella, colonneRH.join(u','), segnaposti.join(u','));
    const QString ultimo = QStringLiteral("select max(key2) from %1 where key1 = ?").arg(Tabella);
    // The highest element is read again for each partner, after the previous insert, so a tax code
    // listed twice gets two different numbers.
    for (const TRigaQuadro<ro2::Quadro> &socio : Soci) {
        const QString codice = socio[ro2::CodiceFiscaleSocio];
        // after the partner's other rows; renumbered below
        TUniQuery *q = EseguiQueryValori(ultimo, {codice});
        if (!q)
            return false;
        q->First();
        // The maximum over no rows is still one row holding null, which toInt turns into 0: a
        // partner without rows starts at 1, and one whose highest element is 3 gets 4.
        const int elemento = q->Eof() ? 1 : q->Valore(0).toInt() + 1;
        ChiudiQuery(q);
        // Sums the 37 listed columns, 1 to 20 and 27 to 43; columns 21 to 26 are not part of the
        // total.
        TDecimale crediti;
        for (const auto &c : creditiRigo17)
            crediti += socio[c];
        // Same order as colonneRH, sixteen values: for instance QuotaReddito goes to "c4",
        // QuotaRedditoMinimo to "c8" and the credits total to "c12".
        const QVariantList valori{codice,
                                  elemento,
                                  Societa,
                                  Tipo,
                                  valoreImporto(socio[ro2::Quota]),
                                  Contabilita,
                                  valoreImporto(socio[ro2::QuotaReddito]),
                                  valoreImporto(socio[ro2::QuotaCrediti]),
                                  valoreImporto(socio[ro2::QuotaImporti]),
                                  valoreImporto(socio[ro2::QuotaRedditoMinimo]),
                                  socio[ro2::ConcordatoBiennale],
                                  valoreImporto(socio[ro2::QuotaRedditoConcordato]),
                                  valoreImporto(socio[ro2::QuotaConcordato]),
                                  valoreImporto(socio[ro2::QuotaEccedenzaConcordato]),
                                  valoreImporto(crediti),
                                  valoreImporto(socio[ro2::ImportoDaRiportareRH])};
        // The renumbering runs only after a successful insert; a failure of either stops the loop,
        // and the caller then skips the consolidation.
        if (!EseguiSQLValori(inserimento, valori) || !RicompattaElementi(Tabella, codice))
            return false;
    }
    return true;
}

} // namespace

bool PassaQuoteSociRH(const TPrgConfCurrDich &Dichiarazione)
{
    const QString &Chiave = Dichiarazione.CodFiscEsteso;
    // without the individuals' edition nothing is recalculated, deleted or written
    const QString tabella = GetNomeTabellaRes(QuadroRHPersoneFisiche, 0, DefinizioniPersoneFisiche);
    if (tabella.isEmpty()) {
        ViewMessaggio({QStringLiteral("Persone Fisiche - " EDIZIONE_ANNO " ... non trovato o non istallato correttamente")}, QString(),
                      tmInformazione);
        return false;
    }
    // shares of a chain that did not complete would be stale: they are not passed
    if (!RicalcolaQuadroDescritto(Dichiarazione, QuadroRN).Eseguito || !RicalcolaQuadroDescritto(Dichiarazione, QuadroRO2Soci).Eseguito) {
        // The two recalculations run in order, RN and then RO part 2, and the second is not tried
        // when the first fails. No RH row has been touched at this point.
        ViewMessaggio({QStringLiteral("Il ricalcolo dei quadri RN e RO parte 2 non è riuscito: le quote dei soci non sono "
                                      "state passate.")},
                      QString(), tmErrore);
        return false;
    }
    // The extended code selects the declaration to read, while this real tax code marks the rows
    // in RH. It is declared outside the try so that the handler can show it.
    const QString societa = CodiceFiscaleReale(Chiave);
    bool passato = false;
    try {
        const TLetturaQuadri d(Chiave);
        const TRigaQuadro<rn::Quadro> riepilogo = d.PrimaRiga(rn::Rigo28Codice1, rn::TipoContabilita);
        // Must hold each column that scriviRighe takes from a partner's row.
        QList<TNomeColonna<ro2::Quadro>> colonne{ro2::CodiceFiscaleSocio,     ro2::Quota,
                                                 ro2::QuotaReddito,           ro2::QuotaCrediti,
                                                 ro2::QuotaImporti,           ro2::QuotaRedditoMinimo,
                                                 ro2::ConcordatoBiennale,     ro2::QuotaRedditoConcordato,
                                                 ro2::QuotaConcordato,        ro2::QuotaEccedenzaConcordato,
                                                 ro2::ImportoDaRiportareRH};
        // The same array drives the reading and the sum, so a column added to it is both selected
        // and totalled.
        for (const auto &c : creditiRigo17)
            colonne << c;
        const QList<TRigaQuadro<ro2::Quadro>> soci = d.Righe(colonne);

        // the table's lock for the whole passing, one transaction for every partner's rows
        TUniTable *blocco = LockTabella(tabella, QStringLiteral("Elimino quadro RH - PERSONE FISICHE"), false);
        // Without the lock nothing is written: passato stays false and the common failure message
        // below follows.
        if (blocco) {
            {
                // The inner block ends the transaction level before the table is unlocked, so the
                // lock covers the whole of it.
                TLivelloTransazione livello;
                // Evaluated left to right: no statement runs unless the level has started, and
                // Consolida is reached only when each delete, insert and renumbering has
                // succeeded.
                passato = livello.Iniziato() &&
                          scriviRighe(tabella, societa, riepilogo[rn::Rigo28Codice1], riepilogo[rn::TipoContabilita], soci) &&
                          livello.Consolida();
            }
            UnlockTabella(blocco);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("PassaQuoteSociRH"),
                      {QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("Codice fiscale: ") + societa});
        passato = false;
    }
    // Common exit for a lock not obtained, a failed statement or consolidation, and an exception.
    if (!passato) {
        ViewMessaggio({QStringLiteral("Passaggio dati non eseguito: i quadri RH delle persone fisiche sono rimasti come "
                                      "prima.")},
                      QString(), tmErrore);
        return false;
    }
    ViewMessaggio({QStringLiteral("Passaggio dati terminato")}, QString(), tmInformazione);
    return true;
}
