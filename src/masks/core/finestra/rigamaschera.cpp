/*
 * Moves one database row between a table and the fields of a mask, and deletes it. The table name,
 * keys and status letters are asked of the mask's functions at each use, so the row acted on is
 * the one current at that moment. Reading and writing pair field i with definition position i + 1
 * and stop with an exception when the two disagree, so a value cannot land in another column
 * unnoticed. Conversions are chosen by the field's type letter, and the two switches must be
 * changed together. Deleting also closes the gap left in numbered elements.
 */
#include "masks/core/finestra/rigamaschera.h"

#include "masks/core/definizione/tipiinput.h"
#include "masks/core/finestra/maschera.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sql/queryaperta.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/datetesto.h"

#include <QDate>
#include <QDateTime>

namespace {

// Fields that are written and read: a column and an input kind.
bool partecipa(const TMaskObj *c)
{
    // Both directions use this test, so a field skipped in reading is skipped in writing too. It
    // still occupies its place in the count of positions.
    return !c->NomeCampo().isEmpty() && c->TipoInput() != 0;
}

QChar lettera(const TMaskObj *c)
{
    // Upper-cased because the switches list capitals only.
    return c->ResInfoData().TipoCampo.toUpper();
}

[[noreturn]] void campoNonValido(const TMaskObj *c)
{
    GeneraEccezione(QStringLiteral("Campo non valido: ") + c->ResInfoData().TipoCampo);
}

[[noreturn]] void disallineato(const QString &Colonna, int Posizione)
{
    // Posizione is the callers' index, which starts at 0: a column expected at definition position
    // 5 is reported as 4.
    GeneraEccezioneRighe({QStringLiteral("Nome campo disallineato: ") + Colonna, QStringLiteral("Posizione Res: ") + QString::number(Posizione)});
}

// "yyyymmddhhmm" as "dd/mm/yyyy hh:mm"; nothing for an empty value or one already holding "/".
QString dataModifica(const QString &v)
{
    if (v.isEmpty() || v.contains(u'/'))
        return QString();
    // "202403151430" gives "15/03/2024 14:30". A value without the time, "20240315", gives
    // "15/03/2024 :" because the missing pieces come out empty.
    return v.mid(6, 2) + u'/' + v.mid(4, 2) + u'/' + v.left(4) + u' ' + v.mid(8, 2) + u':' + v.mid(10, 2);
}

// Texts are written as texts: an empty one is '', never NULL.
QString testo(const QString &s)
{
    // A null QString can be bound as NULL, while the empty literal is a real, zero-length text.
    return s.isNull() ? QStringLiteral("") : s;
}

void avvisoRiga(const QStringList &Righe)
{
    ViewMessaggio(Righe, QString(), tmInformazione);
}

} // namespace

// The mask is kept by reference and must outlive this object.
TRigaMaschera::TRigaMaschera(TMaschera &Maschera, TTipoQuadro Tipo, TMascheraRiga Mask)
    : m_maschera(Maschera), m_tipo(Tipo), m_mask(std::move(Mask))
{
}

QString TRigaMaschera::Condizione(bool ConElemento) const
{
    // Only tqElementi has a key2. For the other two kinds ConElemento changes nothing, and without
    // it an element table yields all the rows of the key.
    if (ConElemento && m_tipo == tqElementi)
        return CondizioneChiavi({ColonnaKey1, ColonnaKey2}, {m_mask.Chiave(), m_mask.Elemento()});
    return CondizioneChiavi({ColonnaKey1}, {m_mask.Chiave()});
}

int TRigaMaschera::MassimoElemento() const
{
    // The condition leaves key2 out: with it, the maximum would be that of the shown element
    // alone.
    return EseguiSQLMax(m_mask.Tabella(), ColonnaKey2, Condizione(false), 0).toInt();
}

// --- read

