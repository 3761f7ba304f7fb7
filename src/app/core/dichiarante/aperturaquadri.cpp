#include "app/core/dichiarante/aperturaquadri.h"

#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/dichiarante/alberoquadri.h"
#include "app/core/dichiarante/sessionedichiarante.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"

namespace {
const QString Globale = QStringLiteral("globale");
} // namespace

QString SQLElementiQuadro(int IdRes, const QString &CodFisc)
{
    const QString tabella = GetNomeTabellaRes(IdRes);
    if (tabella.isEmpty())
        return {};
    const bool elementi = IsTabellaElementi(IdRes);
    QString campi = ReadStringRes(IdRes, Globale, QStringLiteral("ViewListaNomeCampi")).trimmed();
    if (campi.isEmpty()) {
        QStringList tutti = GetNomiCampiRes(IdRes).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (elementi && !tutti.isEmpty())
            tutti.removeFirst();
        campi = tutti.join(QLatin1Char(','));
    }
    QString sql = QStringLiteral("select ") + campi + QStringLiteral(" from ") + tabella + QStringLiteral(" where ") + ColonnaKey1 +
                  QLatin1Char('=') + LetteraleSQL(CodFisc) + QLatin1Char(' ');
    if (campi.contains(QLatin1Char(','))) {
        const QString primo = campi.section(QLatin1Char(','), 0, 0).trimmed();
        switch (ReadIntegerRes(IdRes, Globale, QStringLiteral("ViewListaSortOrder"), 0)) {
        case 1: sql += QStringLiteral(" order by ") + primo + QStringLiteral(" asc"); break;
        case 2: sql += QStringLiteral(" order by ") + primo + QStringLiteral(" desc"); break;
        default: break;
        }
    } else {
        sql += QStringLiteral("order by ") + (elementi ? ColonnaKey2 : ColonnaKey1);
    }
    return sql;
}

bool ApriMaskFormByNodeElementi(TSessioneDichiarante &Sessione, const TNodoQuadro &Nodo)
{
    if (!Nodo.Apribile())
        return false;
    QString sql;
    try {
        const int idRes = Nodo.IdRes();
        sql = SQLElementiQuadro(idRes, Sessione.ConvDenomToCodFisc(Sessione.TestoDichiarante.trimmed()));
        if (sql.isEmpty())
            return false;
        QVariant scelto;
        if (IsTabellaElementi(idRes)) {
            if (!ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, QStringLiteral("Lista elementi"), ColonnaKey2, QString(), idRes, ColonnaKey2,
                                                  scelto, QString(),
                                                  ReadStringRes(idRes, Globale, QStringLiteral("ViewListaGroupField"))))
                return false;
            // the section module reads the element to show when it opens
            ImpostaElementoDaAprire(scelto.toInt());
        } else if (!ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, QStringLiteral("Elenco"), ColonnaKey1, QString(), idRes, ColonnaKey1, scelto)) {
            return false;
        }
        return Sessione.ApriMaskForm(Nodo.IdMenu(), idRes, false, true, QString());
    } catch (...) {
        ViewEccezione(QStringLiteral("ApriMaskFormByNodeElementi"), {QStringLiteral("SQL: ") + sql});
        return false;
    }
}

const TNodoQuadro *QuadroDaRigaComando(TSessioneDichiarante &Sessione, const TAlberoQuadri &Albero)
{
    const int quadro = PrgConf.CommandLine.ApriQuadro;
    PrgConf.CommandLine.ApriQuadro = 0;
    if (quadro == 0 || !Sessione.ConvalidaDichiarante(false, true))
        return nullptr;
    return Albero.TrovaQuadro(quadro);
}
