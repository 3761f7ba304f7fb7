/*
 * Handles the links between the elements of a declaration: each element has its own identifier,
 * and a continuation holds its principal's identifier in a second column. The database routines
 * take the table name from the IdRes and stop when it is empty. Deleting a principal takes two
 * calls around the deletion: the first asks the user only if continuations exist, the second
 * empties their link under the table's lock. The recalculation markers are entries of the trace
 * log, told apart by their key.
 */
#include "property/core/elementiimmobili.h"

#include "app/core/edizione/edizione.h"
#include "app/core/edizione/proceduraimmobili.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sistema/tracelog.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "sections/core/moduli/campiquadro.h"

#include <QDate>
#include <QRandomGenerator>

// The edition's names, here so that a new edition compiles this file, not the includers.
const QString NomeFileInfImmobiliPrecedente = QStringLiteral("ICI-" EDIZIONE_ANNO_PRECEDENTE ".INF");

namespace {

// How often a new identifier is drawn before giving up: with 9^7 identifiers a declaration
// never fills, so only a failing database gets here.
constexpr int TentativiIdUnivoco = 100;

QString descrizioneMarcatore()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString NomeTabellaImmobili(int IdRes)
{
    // The empty name is the signal the other routines test before they build a statement, so an
    // unknown IdRes never reaches the database through them.
    if (IdRes != IdResQuadroTerreni && IdRes != IdResQuadroFabbricati)
        return QString();
    return GetNomeTabellaRes(IdRes, 0, NomeFileInfImmobili);
}

QString CampoIdUnivoco(int IdRes)
{
    // Any IdRes other than land gets the building column; the check on the IdRes itself is left to
    // NomeTabellaImmobili.
    return IdRes == IdResQuadroTerreni ? QStringLiteral("idterreno") : QStringLiteral("idfabbrica");
}

bool EsisteIdUnivoco(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore)
{
    if (!IsIdentificatoreValido(NomeCampo) || Valore.isEmpty())
        return false;
    try {
        const QString tabella = NomeTabellaImmobili(IdRes);
        if (tabella.isEmpty())
            return false;
        return EseguiSQLCount(tabella, QStringLiteral("*"), CondizioneChiavi({ColonnaKey1, NomeCampo}, {Dichiarazione, Valore}))
                   .toInt() > 0;
    } catch (...) {
        ViewEccezione(QStringLiteral("Esiste ID Univoco"), {QStringLiteral("Codice fiscale: ") + Dichiarazione,
                                                             QStringLiteral("Campo: ") + NomeCampo, QStringLiteral("Valore: ") + Valore});
        return false;
    }
}

QString NuovoIdUnivoco(int IdRes, const QString &Dichiarazione)
{
    const QString prefisso = IdRes == IdResQuadroTerreni ? QStringLiteral("TE") : QStringLiteral("FB");
    const QString campo = CampoIdUnivoco(IdRes);
    // The upper bound of bounded(9) is excluded, so each of the seven digits runs from 0 to 8,
    // which gives 9^7 = 4,782,969 identifiers for each prefix. A draw could be "TE0381724"; it is
    // returned as soon as the lookup does not find it in the declaration.
    for (int tentativo = 0; tentativo < TentativiIdUnivoco; ++tentativo) {
        QString id = prefisso;
        for (int cifra = 0; cifra < 7; ++cifra)
            id += QChar(u'0' + QRandomGenerator::global()->bounded(9));
        if (!EsisteIdUnivoco(IdRes, Dichiarazione, campo, id))
            return id;
    }
    ViewMessaggio({QStringLiteral("Impossibile assegnare un identificativo univoco all'immobile.")}, QString(), tmErrore);
    return QString();
}

int ConfermaCancellazionePrincipale(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore)
{
    // NomeCampo is the link column here, so a match means that another row names this element as
    // its principal. Without a match the user is not asked and the deletion goes on.
    if (!EsisteIdUnivoco(IdRes, Dichiarazione, NomeCampo, Valore))
        return 0;
    const int risposta = ViewQueryMessaggioRigheStd(
        {QStringLiteral("Sono presenti uno o più immobili con il campo "), QStringLiteral("\"Identificativo principale\" uguale al campo "),
         QStringLiteral("\"Identificativo univoco\" di questo immobile "), QStringLiteral("( Immobile con continuazione )."),
         QStringLiteral("Cancellando questo immobile, gli immobili \"continuazione\" "),
         QStringLiteral("diventeranno principali in quanto il campo "), QStringLiteral("\"Identificativo principale\" verrà pulito."),
         QStringLiteral("Si vuole continuare ?")},
        QString(), tmConferma, {tbSi, tbNo}, tbNo);
    // Only an explicit No becomes 3; any other answer gives 0, the same value as when there was
    // nothing to ask.
    return risposta == mrNo ? 3 : 0;
}

bool PulisciIdPrincipale(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore,
                         const QString &NomeCampoContinuazione)
{
    // An empty identifier has no continuations, so there is nothing to do and the answer is
    // success. Without this test the update would match every row of the declaration whose link is
    // an empty string, which are principals already.
    if (Valore.isEmpty())
        return true;
    // Both column names are written into the statement's text, where they cannot be bound as
    // values, so they must be valid identifiers first.
    if (!IsIdentificatoreValido(NomeCampo) || !IsIdentificatoreValido(NomeCampoContinuazione))
        return false;
    // Declared outside the try so that the release at the end sees the lock on the normal path and
    // after an exception alike. The early return for an empty table name comes before the lock is
    // taken.
    TUniTable *blocco = nullptr;
    bool esito = false;
    try {
        const QString tabella = NomeTabellaImmobili(IdRes);
        if (tabella.isEmpty())
            return false;
        // the table's lock is held until the commit
        blocco = LockTabella(tabella, QStringLiteral("Pulisci ID principale"), false);
        if (blocco) {
            // The transaction lives only inside this block, so it ends before the lock is
            // released, even when an exception leaves the block.
            TLivelloTransazione livello;
            // The chain stops at the first failure, so the commit is reached only after the update
            // succeeded. With "idcontinua" and "continuaz" the text reads "set idcontinua = ?,
            // continuaz = ? where key1 = ? and idcontinua = ?": the first two bound values are the
            // new empty ones, the last is the identifier being removed.
            esito = livello.Iniziato() &&
                    EseguiSQLValori(QStringLiteral("update %1 set %2 = ?, %3 = ? where key1 = ? and %2 = ?")
                                        .arg(tabella, NomeCampo, NomeCampoContinuazione),
                                    {QString(), QString(), Dichiarazione, Valore}) &&
                    livello.Consolida();
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("Pulisci ID principale"),
                      {QStringLiteral("Codice fiscale: ") + Dichiarazione, QStringLiteral("Identificativo: ") + Valore});
        esito = false;
    }
    UnlockTabella(blocco);
    return esito;
}

QString LeggiNumeroPrincipale(int IdRes, const QString &Dichiarazione, const QString &NomeCampo, const QString &Valore)
{
    if (Valore.isEmpty() || !IsIdentificatoreValido(NomeCampo))
        return QString();
    TUniQuery *q = nullptr;
    QString numero;
    try {
        const QString tabella = NomeTabellaImmobili(IdRes);
        if (tabella.isEmpty())
            return QString();
        // The order by key2 makes the answer stable when several rows match: the first one wins.
        // Only the table and column names go into the text; the key and the identifier are bound.
        q = EseguiQueryValori(QStringLiteral("select key2 from %1 where key1 = ? and %2 = ? order by key2").arg(tabella, NomeCampo),
                              {Dichiarazione, Valore});
        if (q && !q->IsEmpty())
            numero = QString::number(q->Valore(0).toLongLong());
    } catch (...) {
        ViewEccezione(QStringLiteral("LeggiNumeroPrincipale"),
                      {QStringLiteral("Codice fiscale: ") + Dichiarazione, QStringLiteral("Identificativo: ") + Valore});
        // A number read before the failure is dropped, so the caller gets the same empty answer as
        // for no match.
        numero.clear();
    }
    ChiudiQuery(q);
    return numero;
}

void MostraNumeroPrincipale(TCampiQuadro &Campi, int IdRes, int Etichetta, const QString &Numero)
{
    const QString testo = IdRes == IdResQuadroTerreni ? QStringLiteral("Terreno N.: ") : QStringLiteral("Fabbricato N.: ");
    Campi.SetCaptionLabelSezione(Etichetta, testo + Numero);
}

bool ImpostaRicalcoloIrpef(const QString &CodiceFiscale)
{
    return ScriviTraceLog(ChiaveMarcatoreImmobili(CodiceFiscale), descrizioneMarcatore());
}

QString ChiaveMarcatoreImu(const QString &CodiceFiscale)
{
    // The edition's year is joined to the literal at compile time, so the markers of two editions
    // for the same tax code have different keys.
    return CodiceFiscale + QStringLiteral("-IMMOBILI-" EDIZIONE_ANNO ".IMU");
}

bool ImpostaRicalcoloImu(const QString &CodiceFiscale)
{
    return ScriviTraceLog(ChiaveMarcatoreImu(CodiceFiscale), descrizioneMarcatore());
}

bool IsComuneElencoSpeciale(const QString &CodiceComune, const QString &TipoTerreno)
{
    // Built once, at the first call, and shared by the later ones.
    static const QStringList comuni = {
        QStringLiteral("E363"), QStringLiteral("G315"), QStringLiteral("E431"), QStringLiteral("D518"), QStringLiteral("L519"),
        QStringLiteral("E606"), QStringLiteral("I294"), QStringLiteral("E425"), QStringLiteral("B696"), QStringLiteral("E329"),
        QStringLiteral("H072"), QStringLiteral("G871"), QStringLiteral("B553"), QStringLiteral("B669"), QStringLiteral("E930"),
        QStringLiteral("E931"), QStringLiteral("E680"), QStringLiteral("G912"), QStringLiteral("H305"), QStringLiteral("H297"),
        QStringLiteral("E348"), QStringLiteral("B685"), QStringLiteral("F532"), QStringLiteral("G925")};
    // The code is compared exactly, capitals and spaces included: "E363" is found, "e363" is not.
    // CalcolaImuTerreno sets rate, tax, advance and balance to zero when this answers true.
    return TipoTerreno == QLatin1String("0") && comuni.contains(CodiceComune);
}

QString GetTipoDichiarazione(const QString &CodiceFiscale)
{
    Q_UNUSED(CodiceFiscale)
    return PrgConf.AppInfo.Sigla;
}
