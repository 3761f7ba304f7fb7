# The program started twice offscreen on a fresh data folder of its own: the first start creates
# the archive, the second opens it and runs the daily backup. Each start must end normally with no
# error dialog shown and no exception logged. The update and video addresses point at a closed
# loopback port, so the runs never reach outside the machine.
# Called with -DPROGRAMMA=<redditi-sp> -DCARTELLA=<work folder>.
file(REMOVE_RECURSE "${CARTELLA}")
foreach(sotto data config cache runtime)
  file(MAKE_DIRECTORY "${CARTELLA}/${sotto}")
endforeach()
file(CHMOD "${CARTELLA}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${CARTELLA}/config/Marendil/Fiscali.conf" "[Aggiornamenti]\nHost=http://127.0.0.1:9/\n")

foreach(avvio primo secondo)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen REDDITI_SP_CHIUDI_DOPO_MS=300
            "XDG_DATA_HOME=${CARTELLA}/data" "XDG_CONFIG_HOME=${CARTELLA}/config"
            "XDG_CACHE_HOME=${CARTELLA}/cache" "XDG_RUNTIME_DIR=${CARTELLA}/runtime"
            "${PROGRAMMA}" /NOSPLASH
    RESULT_VARIABLE esito OUTPUT_VARIABLE uscita ERROR_VARIABLE uscita TIMEOUT 50)
  message("--- ${avvio} avvio\n${uscita}")
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${avvio} avvio: uscita ${esito}")
  endif()
  if(uscita MATCHES "Finestra di dialogo \\(errore\\)")
    message(FATAL_ERROR "${avvio} avvio: mostrato un errore")
  endif()
  file(GLOB_RECURSE registri "${CARTELLA}/*ErrorLog_*")
  if(registri)
    list(GET registri 0 registro)
    file(READ "${registro}" testo)
    message(FATAL_ERROR "${avvio} avvio: eccezione registrata in ${registro}\n${testo}")
  endif()
endforeach()