TRigaMaschera::TLettura TRigaMaschera::Leggi(const std::function<void()> &PrimaDeiCampi, TStatoRiga &Stato)
{
    // The columns named in definition order, so a column's position is its field's.
    const QString sql = QStringLiteral("select ") + GetNomiCampiRes(m_mask.IdRes()).split(u',').join(QStringLiteral(", ")) +
                        QStringLiteral(" from ") + m_mask.Tabella() + QStringLiteral(" where ") + Condizione(true);
    TQueryAperta q(EseguiQuery(sql));
    if (!q)
        return TLettura::Errore;
    // With two rows under the same keys nothing tells which one to show, so the fields stay
    // untouched. Scrivi refuses the same case.
    if (q->RecordCount() > 1) {
        avvisoRiga({QStringLiteral("Numero elementi > 1"),
                QStringLiteral("Per risolvere il problema effettuare il controllo elementi dal menu Archivi.")});
        return TLettura::Errore;
    }
    if (q->RecordCount() == 0) {
        // Elements are numbered without gaps, so a missing one is reported. For a single row or a
        // code, absence is an ordinary state and Scrivi appends the row later.
        if (m_tipo == tqElementi) {
            avvisoRiga({QStringLiteral("Numero elementi = 0"), QStringLiteral("SQL: ") + sql});
            return TLettura::Mancante;
        }
        return TLettura::Assente;
    }
    // Runs after every early return, so a failed or empty read leaves the mask's previous contents
    // in place.
    PrimaDeiCampi();
    rigaInCampi(*q);
    if (m_tipo != tqFuoriSQ) {
        // Looks up by name and answers an empty text for a column the definitions do not list.
        const auto valore = [&q](const QString &nome) {
            const int i = q->FindField(nome);
            return i < 0 ? QString() : q->Valore(i).toString().trimmed();
        };
        // The letters are tested separately: "MR" sets both flags, an empty status clears both.
        const QString stato = valore(QStringLiteral("newstatus"));
        Stato.CalcoloManuale = stato.contains(u'M');
        Stato.DaRivedere = stato.contains(u'R');
        Stato.UltimaModifica =
            valore(QStringLiteral("username")).toLower() + QStringLiteral(" il: ") + dataModifica(valore(QStringLiteral("ultmoddate")));
    }
    return TLettura::Letta;
}

