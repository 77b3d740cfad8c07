# What a static build needs to say of itself: VEXASET_LINUX_ARCH, the name
# of its architecture in the archive's name, VEXASET_RPM_ARCH and
# VEXASET_ARCH_LINUX_ARCH, its names in rpm and in Arch Linux (empty where
# Arch Linux has none), VEXASET_READELF_MACHINE, the name readelf gives
# that machine, and the NOTICE of the C library linked
# into the programs, with the library's version and, on Debian, the source
# package it was built from.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64|AMD64)$")
    set(VEXASET_LINUX_ARCH x86_64)
    set(VEXASET_RPM_ARCH x86_64)
    set(VEXASET_ARCH_LINUX_ARCH x86_64)
    set(VEXASET_READELF_MACHINE "Advanced Micro Devices X86-64")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    set(VEXASET_LINUX_ARCH i686)
    set(VEXASET_RPM_ARCH i686)
    set(VEXASET_ARCH_LINUX_ARCH "")
    set(VEXASET_READELF_MACHINE "Intel 80386")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(VEXASET_LINUX_ARCH arm64)
    set(VEXASET_RPM_ARCH aarch64)
    set(VEXASET_ARCH_LINUX_ARCH aarch64)
    set(VEXASET_READELF_MACHINE AArch64)
else()
    message(FATAL_ERROR "no static build for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()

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
