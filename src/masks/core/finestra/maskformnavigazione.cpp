// Moving between the rows a mask can show: the element number or code of the selection box, the
// previous and next element, a new element or code, the list of elements or records, and the
// duplication of the shown row into a new element or onto another declarant. Every way of leaving
// a changed row asks before the changes are dropped.
#include "masks/core/finestra/maskform.h"

#include "masks/core/anagrafica/finestreanagrafica.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/queryaperta.h"
#include "masks/core/anagrafica/regoleanagrafica.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/servizinondisponibili.h"
#include "foundation/core/valori/testi.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

const QString Key1 = QStringLiteral("key1");
const QString Key2 = QStringLiteral("key2");
const QString LetturaElemento = QStringLiteral("Lettura elemento: ");
const QString DomandaUscita = QStringLiteral("Salvare il quadro prima di uscire?");

int numero(const QString &Testo, int SeNonNumero)
{
    bool ok = false;
    const int n = Testo.trimmed().toInt(&ok);
    return ok ? n : SeNonNumero;
}

} // namespace

// --- the unsaved-changes question

// Sì saves the row (false when the save fails), No drops the changes, Annulla stays. With
// ConRicarica the save is the command's (the row reloaded afterwards); without, the row is only
// written, as another row is loaded next.
bool TMaskForm::salvaPrimaDiLasciare(const QString &Domanda, int Predefinito, bool ConRicarica)
{
    switch (ViewQueryMessaggioStd(Domanda, QString(), tmConferma, {tbSi, tbNo, tbAnnulla}, TTipoBottone(Predefinito))) {
    case mrYes: {
        if (ConRicarica)
            return Salva(false);
        if (m_inSalva)
            return true;
        m_inSalva = true;
        const auto fine = qScopeGuard([this] { m_inSalva = false; });
        bool scritta = false;
        return salvaRiga(scritta);
    }
    case mrNo:
        return true;
    default:
        return false;
    }
}

// Leaving the shown row for the one the box now holds: the question of Naviga, unless the user
// answered it already for this move. The row is saved with its own code or number in the box;
// when the answer keeps the row the box shows it again.
bool TMaskForm::confermaCambioRiga(const QString &Corrente)
{
    if (m_cambioConfermato || m_solaConsultazione || !PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm ||
        !m_quadroModificato)
        return true;
    const QString destinazione = m_stato.EditSelezione.Testo;
    SetTestoSelezione(Corrente);
    if (!salvaPrimaDiLasciare(DomandaUscita, tbNo, false))
        return false;
    SetTestoSelezione(destinazione);
    return true;
}

bool TMaskForm::selezioneDisponibile() const
{
    return Visibile() && m_stato.EditSelezione.Visibile;
}

// --- the selection box

