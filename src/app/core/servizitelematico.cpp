/*
 * Gives access to the only TServiziTelematico this function ever creates.
 */
#include "app/core/servizitelematico.h"

TServiziTelematico &ServiziTelematico()
{
    static TServiziTelematico servizi;
    return servizi;
}
