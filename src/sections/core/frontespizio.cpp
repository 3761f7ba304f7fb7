#include "sections/core/frontespizio.h"

const TNomiQuadro &NomiFrontespizio()
{
    static const TNomiQuadro nomi(
        {103, 137, {109, 112}, 1112, 116, 1116, 117, 130, 132, 134, 135, 144, 152, 154, 155, 500, 701, 702, 703, 1101, 1107,
         1114, 1137, {5108, 5116}, {5118, 5130}, 7131, 7133, 7134, 5156, 5163},
        {// the registry's columns the key box fills in; the progressive number of the declarations
         {0, {QStringLiteral("cogn_rag_s"), QStringLiteral("cfrapprleg")}},
         {3, {QStringLiteral("key1"), QStringLiteral("key3")}}});
    return nomi;
}