bool TMaskForm::ControllaNumeroElemento()
{
    const int n = numero(m_stato.EditSelezione.Testo, -1);
    const int minimo = m_solaConsultazione ? 1 : 0;
    const int massimo = m_solaConsultazione ? m_maxInputElemento - 1 : m_maxInputElemento;
    if (n >= minimo && n <= massimo)
        return true;
    avviso({QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: 1"), QStringLiteral("Max: ") + QString::number(massimo)});
    SetTestoSelezione(QString::number(m_currKey2));
    SetFocusEditSelezione();
    return false;
}

bool TMaskForm::VaiAElementoSelezionato()
{
    if (m_tipoQuadro != tqFuoriSQ) {
        const int n = numero(m_stato.EditSelezione.Testo, 0);
        SetTestoSelezione(QString::number(n));
        if (!ControllaNumeroElemento())
            return false;
        if (n == m_currKey2) {
            if (SelezioneHaFuoco())
                FuocoAlControlloSuccessivo();
            return true;
        }
        if (!confermaCambioRiga(QString::number(m_currKey2)))
            return false;
        m_currKey2 = n;
        return CaricaQuadro(true);
    }
    const QString codice = m_stato.EditSelezione.Testo;
    // The same code, or still no code: the row on the screen stays (an empty box left while a new
    // row is typed would otherwise wipe it).
    if (codice == m_currKey1)
        return true;
    if (!confermaCambioRiga(m_currKey1))
        return false;
    // The new code is locked before the old one is let go: a code held elsewhere keeps the one shown.
    if (!codice.isEmpty() && !StartLock(GetCodFiscReale(codice), ltKey, LetturaElemento + codice, true)) {
        SetTestoSelezione(m_currKey1);
        return false;
    }
    if (!m_currKey1.isEmpty())
        EndLock(GetCodFiscReale(m_currKey1), ltKey);
    m_currKey1 = codice;
    const bool caricato = CaricaQuadro(true);
    if (!m_currKey1.isEmpty() && SelezioneHaFuoco())
        FuocoAlControlloSuccessivo();
    return caricato;
}

// --- previous and next

void TMaskForm::Naviga(bool Successivo)
{
    // The field to come back to on the other element: the one the user is in, else the last left.
    TMaskObj *ritorno = CampoConFuoco();
    if (!ritorno)
        ritorno = m_prevMaskObj;
    if (!m_solaConsultazione && PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm && m_quadroModificato &&
        !salvaPrimaDiLasciare(DomandaUscita, tbNo, true))
        return;
    const QScopedValueRollback<bool> confermato(m_cambioConfermato, true);
    if (!SetFocusEditSelezione())
        return;
    if (m_tipoQuadro == tqElementi) {
        const int n = numero(m_stato.EditSelezione.Testo, 0);
        if (n != 0 && Successivo && n + 1 < m_maxInputElemento)
            SetTestoSelezione(QString::number(n + 1));
        else if (n != 0 && !Successivo && n - 1 > 0)
            SetTestoSelezione(QString::number(n - 1));
    }
    if (m_solaConsultazione)
        VaiAElementoSelezionato();
    else if (ritorno && puoPrendereFuoco(ritorno))
        // Leaving the box loads the element; the same field is then focused on it.
        SetFocusCampo(ritorno);
    else
        FuocoAlControlloSuccessivo();
}

// --- new element or code

bool TMaskForm::Nuovo()
{
    if (!m_stato.Bottoni[BottoneNuovo].Abilitato || m_tipoQuadro == tqSingolo || m_solaConsultazione || !selezioneDisponibile())
        return false;
    if (m_quadroModificato && !salvaPrimaDiLasciare(QStringLiteral("Salvare il quadro prima di continuare?"), tbAnnulla, true))
        return false;
    SetCalcoloManuale(false);
    const QScopedValueRollback<bool> confermato(m_cambioConfermato, true);
    if (m_tipoQuadro == tqElementi) {
        SetTestoSelezione(QString::number(m_maxInputElemento));
        return VaiAElementoSelezionato();
    }
    QString codice;
    TInfoCodiceFiscale dati;
    if (MascheraRegistro(m_currIdRes)) {
        if (!InputNuovoCodice(dati, m_currIdRes == 0))
            return false;
        codice = dati.CodiceFiscale;
    } else if (!ChiamaServizio(ServiziFinestraMaskForm().InputCodice, QStringLiteral("InputCodiceForm"), false, codice,
                               QStringLiteral("Nuovo codice"), QStringLiteral("Inserimento nuovo codice"))) {
        return false;
    }
    codice = codice.trimmed();
    if (m_stato.EditSelezione.Maiuscole)
        codice = codice.toUpper();
    if (codice.isEmpty() || codice.compare(m_currKey1, Qt::CaseInsensitive) == 0)
        return false;
    // VaiAElementoSelezionato locks the new code before it lets the old one go.
    SetTestoSelezione(codice);
    if (!VaiAElementoSelezionato())
        return false;
    if (m_currIdRes == 0) {
        const std::pair<int, QString> daCodice[] = {{IdAUCognome, dati.Cognome},
                                                    {IdAUNome, dati.Nome},
                                                    {IdAUDataNascita, dati.DataDiNascita},
                                                    {IdAUComuneNascita, dati.ComuneDiNascita},
                                                    {IdAUProvNascita, dati.Provincia},
                                                    {IdAUSesso, dati.Sesso}};
        for (const auto &[id, valore] : daCodice)
            if (TMaskObj *c = GetMaskObj(id, false); c && c->AsString().isEmpty())
                c->SetAsString(valore);
    }
    return true;
}

// --- list of records or elements

// A row picked from a list (or from the continuations) is shown: loaded, the box focused, 97
// raised, the focus moved on.
void TMaskForm::mostraRigaScelta(const QString &Valore)
{
    SetTestoSelezione(Valore);
    if (m_tipoQuadro == tqFuoriSQ)
        m_currKey1 = Valore;
    else
        m_currKey2 = numero(Valore, 0);
    CaricaQuadro(true);
    const QScopedValueRollback<bool> confermato(m_cambioConfermato, true);
    SetFocusEditSelezione();
    DoHandleEvent(MSG_AFTER_CONVALIDA_DICHIARANTE);
    FuocoAlControlloSuccessivo();
}

void TMaskForm::Elenco()
{
    const bool record = m_tipoQuadro == tqFuoriSQ;
    bool daModulo = false;
    try {
        const QString globale = QStringLiteral("globale");
        QStringList colonne;
        for (const QString &c : ReadStringRes(m_currIdRes, globale, QStringLiteral("ViewListaNomeCampi")).split(u',', Qt::SkipEmptyParts))
            colonne << c.trimmed();
        const int ordine = ReadIntegerRes(m_currIdRes, globale, QStringLiteral("ViewListaSortOrder"), 0);
        const QString gruppo = ReadStringRes(m_currIdRes, globale, QStringLiteral("ViewListaGroupField")).trimmed();
        if (colonne.isEmpty()) {
            colonne = GetNomiCampiRes(m_currIdRes).split(u',', Qt::SkipEmptyParts);
            if (!record && !colonne.isEmpty())
                colonne.removeFirst();
        }
        const QString chiave = record ? Key1 : Key2;
        QString valore;
        daModulo = DoHandleEvent(MSG_BEFORE_CONVALIDA_DICHIARANTE) == 1;
        if (daModulo) {
            valore = PrgConf.CustomKey.Value.trimmed();
        } else {
            // The key and the group column are read with the columns shown.
            QStringList lette = colonne;
            for (const QString &c : {chiave, gruppo})
                if (!c.isEmpty() && !lette.contains(c, Qt::CaseInsensitive))
                    lette << c;
            QString sql = QStringLiteral("select ") + lette.join(QStringLiteral(", ")) + QStringLiteral(" from ") + CurrNomeTabella;
            if (!record)
                sql += QStringLiteral(" where ") + CondizioneChiavi({Key1}, {ChiaveTabella()});
            if ((ordine == 1 || ordine == 2) && !colonne.isEmpty())
                sql += QStringLiteral(" order by ") + colonne.first() + (ordine == 2 ? QStringLiteral(" desc") : QString());
            else if (colonne.size() == 1)
                sql += QStringLiteral(" order by ") + chiave;
            QVariant scelto;
            if (!ViewDBGridFormBySQLLarghezzeAuto(sql, colonne, {}, record ? QStringLiteral("Elenco") : QStringLiteral("Lista elementi"),
                                                  chiave, m_stato.EditSelezione.Testo, m_currIdRes, chiave, scelto, {}, gruppo))
                valore.clear();
            else
                valore = scelto.toString().trimmed();
        }
        if (!record && !valore.isEmpty())
            valore = QString::number(numero(valore, 0));
        if (!valore.isEmpty()) {
            // The row is loaded again even when it is the one shown: the question comes first.
            const QString corrente = record ? m_currKey1 : QString::number(m_currKey2);
            SetTestoSelezione(valore);
            bool ok = confermaCambioRiga(corrente);
            if (ok && record && valore != m_currKey1) {
                // The key lock moves: the new code is taken first, so a code held elsewhere keeps the one shown.
                ok = StartLock(GetCodFiscReale(valore), ltKey, LetturaElemento + valore, true);
                if (ok && !m_currKey1.isEmpty())
                    EndLock(GetCodFiscReale(m_currKey1), ltKey);
            }
            if (ok)
                mostraRigaScelta(valore);
            else
                SetTestoSelezione(corrente);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("Elenco"), {QStringLiteral("Nome tabella: ") + CurrNomeTabella, QStringLiteral("Key1: ") + m_currKey1});
    }
    if (daModulo)
        PrgConf.CustomKey.Value.clear();
}

// --- duplicate

void TMaskForm::Duplica()
{
    PrgConf.Key1Duplica.clear();
    const auto fine = qScopeGuard([] { PrgConf.Key1Duplica.clear(); });
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneDuplica].Abilitato || m_tipoQuadro == tqFuoriSQ ||
        (m_tipoQuadro == tqElementi && !selezioneDisponibile()))
        return;
    QString destinazione;
    try {
        if (DoHandleEvent(MSG_ON_SAVE_DB) == 2)
            return;
        const bool elementi = m_tipoQuadro == tqElementi;
        if (elementi && ViewQueryMessaggioStd(QStringLiteral("Effettuare la duplica sul dichiarante selezionato?"), QString(),
                                              tmAttenzione, {tbSi, tbNo}, tbNo) == mrYes) {
            destinazione = m_currKey1;
        } else {
            const int idDichiaranti = PrgConf.SelDich.IdRes;
            QStringList colonne{Key1, PrgConf.SelDich.NomeCampoCognome};
            if (!PrgConf.SelDich.NomeCampoNome.isEmpty())
                colonne << PrgConf.SelDich.NomeCampoNome;
            const QString sql = QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                                GetNomeTabellaRes(idDichiaranti) + QStringLiteral(" order by ") + PrgConf.SelDich.NomeCampoCognome;
            QVariant scelto;
            if (!ViewDBGridFormBySQLLarghezzeAuto(sql, colonne, {}, QStringLiteral("Elenco"), Key1, m_currKey1, idDichiaranti, Key1, scelto))
                return;
            destinazione = scelto.toString().trimmed();
            if (destinazione.isEmpty())
                return;
        }
        const bool suSeStesso = ChiaveTabellaRes(m_currIdRes, destinazione).compare(ChiaveTabella(), Qt::CaseInsensitive) == 0;
        if (!elementi && suSeStesso) {
            avviso({QStringLiteral("Impossibile effettuare la duplica del record su se stesso")});
            return;
        }
        if (DoHandleEvent(MSG_BEFORE_DUPLICA_ELEMENTO, m_currKey2) == 4)
            return;
        int nuovo = 0;
        if (!scriviDuplicato(destinazione, nuovo))
            return;
        if (elementi && suSeStesso) {
            const int vecchioMassimo = m_maxInputElemento;
            m_maxInputElemento = nuovo + 1;
            if (m_currKey2 == vecchioMassimo) {
                m_currKey2 = m_maxInputElemento;
                SetTestoSelezione(QString::number(m_currKey2));
            }
            aggiornaLabelElementi();
        }
        PrgConf.Key1Duplica = destinazione;
        DoHandleEvent(MSG_AFTER_DUPLICA_ELEMENTO, nuovo);
        if (elementi)
            aggiornaNavigazione();
        QStringList righe{QStringLiteral("Duplica effettuata"), QStringLiteral("Codice fiscale: ") + destinazione};
        if (elementi)
            righe << QStringLiteral("Elemento: ") + QString::number(nuovo);
        avviso(righe);
    } catch (...) {
        ViewEccezione(QStringLiteral("Duplica"), {QStringLiteral("Key1: ") + destinazione});
    }
}

