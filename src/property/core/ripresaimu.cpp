#include "property/core/ripresaimu.h"

#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/tabelladatiquery.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "property/core/elementiimmobili.h"

namespace {

struct TRipresa {
    int IdRes;
    QString CampoId, CampoValore;
    QStringList ColonneStato, ColonneComune;
    QStringList TitoliElenco;
    QString NomeRoutine;
};

TDecimale sommaColonne(const TTabellaDati &Dati, int Riga, const QStringList &Colonne)
{
    TDecimale totale;
    for (const QString &c : Colonne)
        totale += TDecimale::DaVariant(Dati.Valore(Riga, Dati.IndiceCampo(c)));
    return totale;
}

bool ripresa(const TRipresa &R, const QString &CodiceFiscale, const QString &Identificativo, bool MostraElenco,
             TImuAnnoPrecedente &Importi)
{
    Importi = {};
    try {
        const QString tabella = GetNomeTabellaRes(R.IdRes, 0, NomeFileInfImmobiliPrecedente);
        TTabellaDati dati;
        if (!tabella.isEmpty()) {
            const QStringList colonne = QStringList{QStringLiteral("key2"), R.CampoId, R.CampoValore, QStringLiteral("soggici")} +
                                        R.ColonneStato + R.ColonneComune;
            TUniQuery *q = EseguiQueryValori(QStringLiteral("select %1 from %2 where key1 = ? and %3 = ? order by key2")
                                                 .arg(colonne.join(QStringLiteral(", ")), tabella, R.CampoId),
                                             {CodiceFiscale, Identificativo});
            if (!q)
                return false;
            CopiaDataSetInTabellaDati(q, dati);
            ChiudiQuery(q);
        }
        int riga = -1;
        if (dati.NumeroRighe() == 1) {
            if (dati.Valore(0, dati.IndiceCampo(QStringLiteral("soggici"))).toString().trimmed().isEmpty())
                return true;
            riga = 0;
        } else if (!MostraElenco) {
            return true;
        } else {
            const QStringList elenco =
                QStringList{QStringLiteral("key2"), R.CampoId, R.CampoValore} + R.ColonneStato.mid(0, 2) + R.ColonneComune.mid(0, 2);
            if (!ViewDBGridFormLarghezzeAuto(dati, elenco, R.TitoliElenco, QStringLiteral("Elenco"), QString(), QString(), -1))
                return false;
            riga = dati.RigaCorrente;
        }
        Importi.Stato = sommaColonne(dati, riga, R.ColonneStato);
        Importi.Comune = sommaColonne(dati, riga, R.ColonneComune);
        return true;
    } catch (...) {
        ViewEccezione(R.NomeRoutine, {QStringLiteral("Codice fiscale: ") + CodiceFiscale, QStringLiteral("Identificativo: ") + Identificativo});
        Importi = {};
        return false;
    }
}

} // namespace

bool RipresaImuAnnoPrecedenteTerreno(const QString &CodiceFiscale, const QString &Identificativo, bool MostraElenco,
                                     TImuAnnoPrecedente &Importi)
{
    static const TRipresa r{IdResQuadroTerreni,
                            QStringLiteral("idterreno"),
                            QStringLiteral("valorevena"),
                            {QStringLiteral("accstato"), QStringLiteral("sdostato")},
                            {QStringLiteral("acccomune"), QStringLiteral("sdocomune"), QStringLiteral("sdocom_as")},
                            {QStringLiteral("Elemento"), QStringLiteral("Identificativo"), QStringLiteral("Valore dominicale"),
                             QStringLiteral("Acconto stato"), QStringLiteral("Saldo stato"), QStringLiteral("Acconto IMU comune"),
                             QStringLiteral("Saldo IMU comune")},
                            QStringLiteral("RipresaImuAnnoPrecedenteTerreno")};
    return ripresa(r, CodiceFiscale, Identificativo, MostraElenco, Importi);
}

bool RipresaImuAnnoPrecedenteFabbricato(const QString &CodiceFiscale, const QString &Identificativo, bool MostraElenco,
                                        TImuAnnoPrecedente &Importi)
{
    static const TRipresa r{IdResQuadroFabbricati,
                            QStringLiteral("idfabbrica"),
                            QStringLiteral("rendita"),
                            {QStringLiteral("accstato"), QStringLiteral("sdostato"), QStringLiteral("sdosta_as")},
                            {QStringLiteral("acc1comune"), QStringLiteral("sdocomune"), QStringLiteral("sdocom_as")},
                            {QStringLiteral("Elemento"), QStringLiteral("Identificativo"), QStringLiteral("Rendita"),
                             QStringLiteral("Acconto stato"), QStringLiteral("Saldo stato"), QStringLiteral("Acconto IMU comune"),
                             QStringLiteral("Saldo IMU comune")},
                            QStringLiteral("RipresaImuAnnoPrecedenteFabbricato")};
    return ripresa(r, CodiceFiscale, Identificativo, MostraElenco, Importi);
}
