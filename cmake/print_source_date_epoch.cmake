# Prints the build's one time stamp, as source_date_epoch.cmake chooses it,
# for what builds outside CMake (the Ansible collection).
#     cmake -DPROJECT_VERSION=VERSION -P cmake/print_source_date_epoch.cmake
get_filename_component(PROJECT_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${VEXASET_SOURCE_DATE_EPOCH}")
