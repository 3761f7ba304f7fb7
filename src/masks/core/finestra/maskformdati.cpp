// The rows of a mask: the load with its events, the mapping between fields and columns, the status
// columns, the save with its mandatory-field check and transaction, the delete with the renumbering
// of elements, and what a save tells the other masks and the registry.
#include "masks/core/finestra/maskform.h"

#include "masks/core/finestra/maskformcorrente.h"
#include "masks/core/definizione/tipiinput.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/queryaperta.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>

#include <optional>

namespace {

const QString Key1 = QStringLiteral("key1");
const QString Key2 = QStringLiteral("key2");

// Fields that are written and read: a column and an input kind.
bool partecipa(const TMaskObj *c)
{
    return !c->NomeCampo().isEmpty() && c->TipoInput() != 0;
}

QChar lettera(const TMaskObj *c)
{
    return c->ResInfoData().TipoCampo.toUpper();
}

[[noreturn]] void campoNonValido(const TMaskObj *c)
{
    GeneraEccezione(QStringLiteral("Campo non valido: ") + c->ResInfoData().TipoCampo);
}

[[noreturn]] void disallineato(const QString &Colonna, int Posizione)
{
    GeneraEccezioneRighe({QStringLiteral("Nome campo disallineato: ") + Colonna, QStringLiteral("Posizione Res: ") + QString::number(Posizione)});
}

// "yyyymmddhhmm" as "dd/mm/yyyy hh:mm"; nothing for an empty value or one already holding "/".
QString dataModifica(const QString &v)
{
    if (v.isEmpty() || v.contains(u'/'))
        return QString();
    return v.mid(6, 2) + u'/' + v.mid(4, 2) + u'/' + v.left(4) + u' ' + v.mid(8, 2) + u':' + v.mid(10, 2);
}

// Texts are written as texts: an empty one is '', never NULL.
QString testo(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Mandatory kinds that count as filled when their text is not empty, and those that also need a
// value other than 0.
bool compilatoSeTesto(int t)
{
    return t == 1 || t == 7 || t == 8 || t == 11 || t == 13 || t == 14 || t == 19 || t == 20 || t == 23 || t == 50 ||
           t == 60 || t == 65 || (t >= 100 && t <= 122);
}

bool compilatoSeNumero(int t)
{
    return (t >= 2 && t <= 6) || t == 9 || t == 10 || t == 15 || t == 16 || t == 24 || t == 25 || t == 26;
}

} // namespace

bool TMaskForm::SezioneDellaDichiarazione() const
{
    // the declarant's registry cards (98, 99) are no section: their state and marks would write,
    // and so create, the declaration's cover page
    return m_tipoQuadro != tqFuoriSQ && m_currIdRes != 98 && m_currIdRes != 99;
}

bool MascheraRegistro(int IdRes)
{
    return IdRes == 0 || IdRes == 98 || IdRes == 99 || IdRes == 500;
}

QString ChiaveTabellaRes(int IdRes, const QString &Key1)
{
    return MascheraRegistro(IdRes) ? GetCodFiscReale(Key1) : Key1;
}

QString TMaskForm::ChiaveTabella() const
{
    return ChiaveTabellaRes(m_currIdRes, m_currKey1);
}

QString TMaskForm::condizioneChiave(bool ConElemento) const
{
    if (ConElemento && m_tipoQuadro == tqElementi)
        return CondizioneChiavi({Key1, Key2}, {ChiaveTabella(), m_currKey2});
    return CondizioneChiavi({Key1}, {ChiaveTabella()});
}

int TMaskForm::massimoElemento() const
{
    return EseguiSQLMax(CurrNomeTabella, Key2, condizioneChiave(false), 0).toInt();
}

void TMaskForm::aggiornaLabelElementi()
{
    m_stato.LabelElementi = QStringLiteral("Totale elementi: ") + QString::number(m_maxInputElemento - 1);
    aggiorna();
}

void TMaskForm::aggiornaNavigazione()
{
    AbilitaBottone(BottonePrecedente, m_currKey2 > 1);
    AbilitaBottone(BottoneSuccessivo, m_currKey2 < m_maxInputElemento - 1);
}

// --- load

bool TMaskForm::CaricaQuadro(bool Ripresa)
{
    try {
        if (!m_solaConsultazione)
            m_maschera.AssignDefaultValues();
        SetQuadroDaRivedere(false);
        DoHandleEvent(MSG_SETUP_CAMPI);
        if (!leggiRecord())
            return false;
        if (!m_calcoloManuale) {
            if (Ripresa && !m_solaConsultazione) {
                DoHandleEvent(MSG_DORIPRESA);
                DoHandleEvent(MSG_CALCOLO);
            }
            m_stato.CheckDisabilitaControlli.Visibile = PrgConf.Impostazioni.VisualizzaFlagDisabilitaControlli;
        } else {
            m_stato.CheckDisabilitaControlli.Visibile = true;
        }
        if (!Ricalcolo)
            m_anagrafica.DopoCaricamento();
        SetQuadroModificato(false);
        if (m_tipoQuadro == tqElementi) {
            aggiornaNavigazione();
            if (!m_solaConsultazione)
                for (int i = 0; i < m_maschera.NumeroCampi(); ++i)
                    if (TMaskObj *c = m_maschera.Campo(i); c->DisabilitaDopoIlPrimo)
                        c->SetEnabled(m_currKey2 == 1);
        }
        if (m_tipoQuadro != tqFuoriSQ)
            AbilitaBottone(BottoneNuovo, m_editMode == emModifica);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("CaricaQuadro"), {QStringLiteral("Nome tabella: ") + CurrNomeTabella,
                                                       QStringLiteral("Key1: ") + m_currKey1, QStringLiteral("Key2: ") + QString::number(m_currKey2)});
        return false;
    }
}

