# The manifests of winget and Scoop, made with the .zip from its SHA-256
# (packaging/package_manifests.cmake.in). Each release's files are
# published under VEXASET_RELEASES_URL/VERSION/, its SHA256SUMS also under
# VEXASET_RELEASES_URL/latest/, where Scoop looks for a new version.
set(VEXASET_RELEASES_URL "${PROJECT_HOMEPAGE_URL}releases/")
set(WINGET_IDENTIFIER Vexaset.Vexaset)
set(WINGET_MANIFEST_VERSION 1.10.0)
configure_file(${PROJECT_SOURCE_DIR}/packaging/package_manifests.cmake.in
               ${PROJECT_BINARY_DIR}/package_manifests.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/package_manifests.cmake)
