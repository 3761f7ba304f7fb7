# The program started twice offscreen on a fresh data folder of its own: the first start creates
# the archive, the second opens it and runs the daily backup. Each start must end normally with no
# error dialog shown and no exception logged. Started under the umask 022, every file it made is
# 0600 and every folder 0700. The update and video addresses point at a closed
# loopback port, so the runs never reach outside the machine.
# Called with -DPROGRAMMA=<redditi-sp> -DCARTELLA=<work folder>.
file(REMOVE_RECURSE "${CARTELLA}")
foreach(sotto data config cache runtime)
  file(MAKE_DIRECTORY "${CARTELLA}/${sotto}")
endforeach()
file(CHMOD "${CARTELLA}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${CARTELLA}/config/Marendil/Fiscali.conf" "[Aggiornamenti]\nHost=http://127.0.0.1:9/\n")

# The first two starts read the reference data of the build; the third has none and must say once
# which data sets it lacks, naming REDDITI_REFERENCE_DIR, and still start.
foreach(avvio primo secondo senza_riferimento)
  set(riferimento "")
  if(avvio STREQUAL "senza_riferimento")
    set(riferimento "REDDITI_REFERENCE_DIR=${CARTELLA}/riferimento-assente")
  endif()
  # each start records itself in the applications' file once its window is painted
  file(GLOB_RECURSE registrazioni "${CARTELLA}/data/*/Apps-*.txt")
  if(registrazioni)
    file(REMOVE ${registrazioni})
  endif()
  execute_process(
    COMMAND sh -c "umask 022 && exec \"$@\"" sh "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen REDDITI_SP_CHIUDI_DOPO_MS=300
            "XDG_DATA_HOME=${CARTELLA}/data" "XDG_CONFIG_HOME=${CARTELLA}/config"
            "XDG_CACHE_HOME=${CARTELLA}/cache" "XDG_RUNTIME_DIR=${CARTELLA}/runtime" ${riferimento}
            "${PROGRAMMA}" /NOSPLASH
    RESULT_VARIABLE esito OUTPUT_VARIABLE uscita ERROR_VARIABLE uscita TIMEOUT 150)
  message("--- ${avvio} avvio\n${uscita}")
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${avvio} avvio: uscita ${esito}")
  endif()
  if(uscita MATCHES "Finestra di dialogo \\(errore\\)")
    message(FATAL_ERROR "${avvio} avvio: mostrato un errore")
  endif()
  string(REGEX MATCHALL "Finestra di dialogo \\([a-z]+\\):[^\n]*Dati di riferimento non trovati" avvisi "${uscita}")
  list(LENGTH avvisi numeroAvvisi)
  if(riferimento AND NOT (numeroAvvisi EQUAL 1 AND uscita MATCHES "REDDITI_REFERENCE_DIR" AND uscita MATCHES "Comuni italiani"))
    message(FATAL_ERROR "${avvio} avvio: i dati di riferimento mancanti non sono stati segnalati una volta")
  endif()
  if(NOT riferimento AND numeroAvvisi GREATER 0)
    message(FATAL_ERROR "${avvio} avvio: segnalati dati di riferimento mancanti")
  endif()
  file(GLOB_RECURSE registrazioni "${CARTELLA}/data/*/Apps-*.txt")
  set(registrazione "")
  if(registrazioni)
    file(READ "${registrazioni}" registrazione)
  endif()
  if(NOT registrazione MATCHES "\nLastRun=[^\n]+\n")
    message(FATAL_ERROR "${avvio} avvio: il file delle applicazioni non registra l'avvio")
  endif()
  file(GLOB_RECURSE registri "${CARTELLA}/*ErrorLog_*")
  if(registri)
    list(GET registri 0 registro)
    file(READ "${registro}" testo)
    message(FATAL_ERROR "${avvio} avvio: eccezione registrata in ${registro}\n${testo}")
  endif()
endforeach()

# The archive, its locks, the daily backup, the settings and the logs: the user's alone.
execute_process(
  COMMAND find "${CARTELLA}/data" "${CARTELLA}/config" -mindepth 1 ! -path "${CARTELLA}/config/Marendil"
          ! -path "${CARTELLA}/config/Marendil/Fiscali.conf" ( -type f ! -perm 600 -o -type d ! -perm 700 ) -printf "%m %p\n"
  OUTPUT_VARIABLE aperti RESULT_VARIABLE esito)
file(GLOB_RECURSE copie "${CARTELLA}/data/*.bak")
if(NOT esito EQUAL 0 OR aperti OR NOT copie)
  message(FATAL_ERROR "file o cartelle non privati (o nessun backup giornaliero):\n${aperti}")
endif()