bool TMaskForm::leggiRecord()
{
    if (m_tipoQuadro == tqElementi) {
        m_maxInputElemento = massimoElemento() + 1;
        aggiornaLabelElementi();
        if (m_currKey2 == 0 && m_maxInputElemento > 1) {
            m_currKey2 = 1;
            SetTestoSelezione(QStringLiteral("1"));
        }
        if (m_currKey2 == 0 || m_currKey2 == m_maxInputElemento) {
            m_currKey2 = m_maxInputElemento;
            SetTestoSelezione(QString::number(m_currKey2));
            SetEditMode(emInserimento);
            return true;
        }
    }
    if (m_tipoQuadro == tqFuoriSQ && m_currKey1.trimmed().isEmpty()) {
        SetEditMode(emInserimento);
        return true;
    }
    // The columns named in definition order, so a column's position is its field's.
    const QString sql = QStringLiteral("select ") + GetNomiCampiRes(m_currIdRes).split(u',').join(QStringLiteral(", ")) +
                        QStringLiteral(" from ") + CurrNomeTabella + QStringLiteral(" where ") + condizioneChiave(true);
    TQueryAperta q(EseguiQuery(sql));
    if (!q)
        return false;
    if (q->RecordCount() > 1) {
        avviso({QStringLiteral("Numero elementi > 1"),
                QStringLiteral("Per risolvere il problema effettuare il controllo elementi dal menu Archivi.")});
        return false;
    }
    if (q->RecordCount() == 0) {
        if (m_tipoQuadro == tqElementi) {
            avviso({QStringLiteral("Numero elementi = 0"), QStringLiteral("SQL: ") + sql});
            return false;
        }
        SetEditMode(emInserimento);
        return true;
    }
    SetEditMode(emModifica);
    dataSetToMask(*q);
    leggiStatoRecord(*q);
    return true;
}

