/*
 * Tells the user about services that are not installed, either one requested function or the whole
 * list found empty at start-up.
 */
#include "foundation/core/servizi/servizinondisponibili.h"

#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/servizi/serviziinstallati.h"

void MostraServizioNonDisponibile(const QString &Funzione)
{
    ViewMessaggio({QStringLiteral("Funzione non ancora disponibile in questa versione del programma:"), Funzione},
                  QString(), tmInformazione);
}

bool ServiziCompleti(const QStringList &Vuote)
{
    if (Vuote.isEmpty())
        return true;
    // The names go into the technical detail, joined as in "TServiziDiritti.Rilascia,
    // ServiziMaschere.InputNuovoCodice".
    ViewMessaggioDettaglioTecnico({QStringLiteral("Il programma non può partire: alcune sue funzioni non sono state installate."),
                                   QStringLiteral("Reinstallare il programma; se il problema persiste, contattare l'assistenza.")},
                                  {QStringLiteral("Servizi non installati: ") + Vuote.join(QStringLiteral(", "))}, QString(),
                                  tmErrore);
    // The routine only reports; ending the start-up is left to the caller.
    return false;
}
