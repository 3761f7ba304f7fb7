// Moving between the rows a mask can show: the element number or code of the selection box, the
// previous and next element, a new element or code, the list of elements or records. Every way of
// leaving a changed row asks before the changes are dropped.
#include "masks/core/finestra/navigazioneelementi.h"

#include "masks/core/finestra/maskform.h"
#include "masks/core/anagrafica/finestreanagrafica.h"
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

#include <QScopedValueRollback>

namespace {

const QString LetturaElemento = QStringLiteral("Lettura elemento: ");
const QString DomandaUscita = QStringLiteral("Salvare il quadro prima di uscire?");

int numeroIntero(const QString &Testo, int SeNonNumero)
{
    bool ok = false;
    const int n = Testo.trimmed().toInt(&ok);
    return ok ? n : SeNonNumero;
}

void avvisoNavigazione(const QStringList &Righe)
{
    ViewMessaggio(Righe, QString(), tmInformazione);
}

} // namespace

TNavigazioneElementi::TNavigazioneElementi(TTipoQuadro Tipo, TMascheraNavigata Maschera)
    : m_tipo(Tipo), m_maschera(std::move(Maschera))
{
}

// --- the count of elements

void TNavigazioneElementi::mostraTotale()
{
    m_maschera.MostraTotale(QStringLiteral("Totale elementi: ") + QString::number(m_maxInputElemento - 1));
}

bool TNavigazioneElementi::ElementiContati(int Massimo)
{
    m_maxInputElemento = Massimo + 1;
    mostraTotale();
    if (m_elemento == 0 && m_maxInputElemento > 1) {
        m_elemento = 1;
        m_maschera.ScriviSelezione(QStringLiteral("1"));
    }
    if (m_elemento == 0 || m_elemento == m_maxInputElemento) {
        m_elemento = m_maxInputElemento;
        m_maschera.ScriviSelezione(QString::number(m_elemento));
        return true;
    }
    return false;
}

void TNavigazioneElementi::AggiornaBottoni()
{
    m_maschera.AbilitaBottone(BottonePrecedente, m_elemento > 1);
    m_maschera.AbilitaBottone(BottoneSuccessivo, m_elemento < m_maxInputElemento - 1);
}

void TNavigazioneElementi::ElementoAggiunto(int Nuovo)
{
    const int vecchioMassimo = m_maxInputElemento;
    m_maxInputElemento = Nuovo + 1;
    if (m_elemento == vecchioMassimo) {
        m_elemento = m_maxInputElemento;
        m_maschera.ScriviSelezione(QString::number(m_elemento));
    }
    mostraTotale();
}

// --- the unsaved-changes question

// Leaving the shown row for the one the box now holds: the question of Naviga, unless the user
// answered it already for this move. The row is saved with its own code or number in the box;
// when the answer keeps the row the box shows it again.
bool TNavigazioneElementi::confermaCambioRiga(const QString &Corrente)
{
    if (m_cambioConfermato || m_maschera.SolaConsultazione() || !PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm ||
        !m_maschera.Modificato())
        return true;
    const QString destinazione = m_maschera.Stato().EditSelezione.Testo;
    m_maschera.ScriviSelezione(Corrente);
    if (!m_maschera.SalvaPrimaDiLasciare(DomandaUscita, tbSi, false))
        return false;
    m_maschera.ScriviSelezione(destinazione);
    return true;
}

// --- the selection box