void TMaskForm::dataSetToMask(TDataSet &DataSet)
{
    if (m_maschera.NumeroCampi() < DataSet.FieldCount())
        GeneraEccezione(QStringLiteral("MaskObjList.Count < DataSet.Fields.Count"));
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        TMaskObj *c = m_maschera.Campo(i);
        if (!partecipa(c))
            continue;
        const QString colonna = DataSet.Campo(i).Nome;
        if (c->ResInfoData().Posizione != i + 1 || colonna.compare(c->NomeCampo(), Qt::CaseInsensitive) != 0)
            disallineato(colonna, i);
        const QVariant v = DataSet.Valore(i);
        switch (lettera(c).unicode()) {
        case u'$':
        case u'E':
        case u'N':
            // an amount goes from the column to the field as an exact decimal
            if (IsTipoImporto(c->TipoInput()))
                c->SetAsDecimale(TDecimale::DaVariant(v).Arrotonda(6));
            else
                c->SetAsFloat(v.toDouble());
            break;
        case u'A':
            c->SetAsString(c->TipoInput() == TIPO_INPUT_DATA_AAAA_MM_GG ? AAAAMMGGToData(v.toString().trimmed()) : v.toString());
            break;
        case u'D':
            c->SetAsString(v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString());
            break;
        case u'M':
            c->SetAsString(v.toString());
            break;
        case u'S':
            c->SetAsInteger(v.toInt());
            break;
        default:
            campoNonValido(c);
        }
    }
}

void TMaskForm::leggiStatoRecord(TDataSet &DataSet)
{
    if (m_tipoQuadro == tqFuoriSQ)
        return;
    const auto valore = [&DataSet](const QString &nome) {
        const int i = DataSet.FindField(nome);
        return i < 0 ? QString() : DataSet.Valore(i).toString().trimmed();
    };
    const QString stato = valore(QStringLiteral("newstatus"));
    SetCalcoloManuale(stato.contains(u'M'));
    SetQuadroDaRivedere(stato.contains(u'R'));
    m_stato.Pannelli[4] =
        valore(QStringLiteral("username")).toLower() + QStringLiteral(" il: ") + dataModifica(valore(QStringLiteral("ultmoddate")));
    aggiorna();
}

// --- save

bool TMaskForm::Salva(bool EsciDopo)
{
    if (m_inSalva)
        return true;
    m_inSalva = true;
    const auto fine = qScopeGuard([this] { m_inSalva = false; });
    bool scritta = false;
    if (!salvaRiga(scritta))
        return false;
    if (!scritta)
        return true;
    switch (m_tipoQuadro) {
    case tqSingolo:
    case tqElementi:
        if (EsciDopo) {
            ChiudiMaskForm(RisultatoSalvaEdEsci);
        } else {
            CaricaQuadro(true);
            if (m_tipoQuadro == tqElementi)
                FuocoAlControlloSuccessivo();
        }
        break;
    case tqFuoriSQ:
        EndLock(GetCodFiscReale(m_currKey1), ltKey);
        if (EsciDopo) {
            ChiudiMaskForm(RisultatoSalvaEdEsci);
        } else {
            SetTestoSelezione(m_currKey1);
            CaricaQuadro(true);
        }
        break;
    }
    return true;
}

// The save up to the row written (Scritta); true also when nothing is to be saved.
bool TMaskForm::salvaRiga(bool &Scritta)
{
    Scritta = false;
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneSalva].Abilitato)
        return true;
    if (!ControllaCampiObbligatori() || !SalvaQuadro())
        return false;
    if (MascheraRegistro(m_currIdRes))
        AggiornaTabellaLookupAnagraficaUnica(m_currKey1);
    Scritta = true;
    return true;
}

bool TMaskForm::ControllaCampiObbligatori()
{
    if (Ricalcolo)
        return false;
    try {
        for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
            TMaskObj *c = m_maschera.Campo(i);
            const int t = c->TipoInput();
            if (t == 0 || !c->Obbligatorio())
                continue;
            const QString testo = c->LeggiTestoControllo().trimmed();
            const bool compilato = compilatoSeTesto(t) ? !testo.isEmpty() : compilatoSeNumero(t) ? !VuotoSeZero(testo).isEmpty() : true;
            if (compilato)
                continue;
            SetFocusMaskObj(c->IdMask(), true);
            avviso({QStringLiteral("Campo obbligatorio non compilato")});
            return false;
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ControllaCampiObbligatori"), {QStringLiteral("Key1: ") + m_currKey1});
        return false;
    }
}

