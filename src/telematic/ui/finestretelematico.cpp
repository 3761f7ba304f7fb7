#include "telematic/ui/finestretelematico.h"

#include "telematic/ui/regtelform.h"

void InstallaFinestreTelematico()
{
    ImpostaFinestraRegTel([](TRegTel &registro) {
        TRegTelForm finestra(registro);
        finestra.exec();
    });
}
