#pragma once
// Installs the windows of the supply-file tools behind the core's entry points (statoinvii.h,
// aggiornamentocontrolli.h, the wait window of the control run).

void InstallaFinestreTelematico();
