# One rule for every subsystem: <name>_core links only Qt Core, Sql, Network and Xml (Gui where
# painting PDFs needs it) and is a shared library linked with --no-undefined, so a widget used in
# core code fails the build; <name>_ui holds the windows. Sources are taken from the folders.
# Each library's outside libraries sit in an interface target <library>_esterne, and every library
# is listed, in build order, in the global property REDDITI_PARTI: the program links their objects
# and those outside libraries (see src/programma). In a unity build their sources go in the batches
# cmake/fuoriunita.py makes (UNITY_GROUP, set in the top CMakeLists.txt).

set(REDDITI_PCH <QString> <QStringList> <QVariant> <QDateTime> <QHash> <QMap> <QList>
    <vector> <functional> <memory> <optional>)

# Whether a target of these sources compiles its precompiled header. Making one costs as much as
# compiling 5 to 7 batches of a unity build, and a batch of 16 sources reads the headers once
# anyway: there only a library of many sources gains from it, and a test suite none (its batches
# took as long with it, measured).
function(redditi_usa_pch risultato sorgenti test)
  set(${risultato} ${REDDITI_USA_PCH} PARENT_SCOPE)
  if(REDDITI_USA_PCH AND REDDITI_UNITA)
    list(FILTER sorgenti INCLUDE REGEX "\\.cpp$")
    list(LENGTH sorgenti n)
    if(test OR n LESS 40)
      set(${risultato} OFF PARENT_SCOPE)
    endif()
  endif()
endfunction()

function(redditi_core name)
  cmake_parse_arguments(ARG "GUI" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB_RECURSE sorgenti CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/*.h)
  add_library(${name}_core SHARED ${sorgenti})
  set_target_properties(${name}_core PROPERTIES UNITY_BUILD_MODE GROUP)
  target_include_directories(${name}_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
  add_library(${name}_core_esterne INTERFACE)
  target_link_libraries(${name}_core_esterne INTERFACE Qt6::Core Qt6::Sql Qt6::Network Qt6::Xml ${ARG_LIBS})
  if(ARG_GUI)
    target_link_libraries(${name}_core_esterne INTERFACE Qt6::Gui)
  endif()
  target_link_libraries(${name}_core PUBLIC ${name}_core_esterne)
  set_property(GLOBAL APPEND PROPERTY REDDITI_PARTI ${name}_core)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${name}_core PUBLIC ${dep}_core)
  endforeach()
  target_link_options(${name}_core PRIVATE -Wl,--no-undefined)
  redditi_usa_pch(pch "${sorgenti}" OFF)
  if(pch)
    target_precompile_headers(${name}_core PRIVATE ${REDDITI_PCH})
  endif()
endfunction()

function(redditi_ui name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB_RECURSE sorgenti CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  add_library(${name}_ui SHARED ${sorgenti})
  set_target_properties(${name}_ui PROPERTIES UNITY_BUILD_MODE GROUP)
  add_library(${name}_ui_esterne INTERFACE)
  target_link_libraries(${name}_ui_esterne INTERFACE Qt6::Widgets Qt6::Gui Qt6::PrintSupport ${ARG_LIBS})
  target_link_libraries(${name}_ui PUBLIC ${name}_core ${name}_ui_esterne)
  set_property(GLOBAL APPEND PROPERTY REDDITI_PARTI ${name}_ui)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${name}_ui PUBLIC ${dep}_ui)
  endforeach()
  target_link_options(${name}_ui PRIVATE -Wl,--no-undefined)
  redditi_usa_pch(pch "${sorgenti}" OFF)
  if(pch)
    target_precompile_headers(${name}_ui PRIVATE ${REDDITI_PCH} <QWidget>)
  endif()
endfunction()

# One test executable per subsystem: tests/<name>/test_*.cpp. With DATABASE it is registered twice,
# once per backend (labels sqlite and postgres); the postgres run takes the suites named Db*.
# SHARDS n splits a long suite into n ctest entries (<name>_<backend>_1..n) that run side by side;
# every test process has its own folders and archive, so shards never share state.
function(redditi_test name)
  cmake_parse_arguments(ARG "DATABASE" "SHARDS" "LIBS" ${ARGN})
  file(GLOB sorgenti CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/test_*.cpp)
  add_executable(test_${name} ${sorgenti})
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD_MODE GROUP)
  target_link_libraries(test_${name} PRIVATE test_support ${ARG_LIBS})
  redditi_usa_pch(pch "${sorgenti}" ON)
  if(pch)
    target_precompile_headers(test_${name} PRIVATE ${REDDITI_PCH} <gtest/gtest.h>)
  endif()
  set(ambiente "QT_QPA_PLATFORM=offscreen;REDDITI_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_DATABASE)
    redditi_test_voce(${name}_sqlite "${ARG_SHARDS}" test_${name} "sqlite"
                      "${ambiente};REDDITI_TEST_BACKEND=sqlite")
    redditi_test_voce(${name}_postgres "${ARG_SHARDS}" test_${name} "postgres"
                      "${ambiente};REDDITI_TEST_BACKEND=postgres" --gtest_filter=Db*)
  else()
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ambiente}")
  endif()
endfunction()

function(redditi_test_voce voce parti eseguibile etichetta ambiente)
  if(NOT parti OR parti LESS 2)
    add_test(NAME ${voce} COMMAND ${eseguibile} ${ARGN})
    set_tests_properties(${voce} PROPERTIES LABELS "${etichetta}" ENVIRONMENT "${ambiente}")
    return()
  endif()
  math(EXPR ultima "${parti} - 1")
  foreach(i RANGE ${ultima})
    math(EXPR n "${i} + 1")
    add_test(NAME ${voce}_${n} COMMAND ${eseguibile} ${ARGN})
    set_tests_properties(${voce}_${n} PROPERTIES LABELS "${etichetta}"
                         ENVIRONMENT "${ambiente};GTEST_TOTAL_SHARDS=${parti};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# A second process of a suite's tests (another workstation, a process killed half-way): built with
# the suite, which finds it beside itself through AIUTO_<NAME> (a bare file name: an absolute path
# on the compile line would keep the compiler cache from serving another folder).
function(redditi_aiuto nome sorgente suite libreria)
  add_executable(${nome} ${sorgente})
  target_link_libraries(${nome} PRIVATE ${libreria})
  target_include_directories(${nome} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(test_${suite} ${nome})
  string(TOUPPER ${nome} macro)
  target_compile_definitions(test_${suite} PRIVATE ${macro}="$<TARGET_FILE_NAME:${nome}>")
endfunction()
