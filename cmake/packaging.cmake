# Installation and every package of both programs: the native build's
# .deb; a static build's .tar.gz, and its .rpm and Arch package
# (linux_packages.cmake); a Windows build's .zip, and its .msi, winget and
# Scoop manifests and Chocolatey package (windows_packages.cmake); and the
# source release target (source_release.cmake). packaging/README.md maps
# each artifact to the files that make it. Every version shown comes from
# project(VERSION), every time stamp from the build's source date.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Compressed as Debian wants them: best, with no name or time inside.
function(vexaset_gzip input output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${input} ${output}
        DEPENDS ${input} VERBATIM)
endfunction()

set(docs ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(programs vexaset vexaget)
foreach(program IN LISTS programs)
    configure_file(man/${program}.1.in ${docs}/${program}.1 @ONLY)
endforeach()

# Each manual rendered as plain text, for systems without man: vexaset's is
# MANUAL.txt, as it always was, vexaget's MANUAL-vexaget.txt beside it;
# for Windows (CRLF) with the line ends Notepad reads, and as Windows users
# read them (packaging/windows-manual.sed).
function(vexaset_plain_manuals line_end out)
    find_program(VEXASET_GROFF groff REQUIRED)
    set(plain_manuals ${docs}/MANUAL.txt ${docs}/MANUAL-vexaget.txt)
    set(ends "")
    set(for_windows ${PROJECT_SOURCE_DIR}/packaging/windows-manual.sed)
    set(page "cat \"$2\"")
    set(adjust "")
    if(line_end STREQUAL "CRLF")
        set(ends "s/$/\\r/")
        set(page "sed -f \"$4\" \"$2\"")
        # Left-adjusted throughout: groff 1.23's man macros adjust each
        # paragraph anew, whatever the page's own .na says.
        set(adjust " -dAD=l")
    endif()
    foreach(program plain IN ZIP_LISTS programs plain_manuals)
        add_custom_command(OUTPUT ${plain}
            COMMAND sh -c "${page} | \"$1\" -man${adjust} -Tascii -P-cbou | sed '${ends}' > \"$3\""
                    sh ${VEXASET_GROFF} ${docs}/${program}.1 ${plain} ${for_windows}
            DEPENDS ${docs}/${program}.1 ${for_windows} VERBATIM)
    endforeach()
    add_custom_target(plain_manual ALL DEPENDS ${plain_manuals})
    set(${out} ${plain_manuals} PARENT_SCOPE)
endfunction()

# Stripped as Debian strips: without the compilers' notes either.
function(vexaset_install_stripped destination)
    install(TARGETS ${programs} RUNTIME DESTINATION ${destination})
    foreach(program IN LISTS programs)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endforeach()
endfunction()

set(CPACK_PACKAGE_NAME vexaset)
set(CPACK_PACKAGE_VENDOR "the vexaset developers")
set(CPACK_PACKAGE_CONTACT "vexaset team <team@vexaset.example.org>")

if(WIN32)
    # Unpacked beside vexa.sys, or installed: the programs, a README for
    # their users, their manuals, the changelog and the license, as text
    # that Notepad reads.
    configure_file(packaging/README-windows.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    vexaset_plain_changelog(${CMAKE_CURRENT_BINARY_DIR}/CHANGELOG.txt)
    vexaset_plain_manuals(CRLF plain_manuals)
    install(TARGETS ${programs} RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${plain_manuals}
                  ${CMAKE_CURRENT_BINARY_DIR}/CHANGELOG.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
            DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    if(NOT VEXASET_WINDOWS_ARCH)
        message(FATAL_ERROR "no Windows build for the processor ${CMAKE_SYSTEM_PROCESSOR}")
    endif()
    # The .zip of each width: win32 and win64.
    set(CPACK_SYSTEM_NAME ${VEXASET_WINDOWS_BITS})
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(VEXASET_STATIC)
    # One folder to unpack anywhere, a rescue system's RAM disk say: the
    # programs, their manuals as plain text, the README, the license, and
    # what the C library linked into them asks of whoever passes them on.
    if(NOT VEXASET_LINUX_ARCH)
        message(FATAL_ERROR "no static build for the processor ${CMAKE_SYSTEM_PROCESSOR}")
    endif()
    include(${CMAKE_CURRENT_LIST_DIR}/c_library_notice.cmake)
    vexaset_plain_manuals(LF plain_manuals)
    vexaset_install_stripped(.)
    install(FILES README.md LICENSE ${plain_manuals} ${docs}/NOTICE DESTINATION .)
    install(FILES ${VEXASET_CHANGELOG} DESTINATION . RENAME CHANGELOG)
    set(CPACK_GENERATOR TGZ External)
    set(CPACK_SYSTEM_NAME linux-${VEXASET_LINUX_ARCH})
else()
    configure_file(packaging/copyright.in ${docs}/copyright @ONLY)
    foreach(program IN LISTS programs)
        vexaset_gzip(${docs}/${program}.1 ${docs}/${program}.1.gz)
        list(APPEND compressed_docs ${docs}/${program}.1.gz)
    endforeach()
    vexaset_debian_changelog(vexaset "${CPACK_PACKAGE_CONTACT}" ${docs}/changelog)
    vexaset_gzip(${docs}/changelog ${docs}/changelog.gz)
    add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs} ${docs}/changelog.gz)
    vexaset_install_stripped(${CMAKE_INSTALL_BINDIR})
    install(FILES ${compressed_docs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES README.md ${docs}/copyright ${docs}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set the time frame and default timeout in vexa.sys")
# Lines within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "\
vexaset is a small interactive console tool for the settings file vexa.sys.
It asks whether a time frame is enabled, the start and the end of that time
frame as times of day, and a default timeout in seconds. It checks every
answer, echoes what it accepts, and writes the answers as one 16-byte
settings block at byte 496 of vexa.sys in the current folder, changing no
other byte of the file.
.
Every step of the update and every failure is reported on standard output,
a failure with the system's error code and text; OK is printed only once
the block is on stable storage. The answers can also come from a file.
.
vexaget reads the block back: in words, as JSON, or as the answers that
make vexaset write the same block on another machine.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
# The exe leaves the linker stripped; strip itself would stamp it with the time.
if(NOT WIN32)
    set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
configure_file(packaging/cpack_project_config.cmake.in cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_project_config.cmake)
# The source release is the commit's own archive (source_release.cmake);
# a source package of CPack's, should one be asked for, holds no build.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows_packages.cmake)
elseif(VEXASET_STATIC)
    include(${CMAKE_CURRENT_LIST_DIR}/linux_packages.cmake)
endif()
include(CPack)
include(${CMAKE_CURRENT_LIST_DIR}/source_release.cmake)