void TRigaMaschera::rigaInCampi(TDataSet &DataSet)
{
    // Extra fields are tolerated, but a column beyond the last field would have nowhere to go.
    if (m_maschera.NumeroCampi() < DataSet.FieldCount())
        GeneraEccezione(QStringLiteral("MaskObjList.Count < DataSet.Fields.Count"));
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        TMaskObj *c = m_maschera.Campo(i);
        if (!partecipa(c))
            continue;
        const QString colonna = DataSet.Campo(i).Nome;
        // i starts at 0 and Posizione at 1, so the column at index 0 must belong to the field with
        // Posizione 1. The name is compared as well, to catch two columns swapped in the table.
        if (c->ResInfoData().Posizione != i + 1 || colonna.compare(c->NomeCampo(), Qt::CaseInsensitive) != 0)
            disallineato(colonna, i);
        const QVariant v = DataSet.Valore(i);
        switch (lettera(c).unicode()) {
        // Amounts stay decimal all the way, since a double cannot hold a value such as 0.1
        // exactly; other numbers may pass through one.
        case u'$':
        case u'E':
        case u'N':
            // an amount goes from the column to the field as an exact decimal
            if (IsTipoImporto(c->TipoInput()))
                c->SetAsDecimale(TDecimale::DaVariant(v).Arrotonda(6));
            else
                c->SetAsFloat(TDecimale::DaVariant(v).ToDouble());
            break;
        case u'A':
            // Only this input kind is trimmed and converted; other texts keep their spaces.
            // CampiInRiga applies the opposite conversion.
            c->SetAsString(c->TipoInput() == TIPO_INPUT_DATA_AAAA_MM_GG ? AAAAMMGGToData(v.toString().trimmed()) : v.toString());
            break;
        case u'D':
            // The column may arrive as a date or as text; text is passed on as it is.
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

// --- write

bool TRigaMaschera::Scrivi(bool SoloSeEsiste, const std::function<bool()> &Assegna, bool &Scritta)
{
    // Cleared first and set only after Post, so an early return never reports a written row.
    Scritta = false;
    const QString sql = QStringLiteral("select * from ") + m_mask.Tabella() + QStringLiteral(" where ") + Condizione(true);
    TQueryAperta q(EseguiQuery(sql, true, QStringLiteral("Aggiornamento record: ") + m_mask.Chiave()));
    if (!q)
        return false;
    if (q->RecordCount() > 1) {
        avvisoRiga({QStringLiteral("Impossibile salvare il quadro: RecordCount > 1!"), QStringLiteral("Key1: ") + m_mask.Codice(),
                QStringLiteral("Key2: ") + QString::number(m_mask.Elemento())});
        return false;
    }
    if (q->RecordCount() == 0) {
        if (SoloSeEsiste)
            return true;
        q->Append();
    } else {
        q->Edit();
    }
    // Cancel drops the pending Append or Edit when the caller refuses.
    if (!Assegna()) {
        q->Cancel();
        return false;
    }
    CampiInRiga(*q);
    // The keys follow the fields, so a field bound to a key column cannot override the key of the
    // row.
    q->SetValore(ColonnaKey1, m_mask.Chiave());
    if (m_tipo == tqElementi)
        q->SetValore(ColonnaKey2, m_mask.Elemento());
    ColonneStato(*q);
    q->Post();
    Scritta = true;
    return true;
}

void TRigaMaschera::ColonneStato(TDataSet &DataSet) const
{
    if (m_tipo == tqFuoriSQ)
        return;
    // Twelve digits in local time, the form dataModifica takes apart when the row is read. In this
    // format MM is the month and mm the minutes.
    DataSet.SetValore(QStringLiteral("ultmoddate"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm")));
    DataSet.SetValore(QStringLiteral("newstatus"), testo(m_mask.Stato()));
    DataSet.SetValore(QStringLiteral("username"), testo(PrgConf.AppInfo.UserName));
}

void TRigaMaschera::CampiInRiga(TDataSet &DataSet) const
{
    for (int i = 0; i < m_maschera.NumeroCampi(); ++i) {
        const TMaskObj *c = m_maschera.Campo(i);
        if (!partecipa(c))
            continue;
        // The row is read whole in column order: the field's column is at its own place.
        const bool alPosto = i < DataSet.FieldCount() && DataSet.Campo(i).Nome.compare(c->NomeCampo(), Qt::CaseInsensitive) == 0;
        // The name search serves a table whose physical column order differs from the definitions,
        // since Scrivi selects with an asterisk. An unknown name gives a negative index and stops
        // below.
        const int colonna = alPosto ? i : DataSet.FindField(c->NomeCampo());
        if (c->ResInfoData().Posizione != i + 1 || colonna < 0)
            disallineato(c->NomeCampo(), i);
        switch (lettera(c).unicode()) {
        case u'$':
        case u'E':
        case u'N':
            if (IsTipoImporto(c->TipoInput()))
                DataSet.SetValore(colonna, QVariant::fromValue(c->AsDecimale()));
            else
                DataSet.SetValore(colonna, c->AsFloat());
            break;
        case u'A':
            DataSet.SetValore(colonna, testo(c->TipoInput() == TIPO_INPUT_DATA_AAAA_MM_GG ? DataToAAAAMMGG(c->AsString()) : c->AsString()));
            break;
        case u'D': {
            const QString data = c->AsString();
            // An empty or invalid date is written as NULL, unlike texts, which are written as ''.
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

// --- delete

bool TRigaMaschera::Cancella(bool Compatta)
{
    const QString tabella = m_mask.Tabella();
    const QStringList blocco{tabella};
    // The delete and the renumbering of the elements: all or nothing, and only under the code's
    // lock as granted (as a save).
    TLivelloTransazione cancellazione;
    // The order matters: the lock is checked inside the transaction, and the delete is not
    // attempted unless both steps before it succeed.
    bool ok = cancellazione.Iniziato() &&
              VerificaLockScrittura(GetCodFiscReale(m_mask.Codice()), QStringLiteral("Il quadro non è stato cancellato.")) &&
              EseguiSQL(QStringLiteral("delete from ") + tabella + QStringLiteral(" where ") + Condizione(true), blocco);
    if (ok && m_tipo == tqElementi) {
        if (Compatta) {
            ok = RicompattaElementi(tabella, m_mask.Chiave());
        } else {
            // Read after the delete. With elements 1 to 5 and 2 deleted, the maximum is 5, so row
            // 5 becomes 2 and 1 to 4 remain. If 5 was deleted, the maximum is 4 and nothing moves.
            const int massimo = MassimoElemento();
            const int elemento = m_mask.Elemento();
            if (massimo > elemento)
                ok = EseguiSQL(QStringLiteral("update ") + tabella + QStringLiteral(" set key2 = ") + QString::number(elemento) +
                                   QStringLiteral(" where ") + CondizioneChiavi({ColonnaKey1, ColonnaKey2}, {m_mask.Chiave(), massimo}),
                               blocco);
        }
    }
    // A failed step skips the commit, so the delete is not kept without its renumbering.
    return ok && cancellazione.Consolida();
}
