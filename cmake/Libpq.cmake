# libpq, PostgreSQL's client library, for the server mode, as one target that every
# platform links the same way:
#
#   quelvaro_libpq            libpq-fe.h and the library
#   QUELVARO_LIBPQ_VERSION    its version, as "15.18"
#   QUELVARO_LIBPQ_SYSCONFDIR the folder of its system-wide pg_service.conf when
#                             PGSYSCONFDIR is not set (its build's sysconfdir), or empty
#
# On Linux it is Debian's libpq-dev, found through pkg-config. For Windows (MinGW-w64)
# Debian has none: tools/windows/build-libpq.sh cross-builds it and prints its prefix,
# which is given here as QUELVARO_LIBPQ_PREFIX: the environment variable of that name
# when it is set (the Makefile sets it for the windows and windows-app presets), else the
# cache variable. The target is then the imported libpq.dll, so that
# $<TARGET_FILE:quelvaro_libpq> (and $<TARGET_RUNTIME_DLLS:...> of a program that links
# it) names the DLL that a Windows program needs beside it.

if(WIN32)
  set(QUELVARO_LIBPQ_PREFIX "" CACHE PATH
      "libpq for Windows, as tools/windows/build-libpq.sh prints it (include/, lib/libpq.a, bin/libpq.dll)")
  if(NOT "$ENV{QUELVARO_LIBPQ_PREFIX}" STREQUAL "")
    set(QUELVARO_LIBPQ_PREFIX "$ENV{QUELVARO_LIBPQ_PREFIX}" CACHE PATH
        "libpq for Windows, as tools/windows/build-libpq.sh prints it (include/, lib/libpq.a, bin/libpq.dll)" FORCE)
  endif()
  if(NOT QUELVARO_LIBPQ_PREFIX)
    message(FATAL_ERROR
      "The server mode needs libpq for Windows: configure with "
      "QUELVARO_LIBPQ_PREFIX=\"$(tools/windows/build-libpq.sh)\" in the environment (or as -D), "
      "or with -DQUELVARO_WITH_SERVER=OFF.")
  endif()
  foreach(_libpq_file include/libpq-fe.h include/postgres_ext.h lib/libpq.a lib/pkgconfig/libpq.pc bin/libpq.dll)
    if(NOT EXISTS "${QUELVARO_LIBPQ_PREFIX}/${_libpq_file}")
      message(FATAL_ERROR "QUELVARO_LIBPQ_PREFIX (${QUELVARO_LIBPQ_PREFIX}) has no ${_libpq_file}: "
                          "run tools/windows/build-libpq.sh and give the prefix that it prints.")
    endif()
  endforeach()
  add_library(quelvaro_libpq SHARED IMPORTED GLOBAL)
  set_target_properties(quelvaro_libpq PROPERTIES
    IMPORTED_LOCATION "${QUELVARO_LIBPQ_PREFIX}/bin/libpq.dll"
    IMPORTED_IMPLIB "${QUELVARO_LIBPQ_PREFIX}/lib/libpq.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QUELVARO_LIBPQ_PREFIX}/include")
  file(STRINGS "${QUELVARO_LIBPQ_PREFIX}/lib/pkgconfig/libpq.pc" _libpq_version REGEX "^Version: ")
  string(REGEX REPLACE "^Version: *" "" QUELVARO_LIBPQ_VERSION "${_libpq_version}")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET GLOBAL libpq)
  add_library(quelvaro_libpq INTERFACE IMPORTED GLOBAL)
  set_target_properties(quelvaro_libpq PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::LIBPQ)
  set(QUELVARO_LIBPQ_VERSION "${LIBPQ_VERSION}")
  # Debian's libpq has the sysconfdir of its PostgreSQL build, which pg_config (of
  # libpq-dev) reports: /etc/postgresql-common.
  find_program(QUELVARO_PG_CONFIG pg_config DOC "pg_config of libpq-dev, which tells libpq's sysconfdir")
  if(NOT QUELVARO_PG_CONFIG)
    message(FATAL_ERROR "pg_config (libpq-dev) is needed to know where libpq looks for pg_service.conf.")
  endif()
  execute_process(COMMAND "${QUELVARO_PG_CONFIG}" --sysconfdir OUTPUT_VARIABLE QUELVARO_LIBPQ_SYSCONFDIR
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
# The Windows libpq of tools/windows/build-libpq.sh has PostgreSQL's own default folder
# there (/usr/local/pgsql/etc), which no Windows computer has: only PGSYSCONFDIR counts on
# Windows.
