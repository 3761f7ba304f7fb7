#pragma once
// Installs the drawn windows of the print subsystem: the fill progress window, the print window
// of the produced PDFs, the batch window and the custom listings wizard. Called once by the
// program at start.

void InstallaFinestreStampa();
