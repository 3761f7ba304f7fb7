#include "app/core/servizi/servizif24.h"

TServiziF24 &ServiziF24()
{
    static TServiziF24 servizi;
    return servizi;
}
