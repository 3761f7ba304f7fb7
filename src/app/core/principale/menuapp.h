#pragma once
// The applications-menu file (PrgConf.Apps.FileNameMenu), shared by the publisher's programs on the
// machine: the programs by category and, per product code, its description and program file. It is
// read and written only under the semaphore file, and the newest program wins: a file written by a
// program at least as new as this one is left as it is.

// Rewrites the file unless a program at least as new wrote it; every failure is reported and the
// semaphore is released in every case.
void AggiornaFileMenuApp();
