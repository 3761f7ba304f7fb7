/*
 * Shows an information message saying that the function named by the caller is not available yet.
 */
#include "foundation/core/servizinondisponibili.h"

#include "foundation/core/messaggi.h"

void MostraServizioNonDisponibile(const QString &Funzione)
{
    ViewMessaggio({QStringLiteral("Funzione non ancora disponibile in questa versione del programma:"), Funzione},
                  QString(), tmInformazione);
}
