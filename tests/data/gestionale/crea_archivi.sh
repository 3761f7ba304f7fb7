#!/bin/sh
# Builds the management program's archives of the porting tests with Debian's Firebird tools
# (isql-fb, embedded engine, no server): in $1/comuni the firm list "DatiComuni.gdb" and the
# firm archive "DITTA001.GDB"; in $1/sparsi two firm archives without a firm list, only one of
# which has both subject tables. The engine's lock and temporary folders are FIREBIRD_LOCK and
# FIREBIRD_TMP, which the fixture gives in its own folder.
set -eu
dest=$1
mkdir -p "$dest/comuni" "$dest/sparsi"
soc='CREATE TABLE anagraficasocieta (codicefiscale VARCHAR(20), partitaiva VARCHAR(20), persona CHAR(1),
  ragionesoc1 VARCHAR(60), ragionesoc2 VARCHAR(60), statoresidenza VARCHAR(30), codstatoestero VARCHAR(3),
  numeroivastatoestero VARCHAR(20), emailxagenziaentrate VARCHAR(60), sesso CHAR(1), datanascitapf DATE,
  comunenascitapf VARCHAR(40), provnascitapf VARCHAR(2), citta VARCHAR(40), cap VARCHAR(5), provincia VARCHAR(2),
  indirizzo VARCHAR(40), telperagenziaentrate VARCHAR(15), faxperagenziaentrate VARCHAR(15), statocivile CHAR(1));'
ana='CREATE TABLE anagrafica (codice VARCHAR(10), codicefiscale VARCHAR(20), partitaiva VARCHAR(20),
  ragionesociale VARCHAR(60), ragionesociale2 VARCHAR(60), statoestero VARCHAR(3), email VARCHAR(60),
  email2 VARCHAR(60), datanascita DATE, cittanascita VARCHAR(40), provincianascita VARCHAR(2), citta VARCHAR(40),
  cap VARCHAR(5), provincia VARCHAR(2), indirizzo VARCHAR(40), telefono VARCHAR(15), fax VARCHAR(15),
  codiceiso VARCHAR(2));'
isql-fb -q <<SQL
CREATE DATABASE '$dest/comuni/DatiComuni.gdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;
CREATE TABLE ditte (codice VARCHAR(10), ditta VARCHAR(60), nomemodulo VARCHAR(20), archiviodati VARCHAR(60));
INSERT INTO ditte VALUES ('001', 'Studio Rossi snc', 'Contabilita', 'DITTA001.GDB');
COMMIT;
CREATE DATABASE '$dest/comuni/DITTA001.GDB' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;
$soc
$ana
INSERT INTO anagraficasocieta (codicefiscale, partitaiva, persona, ragionesoc1, ragionesoc2, sesso, datanascitapf,
  comunenascitapf, provnascitapf, citta, cap, provincia, indirizzo, statocivile)
  VALUES ('RSSMRA80A01H501U', '', 't', 'ROSSI', 'MARIO', 'M', '1980-01-31', 'ROMA', 'RM', 'ROMA', '00184', 'RM',
  'VIA NAZIONALE 1', '2');
INSERT INTO anagraficasocieta (codicefiscale, partitaiva, persona, ragionesoc1, ragionesoc2, citta, cap, provincia,
  indirizzo, telperagenziaentrate)
  VALUES (' 01234567897 ', '', 'F', 'ALFA COSTRUZIONI DI ROSSI MARIO E BIANCHI GIUSEPPE', 'SOCIETA IN NOME COLLETTIVO',
  'MILANO', '20121', 'MI', 'CORSO COMO 5', '0212345');
INSERT INTO anagraficasocieta (codicefiscale, partitaiva, ragionesoc1, citta) VALUES ('ABC-1234567', '', 'SCARTATA', 'ROMA');
INSERT INTO anagrafica (codice, codicefiscale, partitaiva, ragionesociale, citta)
  VALUES ('C1', '0123456789A', '', 'BETA SRL', 'TORINO');
INSERT INTO anagrafica (codice, codicefiscale, partitaiva, ragionesociale, ragionesociale2, email, email2, datanascita,
  citta) VALUES ('C2', 'VRDLGU70B02F205X', NULL, 'VERDI', 'LUIGI', '', 'luigi@example.org', '1970-02-02', 'MILANO');
INSERT INTO anagrafica (codice, codicefiscale, ragionesociale, indirizzo, cap, citta)
  VALUES ('C3', 'VRDLGU70B02F205', 'CORTO', 'VIA A', '10100', 'TORINO');
COMMIT;
CREATE DATABASE '$dest/sparsi/ALFA.gdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;
$soc
$ana
COMMIT;
CREATE DATABASE '$dest/sparsi/BETA.gdb' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;
$ana
COMMIT;
SQL
