#include "foundation/core/servizi/servizinondisponibili.h"

#include "foundation/core/messaggi/messaggi.h"

void MostraServizioNonDisponibile(const QString &Funzione)
{
    ViewMessaggio({QStringLiteral("Funzione non ancora disponibile in questa versione del programma:"), Funzione},
                  QString(), tmInformazione);
}