bool TMaskForm::QuadroCompilato() const
{
    if (m_maschera.NumeroCampi() == 0)
        return true;
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        const TMaskObj *c = m_maschera.Campo(i);
        if (c->TipoInput() != 0 && c->Visible() && !c->LeggiTestoControllo().isEmpty())
            return true;
    }
    return false;
}

bool TMaskForm::SalvaQuadro()
{
    if (m_solaConsultazione)
        return false;
    try {
        if (Ricalcolo) {
            if (DoHandleEvent(MSG_ON_SAVE_DB_RICALCOLO) == 2)
                return false;
        } else {
            // The field being edited is left first: its exit events and the computation run.
            if (!(m_tipoQuadro == tqSingolo ? SetFocusEditInfoKey1() : SetFocusEditSelezione()))
                return false;
            if (DoHandleEvent(MSG_ON_SAVE_DB) == 2)
                return false;
        }
        if (m_tipoQuadro == tqFuoriSQ && m_stato.EditSelezione.Testo.trimmed().isEmpty()) {
            avviso({QStringLiteral("Codice non inserito")});
            return false;
        }
        if (!QuadroCompilato()) {
            const int r = DoHandleEvent(MSG_ON_QUADRO_VUOTO);
            if (r == 0)
                avviso({QStringLiteral("Nessun campo compilato."), QStringLiteral("Il quadro non verrà salvato.")});
            if (r == 0 || r == 2)
                return false;
        }
        // The module may ask that its own writes after the save share the transaction (answer 1):
        // then its answer 2 afterwards undoes the whole save.
        std::optional<TLivelloTransazione> delModulo;
        if (!Ricalcolo && DoHandleEvent(MSG_ON_SAVE_DB_INIT_TRANSACTION) == 1) {
            delModulo.emplace();
            if (!delModulo->Iniziato())
                return false;
        }
        const bool eraModificato = m_quadroModificato;
        {
            // The row, its registry write-back and the dependency marks: all or nothing; and only
            // while this workstation still holds the code's lock (cut off the network, it may have
            // lost it to another workstation, whose work is not to be written over).
            TLivelloTransazione scrittura;
            const bool scritto = scrittura.Iniziato() &&
                                 VerificaLockScrittura(GetCodFiscReale(m_currKey1), QStringLiteral("Il quadro non è stato salvato.")) &&
                                 salvaRecord() && (m_tipoQuadro == tqFuoriSQ || m_anagrafica.Salva()) &&
                                 (!SezioneDellaDichiarazione() || AggiornaRelazioniQuadri(m_currKey1, m_relazioniDipendenze)) &&
                                 scrittura.Consolida();
            if (!scritto) {
                SetQuadroModificato(eraModificato);
                return false;
            }
        }
        if (Ricalcolo) {
            DoHandleEvent(MSG_ON_AFTER_SAVE_DB_RICALCOLO);
        } else if (DoHandleEvent(MSG_ON_AFTER_SAVE_DB) == 2 && delModulo) {
            SetQuadroModificato(true);
            return false;
        }
        if (delModulo) {
            // the level ends here: the other masks read what is now committed
            const bool consolidato = delModulo->Consolida();
            delModulo.reset();
            if (!consolidato) {
                SetQuadroModificato(true);
                return false;
            }
        }
        // The other masks take over figures that are now in the database.
        aggiornaAltreMaskForm();
        return true;
    } catch (...) {
        SetQuadroModificato(true);
        ViewEccezione(QStringLiteral("SalvaQuadro"), {QStringLiteral("Nome tabella: ") + CurrNomeTabella,
                                                      QStringLiteral("Key1: ") + m_currKey1, QStringLiteral("Key2: ") + QString::number(m_currKey2)});
        return false;
    }
}

