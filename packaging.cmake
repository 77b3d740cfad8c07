# Installation and packages: a .deb of the native build, a .zip of the
# Windows one. Every version shown comes from project(VERSION).
include(GNUInstallDirs)

if(WIN32)
    # Unpacked beside vexa.sys: the program and its README, nothing else.
    install(TARGETS vexaset RUNTIME DESTINATION .)
    install(FILES README.md DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    configure_file(man/vexaset.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/vexaset.1 @ONLY)
    install(TARGETS vexaset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/vexaset.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME vexaset)
set(CPACK_PACKAGE_VENDOR "The vexaset project")
set(CPACK_PACKAGE_CONTACT "vexaset maintainers <maintainers@vexaset.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "An interactive console tool that asks whether a time frame \
is enabled, its start and end as times of day and a default timeout, checks every answer, and \
writes them as one 16-byte settings block at byte 496 of vexa.sys in the current folder, changing \
no other byte.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
