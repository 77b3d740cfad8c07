# The packages of a Windows build beside its .zip: its Windows Installer
# package, and the scripts that make, over both widths' packages, the
# manifests of winget and Scoop and the Chocolatey package.
# The manifests of winget and Scoop, made over both widths' packages by
# the script package_manifests.cmake (packaging/package_manifests.cmake.in)
# that each Windows build writes. Each release's files are
# published under VEXASET_RELEASES_URL/VERSION/, its SHA256SUMS also under
# VEXASET_RELEASES_URL/latest/, where Scoop looks for a new version.
set(VEXASET_RELEASES_URL "${PROJECT_HOMEPAGE_URL}releases/")
set(WINGET_IDENTIFIER Vexaset.Vexaset)
set(WINGET_MANIFEST_VERSION 1.10.0)
# Chocolatey's description, as XML text with blank lines between paragraphs.
string(REPLACE "\n.\n" "\n\n" VEXASET_CHOCOLATEY_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
string(REPLACE "&" "&amp;" VEXASET_CHOCOLATEY_DESCRIPTION "${VEXASET_CHOCOLATEY_DESCRIPTION}")
string(REPLACE "<" "&lt;" VEXASET_CHOCOLATEY_DESCRIPTION "${VEXASET_CHOCOLATEY_DESCRIPTION}")
# Where its bugs are reported: the contact's address.
string(REGEX REPLACE ".*<(.*)>.*" "\\1" VEXASET_CONTACT_ADDRESS "${CPACK_PACKAGE_CONTACT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/package_manifests.cmake.in
               ${PROJECT_BINARY_DIR}/package_manifests.cmake @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/chocolatey_package.cmake.in
               ${PROJECT_BINARY_DIR}/chocolatey_package.cmake @ONLY)

# The Windows Installer package of each width, made by cpack beside the
# .zip. The upgrade code is the product's, fixed once for every version and
# both widths: a later version, or the other width, replaces what is there.
set(VEXASET_MSI_UPGRADE_CODE 6B3C1B8E-2D5E-4C43-9A53-5F2F0B8A7E10)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows_installer.cmake.in
               ${PROJECT_BINARY_DIR}/windows_installer.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/windows_installer.cmake)
