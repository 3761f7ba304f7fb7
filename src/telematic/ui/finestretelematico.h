#pragma once
// Installs the drawn windows of the telematic subsystem (the register of supply files). Called once
// by the program at start.

void InstallaFinestreTelematico();