bool TMaskForm::salvaRecord()
{
    const QString sql = QStringLiteral("select * from ") + CurrNomeTabella + QStringLiteral(" where ") + condizioneChiave(true);
    TQueryAperta q(EseguiQuery(sql, true, QStringLiteral("Aggiornamento record: ") + ChiaveTabella()));
    if (!q)
        return false;
    if (q->RecordCount() > 1) {
        avviso({QStringLiteral("Impossibile salvare il quadro: RecordCount > 1!"), QStringLiteral("Key1: ") + m_currKey1,
                QStringLiteral("Key2: ") + QString::number(m_currKey2)});
        return false;
    }
    if (q->RecordCount() == 0) {
        // A silent run never creates a row (the row it loaded is gone).
        if (Ricalcolo)
            return true;
        q->Append();
    } else {
        q->Edit();
    }
    if (!scriviRecord(*q)) {
        q->Cancel();
        return false;
    }
    q->Post();
    SetQuadroModificato(false);
    return true;
}

bool TMaskForm::scriviRecord(TDataSet &DataSet)
{
    if (m_currKey1.isEmpty()) {
        QString codice;
        if (ViewInputMessaggio(QStringLiteral("Nuovo codice"), QString(), codice, TInputType::itEdit, {}, tmInformazione,
                               {tbOk, tbAnnulla}, tbOk) != mrOk)
            return false;
        m_currKey1 = codice;
    }
    m_currKey1 = m_currKey1.trimmed();
    if (m_currKey1.isEmpty()) {
        ViewMessaggio({QStringLiteral("Codice non assegnato")}, QString(), tmAttenzione);
        return false;
    }
    maskToDataSet(DataSet);
    DataSet.SetValore(Key1, ChiaveTabella());
    if (m_tipoQuadro == tqElementi)
        DataSet.SetValore(Key2, m_currKey2);
    ScriviColonneStato(DataSet);
    return true;
}

