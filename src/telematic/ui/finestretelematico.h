#pragma once
// Installs the windows of the supply-file tools behind the core's entry points (statoinvii.h,
// aggiornamentocontrolli.h, regtel.h, the wait window of the control run) and the commands of the
// "Telematico" tab that they answer.

void InstallaFinestreTelematico();
