# The NOTICE of a static build: the C library linked into the programs,
# with the library's version and, on Debian, the source package it was
# built from.
# The C library's version, as its headers give it.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dM -E -x c++ -include features.h /dev/null
                OUTPUT_VARIABLE macros COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "#define __GLIBC__ ([0-9]+)" _ "${macros}")
set(major "${CMAKE_MATCH_1}")
string(REGEX MATCH "#define __GLIBC_MINOR__ ([0-9]+)" _ "${macros}")
set(minor "${CMAKE_MATCH_1}")
if(NOT major OR minor STREQUAL "")
    message(FATAL_ERROR "a static build needs the GNU C library")
endif()
set(VEXASET_C_LIBRARY "the GNU C Library (glibc) ${major}.${minor}")

# The Debian source package of the libc.a that the compiler links.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.a
                OUTPUT_VARIABLE libc OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${libc}" libc)
set(VEXASET_C_LIBRARY_SOURCE "the source of that version")
find_program(VEXASET_DPKG_QUERY dpkg-query)
if(VEXASET_DPKG_QUERY)
    execute_process(COMMAND ${VEXASET_DPKG_QUERY} -S ${libc} OUTPUT_VARIABLE owner ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(owner MATCHES "^([^:, ]+)(:[^:]+)?: ")
        set(package ${CMAKE_MATCH_1})
        execute_process(COMMAND ${VEXASET_DPKG_QUERY} -W -f=\${source:Package}\ \${source:Version}
                                ${package}
                        OUTPUT_VARIABLE source ERROR_QUIET)
        if(source MATCHES "^[^ ]+ [^ ]+$")
            set(VEXASET_C_LIBRARY_SOURCE
                "Debian's source package ${source} (of the package ${package})")
        endif()
    endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/NOTICE.in ${docs}/NOTICE @ONLY)