void TMaskForm::ScriviColonneStato(TDataSet &DataSet) const
{
    if (m_tipoQuadro == tqFuoriSQ)
        return;
    DataSet.SetValore(QStringLiteral("ultmoddate"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")));
    QString stato;
    if (m_quadroDaRivedere)
        stato += u'R';
    if (m_calcoloManuale)
        stato += u'M';
    DataSet.SetValore(QStringLiteral("newstatus"), testo(stato));
    DataSet.SetValore(QStringLiteral("username"), testo(PrgConf.AppInfo.UserName));
}

void TMaskForm::maskToDataSet(TDataSet &DataSet)
{
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        const TMaskObj *c = m_maschera.Campo(i);
        if (!partecipa(c))
            continue;
        // The row is read whole in column order: the field's column is at its own place.
        const bool alPosto = i < DataSet.FieldCount() && DataSet.Campo(i).Nome.compare(c->NomeCampo(), Qt::CaseInsensitive) == 0;
        const int colonna = alPosto ? i : DataSet.FindField(c->NomeCampo());
        if (c->ResInfoData().Posizione != i + 1 || colonna < 0)
            disallineato(c->NomeCampo(), i);
        switch (lettera(c).unicode()) {
        case u'$':
        case u'E':
        case u'N':
            if (IsTipoImporto(c->TipoInput()))
                DataSet.SetValore(colonna, VarianteDaDecimale(c->AsDecimale()));
            else
                DataSet.SetValore(colonna, c->AsFloat());
            break;
        case u'A':
            DataSet.SetValore(colonna, testo(c->TipoInput() == TIPO_INPUT_DATA_AAAA_MM_GG ? DataToAAAAMMGG(c->AsString()) : c->AsString()));
            break;
        case u'D': {
            const QString data = c->AsString();
            DataSet.SetValore(colonna, IsDataValida(data) ? QVariant(QDate::fromString(data, QStringLiteral("dd/MM/yyyy"))) : QVariant());
            break;
        }
        case u'M':
            DataSet.SetValore(colonna, testo(c->AsString()));
            break;
        case u'S':
            DataSet.SetValore(colonna, c->AsInteger());
            break;
        default:
            campoNonValido(c);
        }
    }
}

void TMaskForm::aggiornaAltreMaskForm()
{
    if (Ricalcolo || m_tipoQuadro == tqFuoriSQ || !EsisteMainForm())
        return;
    for (TMaskForm *f : QList<TMaskForm *>(ElencoMaskForm()))
        if (f != this && !f->Ricalcolo && f->Visibile() && ElencoMaskForm().contains(f)) {
            // The other mask answers with its own fields.
            TMaskFormCorrente corrente(f);
            f->RiprendiDati();
        }
}

// --- delete

bool TMaskForm::Cancella()
{
    if (m_solaConsultazione || !m_stato.Bottoni[BottoneCancella].Abilitato)
        return false;
    if (m_editMode == emInserimento) {
        avviso({QStringLiteral("Impossibile cancellare un quadro/elemento in fase di inserimento")});
        return false;
    }
    if (!confermaCancellazione())
        return false;
    switch (m_tipoQuadro) {
    case tqSingolo:
        ChiudiMaskForm(RisultatoCancellato);
        break;
    case tqElementi:
        m_currKey2 = 0;
        CaricaQuadro(true);
        break;
    case tqFuoriSQ:
        EndLock(GetCodFiscReale(m_currKey1), ltKey);
        m_currKey1.clear();
        SetTestoSelezione(QString());
        CaricaQuadro(true);
        break;
    }
    return true;
}

bool TMaskForm::confermaCancellazione()
{
    if (m_currIdRes == PrgConf.SelDich.IdRes) {
        avviso({QStringLiteral("Per effettuare la cancellazione definitiva,"),
                QStringLiteral("andare nel menu Archivi alla voce: Elimina ") + PrgConf.SelDich.LabelCaption});
        return false;
    }
    const QString domanda = m_tipoQuadro == tqElementi
                                ? QStringLiteral("Si conferma la cancellazione dell'elemento n. ") + QString::number(m_currKey2) + u'?'
                                : QStringLiteral("Si conferma la cancellazione?");
    if (ViewQueryMessaggioStd(domanda, QString(), tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes)
        return false;
    if (DoHandleEvent(MSG_ON_DELETE_DB) == 3)
        return false;
    const bool cancellato = cancellaRecord();
    if (SezioneDellaDichiarazione())
        AggiornaRelazioniQuadri(m_currKey1, m_relazioniDipendenze);
    return cancellato;
}

bool TMaskForm::cancellaRecord()
{
    const QStringList blocco{CurrNomeTabella};
    bool ok = false;
    {
        // The delete and the renumbering of the elements: all or nothing, and only under the
        // code's lock as granted (as a save).
        TLivelloTransazione cancellazione;
        ok = cancellazione.Iniziato() &&
             VerificaLockScrittura(GetCodFiscReale(m_currKey1), QStringLiteral("Il quadro non è stato cancellato.")) &&
             EseguiSQL(QStringLiteral("delete from ") + CurrNomeTabella + QStringLiteral(" where ") + condizioneChiave(true), blocco);
        if (ok && m_tipoQuadro == tqElementi) {
            if (CompattaElementi) {
                ok = RicompattaElementi(CurrNomeTabella, ChiaveTabella());
            } else {
                const int massimo = massimoElemento();
                if (massimo > m_currKey2)
                    ok = EseguiSQL(QStringLiteral("update ") + CurrNomeTabella + QStringLiteral(" set key2 = ") +
                                       QString::number(m_currKey2) + QStringLiteral(" where ") +
                                       CondizioneChiavi({Key1, Key2}, {ChiaveTabella(), massimo}),
                                   blocco);
            }
        }
        ok = ok && cancellazione.Consolida();
    }
    if (ok || m_tipoQuadro != tqElementi)
        DoHandleEvent(MSG_ON_AFTER_DELETE_DB);
    return ok;
}
