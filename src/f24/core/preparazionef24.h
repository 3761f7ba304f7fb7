#pragma once

/// @file
/// The F24 archive made ready at start-up: the tables that "F24-v12.INF" describes are created when
/// missing (those the edition defines too come with the edition's tables), and the per-year reference tables (debt types and instalment plans by origin) are
/// filled from the definitions file "f24-<anno>-tabelle.ini" of the file store, once per version of
/// that file (a newer file replaces their rows; a failed reload leaves them as they were). Its
/// sections "[table/key]" name the table with "{anno}" for the edition's year.

#include <QString>

/// The file of the per-year reference rows, kept in the file store.
extern const QString NomeFileTabelleAnnualiF24;

/// Creates the missing tables of the F24 archive and loads the per-year rows; false when a step
/// failed (reported).
bool PreparaArchivioF24();
/// The per-year rows of the stored file, each table replaced when the file is newer than its last
/// load; false when a table could not be loaded (reported, left as it was).
bool CaricaTabelleAnnualiF24();

/// Puts the preparation above into the edition's F24 entries (ServiziF24) and the payment lists into
/// the sections' entries (ServiziDistinte), run at start-up.
void InstallaServiziF24();
