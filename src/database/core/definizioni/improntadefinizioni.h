#pragma once
// The digest of the loaded definitions (resinfo.h): hex BLAKE2b of the program's version and of the
// stored ".inf" and ".res" files the list was loaded from, as stored; empty without a list.
// Definitions changed in memory after loading do not change it.

#include <QByteArray>

QByteArray ImprontaDefinizioni();
