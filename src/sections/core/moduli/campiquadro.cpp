/*
 * Default versions of the field utilities that need more than one field access, written on the
 * virtual text accessors so that they work for any derived field set. Two of them lend those
 * accessors to the masks' routines as callbacks, and VediRigheDichiarazione runs its own query and
 * grid. Table and column names are checked against the definitions before use.
 */
#include "sections/core/moduli/campiquadro.h"

#include "sections/core/moduli/importidichiarazione.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "masks/core/dichiarazione/utilitadichiarazione.h"

void TCampiQuadro::CompilaDatiNascitaDaCodFisc(int IdMaskCF, int IdMaskCognome, int IdMaskNome, int IdMaskProvincia,
                                               int IdMaskComune, int IdMaskSesso, int IdMaskData)
{
    // Both callbacks capture this, so they are valid only while this object lives. The declarant's
    // code is looked up at every call, even when IdMaskCF names a field.
    const auto leggi = [this](int Id) { return GetMaskObjAsString(Id); };
    const auto scrivi = [this](int Id, const QString &Testo) { SetMaskObjAsString(Id, Testo); };
    ::CompilaDatiNascitaDaCodFisc(leggi, scrivi, GetCodFiscReale(ChiaveDichiarazione()), IdMaskCF, IdMaskCognome, IdMaskNome, IdMaskProvincia, IdMaskComune, IdMaskSesso,
                                  IdMaskData);
}

void TCampiQuadro::VediTabella(const QString &NomeTabella, const QString &Titolo, int IdMask, int IdMask2, int NumeroCampo)
{
    const auto scrivi = [this](int Id, const QString &Testo) { SetMaskObjAsString(Id, Testo); };
    if (TabellaDefinita(NomeTabella))
        ::VediTabella(scrivi, NomeTabella, Titolo, IdMask, IdMask2, NumeroCampo);
}

bool TCampiQuadro::TabellaDefinita(const QString &NomeTabella)
{
    try {
        // A negative id is turned into an exception so that an unknown name ends in the same catch
        // and message as a failing lookup.
        if (GetIdResDaNomeTabella(NomeTabella) < 0)
            GeneraEccezione(QStringLiteral("Tabella non definita: ") + NomeTabella);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("VediTabella"), QStringLiteral("Nome tabella: ") + NomeTabella);
        return false;
    }
}

bool TCampiQuadro::VediRigheDichiarazione(int IdRes, const QStringList &Colonne, const QString &Titolo, int IdMask)
{
    const QString tabella = GetNomeTabellaRes(IdRes);
    try {
        // the names come from the definitions, the declaration's code is a bound value
        VerificaColonneDefinite(IdRes, Colonne);
        QString sql = QStringLiteral("select ") + Colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") + tabella +
                      QStringLiteral(" where key1 = ?");
        // Only element tables are sorted by key2, the element order.
        if (IsTabellaElementi(IdRes))
            sql += QStringLiteral(" order by key2");
        TUniQuery *q = EseguiQueryValori(sql, {ChiaveDichiarazione()});
        if (!q)
            return false;
        TTabellaDati dati;
        // The rows are copied and the query closed before the grid opens, so no query is held
        // while the user chooses.
        CopiaDataSetInTabellaDati(q, dati);
        ChiudiQuery(q);
        QStringList titoli;
        for (const QString &c : Colonne)
            titoli << ReadStringRes(IdRes, c, QStringLiteral("Descrizione"), c);
        // The row test comes after the picker has run and guards the index used below: a negative
        // RigaCorrente means no row to read.
        if (!ViewDBGridFormLarghezzeAuto(dati, Colonne, titoli, Titolo, QString(), QString(), -1) || dati.RigaCorrente < 0)
            return false;
        // Column 0 is the first of Colonne, because the select list keeps their order.
        SetMaskObjAsString(IdMask, dati.Testo(dati.RigaCorrente, 0).trimmed());
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("VediRigheDichiarazione"),
                      {QStringLiteral("Nome tabella: ") + tabella, QStringLiteral("IdMask: ") + QString::number(IdMask)});
        // Callers get the same false for an error as for a cancelled choice; in both cases nothing
        // was picked.
        return false;
    }
}
