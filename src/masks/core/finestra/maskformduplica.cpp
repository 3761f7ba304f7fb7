// The duplication of the shown row into a new element or onto another declarant, under the table
// lock and in one transaction.
#include "masks/core/finestra/maskform.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/queryaperta.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QScopeGuard>

// --- duplicate

void TMaskForm::Duplica()
{
    // Key1Duplica is emptied on entry and again by the guard on every way out, so it holds a
    // destination only from the after event until this method returns.
    PrgConf.Key1Duplica.clear();
    const auto fine = qScopeGuard([] { PrgConf.Key1Duplica.clear(); });
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneDuplica].Abilitato || m_tipoQuadro == tqFuoriSQ ||
        (m_tipoQuadro == tqElementi && !selezioneDisponibile()))
        return;
    QString destinazione;
    try {
        // A handler that answers 2 stops the command before any question is asked.
        if (DoHandleEvent(MSG_ON_SAVE_DB) == 2)
            return;
        const bool elementi = m_tipoQuadro == tqElementi;
        // Sì copies the element onto the declarant being shown; any other answer opens the list to
        // pick another one. A single row goes straight to the list.
        if (elementi && ViewQueryMessaggioStd(QStringLiteral("Effettuare la duplica sul dichiarante selezionato?"), QString(),
                                              tmAttenzione, {tbSi, tbNo}, tbNo) == mrYes) {
            destinazione = m_navigazione.Chiave();
        } else {
            const int idDichiaranti = PrgConf.SelDich.IdRes;
            QStringList colonne{ColonnaKey1, PrgConf.SelDich.NomeCampoCognome};
            if (!PrgConf.SelDich.NomeCampoNome.isEmpty())
                colonne << PrgConf.SelDich.NomeCampoNome;
            const QString sql = QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                                GetNomeTabellaRes(idDichiaranti) + QStringLiteral(" order by ") + PrgConf.SelDich.NomeCampoCognome;
            QVariant scelto;
            if (!ViewDBGridFormBySQLLarghezzeAuto(sql, colonne, {}, QStringLiteral("Elenco"), ColonnaKey1, m_navigazione.Chiave(), idDichiaranti, ColonnaKey1, scelto))
                return;
            destinazione = scelto.toString().trimmed();
            if (destinazione.isEmpty())
                return;
        }
        // Both sides are compared as keys of this table, not as the raw code picked, and without
        // regard to case.
        const bool suSeStesso = ChiaveTabellaRes(m_currIdRes, destinazione).compare(ChiaveTabella(), Qt::CaseInsensitive) == 0;
        // A single row copied onto itself would delete and rewrite its own source, so it is
        // refused. An element can stay with the same declarant because it gets a new number.
        if (!elementi && suSeStesso) {
            avviso({QStringLiteral("Impossibile effettuare la duplica del record su se stesso")});
            return;
        }
        if (DoHandleEvent(MSG_BEFORE_DUPLICA_ELEMENTO, m_navigazione.Elemento()) == 4)
            return;
        // Stays 0 for a single row, and the after event then receives 0.
        int nuovo = 0;
        if (!scriviDuplicato(destinazione, nuovo))
            return;
        // The navigation learns of the new number only when the copy lands on the declarant shown;
        // elsewhere the shown elements have not changed.
        if (elementi && suSeStesso)
            m_navigazione.ElementoAggiunto(nuovo);
        PrgConf.Key1Duplica = destinazione;
        DoHandleEvent(MSG_AFTER_DUPLICA_ELEMENTO, nuovo);
        if (elementi)
            m_navigazione.AggiornaBottoni();
        QStringList righe{QStringLiteral("Duplica effettuata"), QStringLiteral("Codice fiscale: ") + destinazione};
        if (elementi)
            righe << QStringLiteral("Elemento: ") + QString::number(nuovo);
        avviso(righe);
    } catch (...) {
        // The destination is declared outside the try so that it can be named here; it is empty
        // when the error came before a choice.
        ViewEccezione(QStringLiteral("Duplica"), {QStringLiteral("Key1: ") + destinazione});
    }
}

// The copy of the shown fields as a new row of the destination, under the table lock: an element
// gets the destination's next number (Nuovo), a single row replaces the destination's row, when
// the user agrees, in one transaction. The shown row is not saved.
bool TMaskForm::scriviDuplicato(const QString &Destinazione, int &Nuovo)
{
    const QString chiave = ChiaveTabellaRes(m_currIdRes, Destinazione);
    // Reads every row under the destination key: the elements to number after, or the single row
    // to replace.
    const QString sql = QStringLiteral("select * from ") + m_currNomeTabella + QStringLiteral(" where ") + CondizioneChiavi({ColonnaKey1}, {chiave});
    TQueryAperta q(EseguiQuery(sql, true, QStringLiteral("Duplica elemento in corso...: ") + m_navigazione.Chiave()));
    if (!q)
        return false;
    if (m_tipoQuadro == tqElementi) {
        // The number is taken while the table is held, so two copies never share one.
        int massimo = 0;
        // Existing numbers 1, 2 and 5 give 6: gaps are not filled. With no rows the first number
        // is 1.
        for (q->First(); !q->Eof(); q->Next())
            massimo = qMax(massimo, q->Valore(ColonnaKey2).toInt());
        Nuovo = massimo + 1;
    } else if (!q->IsEmpty() &&
               ViewQueryMessaggioRigheStd({QStringLiteral("Identificativo già presente."), QStringLiteral("Si vuole sostituire?")},
                                          QString(), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes) {
        return false;
    }
    // Checked before the delete, so a mask without fields cannot cost the destination its row.
    if (m_maschera.NumeroCampi() == 0)
        return false;
    // Opened after the question, so no transaction of this method waits on the user's answer.
    TLivelloTransazione scrittura;
    if (!scrittura.Iniziato())
        return false;
    // Removes all rows of the key, not just the first; elements skip the loop and are only added
    // to.
    while (m_tipoQuadro != tqElementi && !q->IsEmpty()) {
        q->First();
        q->Delete();
    }
    q->Append();
    m_riga.CampiInRiga(*q);
    // The keys are written after the fields, so the destination's key and number prevail over
    // those copied from the shown row.
    q->SetValore(ColonnaKey1, chiave);
    if (m_tipoQuadro == tqElementi)
        q->SetValore(ColonnaKey2, Nuovo);
    ScriviColonneStato(*q);
    q->Post();
    // Duplica reports success only when this returns true.
    return scrittura.Consolida();
}
