#include "app/core/servizi/servizitelematico.h"

TServiziTelematico &ServiziTelematico()
{
    static TServiziTelematico servizi;
    return servizi;
}
