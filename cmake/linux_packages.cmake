# The packages of a static build beside its .tar.gz: an .rpm for every
# rpm-based distribution and, where Arch Linux runs on the machine, an
# Arch package. CPack's External generator stages the installed files and
# then runs linux_packages_cpack.cmake, which builds them with rpmbuild and
# makepkg from the rpm build file and the PKGBUILD made here.
# The packages' own release of a version: 1 until a package is mended.
set(VEXASET_PACKAGE_RELEASE 1)
set(CPACK_VEXASET_RPM_ARCH ${VEXASET_RPM_ARCH})
set(CPACK_VEXASET_RPM
    vexaset-${PROJECT_VERSION}-${VEXASET_PACKAGE_RELEASE}.${VEXASET_RPM_ARCH}.rpm)

# rpm's summary and Arch's description are sentences; its description has blank lines where
# Debian's has ".".
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(VEXASET_SUMMARY_SENTENCE "${first}${rest}")
string(REPLACE "\n.\n" "\n\n" VEXASET_RPM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
vexaset_rpm_changelog("${CPACK_PACKAGE_CONTACT}" ${VEXASET_PACKAGE_RELEASE} VEXASET_RPM_CHANGELOG)
set(VEXASET_DOCS ${docs})
# rpmlint knows a build file for rpmbuild by the extension rpm gives it.
set(CPACK_VEXASET_RPM_BUILD_FILE ${CMAKE_CURRENT_BINARY_DIR}/vexaset.spec)
configure_file(packaging/rpm-package.in ${CPACK_VEXASET_RPM_BUILD_FILE} @ONLY)

if(VEXASET_ARCH_LINUX_ARCH)
    set(CPACK_VEXASET_PKGBUILD ${CMAKE_CURRENT_BINARY_DIR}/PKGBUILD)
    set(CPACK_VEXASET_MAKEPKG_CONF ${CMAKE_CURRENT_BINARY_DIR}/makepkg.conf)
    configure_file(packaging/PKGBUILD.in ${CPACK_VEXASET_PKGBUILD} @ONLY)
    configure_file(packaging/makepkg.conf.in ${CPACK_VEXASET_MAKEPKG_CONF} @ONLY)
    set(CPACK_VEXASET_ARCH_PACKAGE vexaset-${PROJECT_VERSION}-${VEXASET_PACKAGE_RELEASE}-${VEXASET_ARCH_LINUX_ARCH}.pkg.tar.zst)
endif()
set(CPACK_VEXASET_CHANGELOG ${VEXASET_CHANGELOG})
set(CPACK_VEXASET_DOCS ${docs})
set(CPACK_VEXASET_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/linux_packages_cpack.cmake)
