# Outside C libraries that the first window does not need: the build checks their headers and
# compiles against them, but links none of them; the program opens each one on first use by the
# soname of the file found here (foundation/core/sistema/libreriadinamica.h). The sonames reach
# the code through one generated header, like the folders.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
# The older ".xls" workbooks.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
# dBase files of sibling editions (no pkg-config file is shipped).
find_library(SHAPELIB shp REQUIRED)
find_path(SHAPELIB_INCLUDE shapefil.h REQUIRED)

# The soname written in the library file the linker would take.
function(redditi_soname variabile)
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.so")
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE uscita RESULT_VARIABLE esito)
      if(esito EQUAL 0 AND uscita MATCHES "SONAME +([^\n ]+)")
        set(${variabile} ${CMAKE_MATCH_1} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "No soname found for ${variabile} in: ${ARGN}")
endfunction()

redditi_soname(REDDITI_SONAME_PQ ${LIBPQ_LINK_LIBRARIES})
redditi_soname(REDDITI_SONAME_ZIP ${LIBZIP_LINK_LIBRARIES})
redditi_soname(REDDITI_SONAME_XLSXWRITER ${XLSXWRITER_LINK_LIBRARIES})
redditi_soname(REDDITI_SONAME_XML ${LIBXML2_LINK_LIBRARIES})
redditi_soname(REDDITI_SONAME_FREEXL ${FREEXL_LINK_LIBRARIES})
redditi_soname(REDDITI_SONAME_SHP ${SHAPELIB})
configure_file(${CMAKE_CURRENT_LIST_DIR}/librerieesterne.h.in ${CMAKE_BINARY_DIR}/generati/librerieesterne.h @ONLY)

# Headers only, for the code that calls them through its table.
add_library(redditi_intestazioni_esterne INTERFACE)
target_include_directories(redditi_intestazioni_esterne INTERFACE
  ${LIBPQ_INCLUDE_DIRS} ${LIBZIP_INCLUDE_DIRS} ${XLSXWRITER_INCLUDE_DIRS} ${LIBXML2_INCLUDE_DIRS}
  ${FREEXL_INCLUDE_DIRS} ${SHAPELIB_INCLUDE} ${CMAKE_BINARY_DIR}/generati)
target_compile_options(redditi_intestazioni_esterne INTERFACE ${LIBXML2_CFLAGS_OTHER})
