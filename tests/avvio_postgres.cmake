# The program started offscreen on the office server of the tests (the PG* variables of
# pg_virtualenv): the first start creates the archive, the second opens it. Each must end normally
# with no error shown; the second, a start and close of an existing archive, must send at most
# LIMITE statements (the program's own count), however many tables the archive holds.
# Called with -DPROGRAMMA=<redditi-sp> -DCARTELLA=<work folder> -DLIMITE=<statements> -DANNO=<the edition's year>.
if(NOT DEFINED ENV{PGHOST} OR NOT DEFINED ENV{PGPORT})
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "PostgreSQL non disponibile (PGHOST, PGPORT)")
  endif()
  message("PostgreSQL non disponibile: prova saltata")
  return()
endif()
if(NOT ANNO MATCHES "^20[0-9][0-9]$")
  message(FATAL_ERROR "anno dell'edizione non valido: '${ANNO}'")
endif()
set(database "$ENV{PGDATABASE}")
if(database STREQUAL "")
  set(database "postgres")
endif()
find_program(PSQL psql REQUIRED)
function(elimina_archivio)
  execute_process(COMMAND "${PSQL}" -qAt -d "${database}" -c "drop schema if exists fiscali cascade"
                  OUTPUT_QUIET ERROR_QUIET)
endfunction()

file(REMOVE_RECURSE "${CARTELLA}")
foreach(sotto data config cache runtime)
  file(MAKE_DIRECTORY "${CARTELLA}/${sotto}")
endforeach()
file(CHMOD "${CARTELLA}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${CARTELLA}/config/Marendil/Fiscali.conf" "[Aggiornamenti]\nHost=http://127.0.0.1:9/\n")
file(WRITE "${CARTELLA}/data/Marendil/Fiscali/Configs/Impostazioni_${ANNO}.txt"
     "[Globale]\nEseguiBackup=0\n[Database]\nBackend=PostgreSQL\nServer=$ENV{PGHOST}\nPorta=$ENV{PGPORT}\nDatabaseServer=${database}\nModoTLS=disable\n")
elimina_archivio()

foreach(avvio primo secondo)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen REDDITI_SP_CHIUDI_DOPO_MS=300
            "XDG_DATA_HOME=${CARTELLA}/data" "XDG_CONFIG_HOME=${CARTELLA}/config"
            "XDG_CACHE_HOME=${CARTELLA}/cache" "XDG_RUNTIME_DIR=${CARTELLA}/runtime"
            "${PROGRAMMA}" /NOSPLASH
    RESULT_VARIABLE esito OUTPUT_VARIABLE uscita ERROR_VARIABLE uscita TIMEOUT 100)
  message("--- ${avvio} avvio\n${uscita}")
  if(NOT esito EQUAL 0)
    elimina_archivio()
    message(FATAL_ERROR "${avvio} avvio: uscita ${esito}")
  endif()
  if(uscita MATCHES "Finestra di dialogo \\(errore\\)")
    elimina_archivio()
    message(FATAL_ERROR "${avvio} avvio: mostrato un errore")
  endif()
  if(NOT uscita MATCHES "Istruzioni SQL inviate: ([0-9]+)")
    elimina_archivio()
    message(FATAL_ERROR "${avvio} avvio: numero di istruzioni non riportato")
  endif()
  set(istruzioni ${CMAKE_MATCH_1})
  message("${avvio} avvio: ${istruzioni} istruzioni")
endforeach()
elimina_archivio()
if(istruzioni GREATER LIMITE)
  message(FATAL_ERROR "avvio di un archivio esistente: ${istruzioni} istruzioni, più di ${LIMITE}")
endif()