bool TNavigazioneElementi::ControllaNumeroElemento()
{
    const bool sola = m_maschera.SolaConsultazione();
    const int n = numeroIntero(m_maschera.Stato().EditSelezione.Testo, -1);
    const int minimo = sola ? 1 : 0;
    const int massimo = sola ? m_maxInputElemento - 1 : m_maxInputElemento;
    if (n >= minimo && n <= massimo)
        return true;
    avvisoNavigazione({QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: 1"), QStringLiteral("Max: ") + QString::number(massimo)});
    m_maschera.ScriviSelezione(QString::number(m_elemento));
    m_maschera.FuocoSelezione();
    return false;
}

bool TNavigazioneElementi::VaiAElementoSelezionato()
{
    if (m_tipo != tqFuoriSQ) {
        const int n = numeroIntero(m_maschera.Stato().EditSelezione.Testo, 0);
        m_maschera.ScriviSelezione(QString::number(n));
        if (!ControllaNumeroElemento())
            return false;
        if (n == m_elemento) {
            if (m_maschera.SelezioneHaFuoco())
                m_maschera.FuocoAvanti();
            return true;
        }
        if (!confermaCambioRiga(QString::number(m_elemento)))
            return false;
        m_elemento = n;
        return m_maschera.Carica();
    }
    const QString codice = m_maschera.Stato().EditSelezione.Testo;
    // The same code, or still no code: the row on the screen stays (an empty box left while a new
    // row is typed would otherwise wipe it).
    if (codice == m_chiave)
        return true;
    if (!confermaCambioRiga(m_chiave))
        return false;
    // The new code is locked before the old one is let go: a code held elsewhere keeps the one shown.
    if (!codice.isEmpty() && !StartLock(GetCodFiscReale(codice), ltKey, LetturaElemento + codice, true)) {
        m_maschera.ScriviSelezione(m_chiave);
        return false;
    }
    if (!m_chiave.isEmpty())
        EndLock(GetCodFiscReale(m_chiave), ltKey);
    m_chiave = codice;
    const bool caricato = m_maschera.Carica();
    if (!m_chiave.isEmpty() && m_maschera.SelezioneHaFuoco())
        m_maschera.FuocoAvanti();
    return caricato;
}

// --- previous and next

void TNavigazioneElementi::Naviga(bool Successivo)
{
    TMaskObj *ritorno = m_maschera.CampoDiRitorno();
    const bool sola = m_maschera.SolaConsultazione();
    if (!sola && PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm && m_maschera.Modificato() &&
        !m_maschera.SalvaPrimaDiLasciare(DomandaUscita, tbSi, true))
        return;
    const QScopedValueRollback<bool> confermato(m_cambioConfermato, true);
    if (!m_maschera.FuocoSelezione())
        return;
    if (m_tipo == tqElementi) {
        const int n = numeroIntero(m_maschera.Stato().EditSelezione.Testo, 0);
        if (n != 0 && Successivo && n + 1 < m_maxInputElemento)
            m_maschera.ScriviSelezione(QString::number(n + 1));
        else if (n != 0 && !Successivo && n - 1 > 0)
            m_maschera.ScriviSelezione(QString::number(n - 1));
    }
    if (m_maschera.SolaConsultazione())
        VaiAElementoSelezionato();
    // Leaving the box loads the element; the same field is then focused on it.
    else if (!(ritorno && m_maschera.TornaAlCampo(ritorno)))
        m_maschera.FuocoAvanti();
}

// --- new element or code

bool TNavigazioneElementi::Nuovo()
{
    if (!m_maschera.Stato().Bottoni[BottoneNuovo].Abilitato || m_tipo == tqSingolo || m_maschera.SolaConsultazione() ||
        !m_maschera.SelezioneDisponibile())
        return false;
    if (m_maschera.Modificato() &&
        !m_maschera.SalvaPrimaDiLasciare(QStringLiteral("Salvare il quadro prima di continuare?"), tbAnnulla, true))
        return false;
    m_maschera.CalcoloAutomatico();
    const QScopedValueRollback<bool> confermato(m_cambioConfermato, true);
    if (m_tipo == tqElementi) {
        m_maschera.ScriviSelezione(QString::number(m_maxInputElemento));
        return VaiAElementoSelezionato();
    }
    const int idRes = m_maschera.IdRes();
    QString codice;
    TInfoCodiceFiscale dati;
    if (MascheraRegistro(idRes)) {
        if (!InputNuovoCodice(dati, idRes == 0))
            return false;
        codice = dati.CodiceFiscale;
    } else if (!ChiamaServizio(ServiziFinestraMaskForm().InputCodice, QStringLiteral("InputCodiceForm"), false, codice,
                               QStringLiteral("Nuovo codice"), QStringLiteral("Inserimento nuovo codice"))) {
        return false;
    }
    codice = codice.trimmed();
    if (m_maschera.Stato().EditSelezione.Maiuscole)
        codice = codice.toUpper();
    if (codice.isEmpty() || codice.compare(m_chiave, Qt::CaseInsensitive) == 0)
        return false;
    // VaiAElementoSelezionato locks the new code before it lets the old one go.
    m_maschera.ScriviSelezione(codice);
    if (!VaiAElementoSelezionato())
        return false;
    if (idRes == 0) {
        const std::pair<int, QString> daCodice[] = {{IdAUCognome, dati.Cognome},
                                                    {IdAUNome, dati.Nome},
                                                    {IdAUDataNascita, dati.DataDiNascita},
                                                    {IdAUComuneNascita, dati.ComuneDiNascita},
                                                    {IdAUProvNascita, dati.Provincia},
                                                    {IdAUSesso, dati.Sesso}};
        for (const auto &[id, valore] : daCodice)
            if (TMaskObj *c = m_maschera.Campo(id); c && c->AsString().isEmpty())
                c->SetAsString(valore);
    }
    return true;
}

// --- list of records or elements

// A row picked from a list (or from the continuations) is shown: loaded, the box focused, 97
// raised, the focus moved on.
void TNavigazioneElementi::mostraRigaScelta(const QString &Valore)
{
    m_maschera.ScriviSelezione(Valore);
    if (m_tipo == tqFuoriSQ)
        m_chiave = Valore;
    else
        m_elemento = numeroIntero(Valore, 0);
    m_maschera.Carica();
    const QScopedValueRollback<bool> confermato(m_cambioConfermato, true);
    m_maschera.FuocoSelezione();
    m_maschera.Evento(MSG_AFTER_CONVALIDA_DICHIARANTE);
    m_maschera.FuocoAvanti();
}

void TNavigazioneElementi::VaiAElementoScelto(int Elemento)
{
    const QString corrente = QString::number(m_elemento);
    m_maschera.ScriviSelezione(QString::number(Elemento));
    if (confermaCambioRiga(corrente))
        mostraRigaScelta(QString::number(Elemento));
    else
        m_maschera.ScriviSelezione(corrente);
}

void TNavigazioneElementi::Elenco()
{
    const bool record = m_tipo == tqFuoriSQ;
    const int idRes = m_maschera.IdRes();
    bool daModulo = false;
    try {
        const QString globale = QStringLiteral("globale");
        QStringList colonne;
        for (const QString &c : ReadStringRes(idRes, globale, QStringLiteral("ViewListaNomeCampi")).split(u',', Qt::SkipEmptyParts))
            colonne << c.trimmed();
        const int ordine = ReadIntegerRes(idRes, globale, QStringLiteral("ViewListaSortOrder"), 0);
        const QString gruppo = ReadStringRes(idRes, globale, QStringLiteral("ViewListaGroupField")).trimmed();
        if (colonne.isEmpty()) {
            colonne = GetNomiCampiRes(idRes).split(u',', Qt::SkipEmptyParts);
            if (!record && !colonne.isEmpty())
                colonne.removeFirst();
        }
        const QString chiave = record ? ColonnaKey1 : ColonnaKey2;
        QString valore;
        daModulo = m_maschera.Evento(MSG_BEFORE_CONVALIDA_DICHIARANTE) == 1;
        if (daModulo) {
            valore = PrgConf.CustomKey.Value.trimmed();
        } else {
            // The key and the group column are read with the columns shown.
            QStringList lette = colonne;
            for (const QString &c : {chiave, gruppo})
                if (!c.isEmpty() && !lette.contains(c, Qt::CaseInsensitive))
                    lette << c;
            QString sql = QStringLiteral("select ") + lette.join(QStringLiteral(", ")) + QStringLiteral(" from ") + m_maschera.Tabella();
            if (!record)
                sql += QStringLiteral(" where ") + CondizioneChiavi({ColonnaKey1}, {ChiaveTabellaRes(idRes, m_chiave)});
            if ((ordine == 1 || ordine == 2) && !colonne.isEmpty())
                sql += QStringLiteral(" order by ") + colonne.first() + (ordine == 2 ? QStringLiteral(" desc") : QString());
            else if (colonne.size() == 1)
                sql += QStringLiteral(" order by ") + chiave;
            QVariant scelto;
            if (!ViewDBGridFormBySQLLarghezzeAuto(sql, colonne, {}, record ? QStringLiteral("Elenco") : QStringLiteral("Lista elementi"),
                                                  chiave, m_maschera.Stato().EditSelezione.Testo, idRes, chiave, scelto, {}, gruppo))
                valore.clear();
            else
                valore = scelto.toString().trimmed();
        }
        if (!record && !valore.isEmpty())
            valore = QString::number(numeroIntero(valore, 0));
        if (!valore.isEmpty()) {
            // The row is loaded again even when it is the one shown: the question comes first.
            const QString corrente = record ? m_chiave : QString::number(m_elemento);
            m_maschera.ScriviSelezione(valore);
            bool ok = confermaCambioRiga(corrente);
            if (ok && record && valore != m_chiave) {
                // The key lock moves: the new code is taken first, so a code held elsewhere keeps the one shown.
                ok = StartLock(GetCodFiscReale(valore), ltKey, LetturaElemento + valore, true);
                if (ok && !m_chiave.isEmpty())
                    EndLock(GetCodFiscReale(m_chiave), ltKey);
            }
            if (ok)
                mostraRigaScelta(valore);
            else
                m_maschera.ScriviSelezione(corrente);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("Elenco"), {QStringLiteral("Nome tabella: ") + m_maschera.Tabella(), QStringLiteral("Key1: ") + m_chiave});
    }
    if (daModulo)
        PrgConf.CustomKey.Value.clear();
}