// The copy of the shown fields as a new row of the destination, under the table lock: an element
// gets the destination's next number (Nuovo), a single row replaces the destination's row, when
// the user agrees, in one transaction. The shown row is not saved.
bool TMaskForm::scriviDuplicato(const QString &Destinazione, int &Nuovo)
{
    const QString chiave = ChiaveTabellaRes(m_currIdRes, Destinazione);
    const QString sql = QStringLiteral("select * from ") + CurrNomeTabella + QStringLiteral(" where ") + CondizioneChiavi({Key1}, {chiave});
    TQueryAperta q(EseguiQuery(sql, true, QStringLiteral("Duplica elemento in corso...: ") + m_currKey1));
    if (!q)
        return false;
    if (m_tipoQuadro == tqElementi) {
        // The number is taken while the table is held, so two copies never share one.
        int massimo = 0;
        for (q->First(); !q->Eof(); q->Next())
            massimo = qMax(massimo, q->Valore(Key2).toInt());
        Nuovo = massimo + 1;
    } else if (!q->IsEmpty() &&
               ViewQueryMessaggioRigheStd({QStringLiteral("Identificativo già presente."), QStringLiteral("Si vuole sostituire?")},
                                          QString(), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes) {
        return false;
    }
    if (m_maschera.NumeroCampi() == 0)
        return false;
    TLivelloTransazione scrittura;
    if (!scrittura.Iniziato())
        return false;
    while (m_tipoQuadro != tqElementi && !q->IsEmpty()) {
        q->First();
        q->Delete();
    }
    q->Append();
    maskToDataSet(*q);
    q->SetValore(Key1, chiave);
    if (m_tipoQuadro == tqElementi)
        q->SetValore(Key2, Nuovo);
    ScriviColonneStato(*q);
    q->Post();
    return scrittura.Consolida();
}
