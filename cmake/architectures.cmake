# The processors the project builds for, one row each, with every name
# that a build, a package or a check gives the processor; "-" where that
# system has no name for it. Read by the Windows toolchain files too, for
# the kind of Wine prefix their programs run in.
#   VEXASET_LINUX_ARCH        the static archive's name, linux-NAME.tar.gz
#   VEXASET_RPM_ARCH          rpm's
#   VEXASET_ARCH_LINUX_ARCH   Arch Linux's (empty where it has none)
#   VEXASET_READELF_MACHINE   what readelf calls the machine
#   VEXASET_WINDOWS_ARCH      Windows' (the .msi's name, winget's)
#   VEXASET_MANIFEST_ARCH     a Windows program manifest's
#   VEXASET_WINDOWS_BITS      the .zip's name, winNAME.zip, and Wine's prefix kind
include_guard(GLOBAL)

function(vexaset_architecture processors linux rpm arch_linux readelf windows manifest bits)
    if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(${processors})$")
        return()
    endif()
    foreach(name IN ITEMS linux rpm arch_linux readelf windows manifest bits)
        if(${name} STREQUAL "-")
            set(${name} "")
        endif()
    endforeach()
    set(VEXASET_LINUX_ARCH "${linux}" PARENT_SCOPE)
    set(VEXASET_RPM_ARCH "${rpm}" PARENT_SCOPE)
    set(VEXASET_ARCH_LINUX_ARCH "${arch_linux}" PARENT_SCOPE)
    set(VEXASET_READELF_MACHINE "${readelf}" PARENT_SCOPE)
    set(VEXASET_WINDOWS_ARCH "${windows}" PARENT_SCOPE)
    set(VEXASET_MANIFEST_ARCH "${manifest}" PARENT_SCOPE)
    set(VEXASET_WINDOWS_BITS "${bits}" PARENT_SCOPE)
endfunction()

#                    processor            .tar.gz rpm     Arch    readelf                          Windows manifest .zip
vexaset_architecture("x86_64|amd64|AMD64" x86_64  x86_64  x86_64  "Advanced Micro Devices X86-64" x64     amd64    win64)
vexaset_architecture("i[3-6]86"           i686    i686    -       "Intel 80386"                   x86     x86      win32)
vexaset_architecture("aarch64|arm64"      arm64   aarch64 aarch64 AArch64                         -       -        -)
