/*
 * Builds a temporary table with the lands or buildings of one declaration that carry the requested
 * flag. Principal rows and continuation rows are read by two queries and merged in a virtual
 * table, where each principal is followed by its continuations under a new running number. The
 * virtual table is then copied to the temporary one. Failures raised as exceptions are reported
 * and give false, and both queries and the virtual table are released afterwards.
 */
#include "property/core/tabelleirpef.h"

#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/sql/tabellememoria.h"
#include "database/core/sql/tabelletemp.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"
#include "property/core/elementiimmobili.h"

namespace {

QString etichetta(int Tipo)
{
    switch (Tipo) {
    case ImmobiliTerreni: return QStringLiteral("terreni");
    case ImmobiliFabbricati: return QStringLiteral("fabbricati");
    default: return QStringLiteral("fabbricati società");
    }
}

// Every column of the declaration's rows selected by the flag, principals or continuations, by key2;
// Escluso, when given, a flag that leaves a row out.
TUniQuery *elementi(const QString &Tabella, const QString &Flag, const QString &Escluso, const QString &Dichiarazione, bool Continuazioni)
{
    // Table and column names are put into the text, while values are bound. The list must follow
    // the order of the question marks: key1, the flag, the pair for idcontinua, then the pair for
    // Escluso.
    QString sql = QStringLiteral("select * from %1 where key1 = ? and %2 = ? and coalesce(idcontinua, ?) %3 ?")
                      .arg(Tabella, Flag, Continuazioni ? QStringLiteral("<>") : QStringLiteral("="));
    QVariantList valori{Dichiarazione, QStringLiteral("X"), QString(), QString()};
    if (!Escluso.isEmpty()) {
        sql += QStringLiteral(" and coalesce(%1, ?) <> ?").arg(Escluso);
        valori << QString() << QStringLiteral("X");
    }
    return EseguiQueryValori(sql + QStringLiteral(" order by key2"), valori);
}

// Appends the current row of Riga with its own number in key2orig and the next number in key2.
void aggiungi(TDataSet *Riga, TDataSet *Lavoro, int &Contatore)
{
    Lavoro->Append();
    HandleOnNewRecord(Lavoro);
    if (!CopiaCampiRecord(Riga, Lavoro, true))
        throw EEccezione(QStringLiteral("Copia dell'elemento non riuscita"));
    // Both numbers are set after the copy, so that copied values cannot replace them. A source row
    // with key2 7 that lands third gets key2orig 7 and key2 3.
    Lavoro->SetValore(QStringLiteral("key2orig"), Riga->Valore(QStringLiteral("key2")));
    Lavoro->SetValore(QStringLiteral("key2"), ++Contatore);
    Lavoro->Post();
}

} // namespace

bool GeneraTabellaImmobiliIrpef(int Tipo, const QString &NomeTabellaTemp, const QString &Dichiarazione)
{
    TUniQuery *principali = nullptr, *continuazioni = nullptr;
    TVirtualTable *lavoro = nullptr;
    bool esito = false;
    try {
        if (EsisteTabella(NomeTabellaTemp, false))
            EliminaTabella(NomeTabellaTemp);
        const QString tabella = NomeTabellaImmobili(Tipo == ImmobiliTerreni ? IdResQuadroTerreni : IdResQuadroFabbricati);
        // Nothing has been opened yet, so leaving here skips no clean-up; no message is shown.
        if (tabella.isEmpty())
            return false;
        const QString flag = Tipo == ImmobiliFabbricatiImpresa ? QStringLiteral("soggimpr") : QStringLiteral("soggirpef");
        // a building of the business gives business income, never a building income, whatever else is ticked
        const QString escluso = Tipo == ImmobiliFabbricati ? QStringLiteral("soggimpr") : QString();
        lavoro = CreaTabellaVirtuale(tabella, true);
        if (!lavoro || !AggiungiCampoTabellaVirtuale(lavoro, QStringLiteral("key2orig"), tcInteger, 0))
            throw EEccezione(QStringLiteral("Tabella di lavoro non creata"));
        principali = elementi(tabella, flag, escluso, Dichiarazione, false);
        continuazioni = elementi(tabella, flag, escluso, Dichiarazione, true);
        if (!principali || !continuazioni)
            throw EEccezione(QStringLiteral("Lettura degli elementi non riuscita"));
        const int idContinua = continuazioni->FindField(QStringLiteral("idcontinua"));
        const QString campoId = Tipo == ImmobiliTerreni ? QStringLiteral("idterreno") : QStringLiteral("idfabbrica");
        int contatore = 0;
        // Say A has key2 1, B has 2 and a continuation of A has 3: the result is A, its
        // continuation, B, numbered 1, 2, 3, with key2orig 1, 3, 2. A continuation that matches no
        // selected principal is left out.
        for (principali->First(); !principali->Eof(); principali->Next()) {
            aggiungi(principali, lavoro, contatore);
            const QString id = principali->Valore(campoId).toString().trimmed();
            if (id.isEmpty())
                continue;
            // Scans all continuations again for each principal, starting from First(). Spaces at
            // the ends and case are ignored, so "a1 " belongs to "A1".
            for (continuazioni->First(); !continuazioni->Eof(); continuazioni->Next())
                if (continuazioni->Valore(idContinua).toString().trimmed().compare(id, Qt::CaseInsensitive) == 0)
                    aggiungi(continuazioni, lavoro, contatore);
        }
        esito = CreaTabellaTemp(lavoro, NomeTabellaTemp, batCopy, false);
    } catch (...) {
        ViewEccezione(QStringLiteral("Generazione ") + etichetta(Tipo), {QStringLiteral("Codice fiscale: ") + Dichiarazione});
        esito = false;
    }
    // Reached after success and after a caught exception alike, so the pointers are declared
    // outside the try and may still be null here.
    ChiudiQuery(principali);
    ChiudiQuery(continuazioni);
    TDataSet *virtuale = lavoro;
    UnlockTabella(virtuale);
    return esito;
}

