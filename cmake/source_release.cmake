# The source release of the commit checked out, beside the build:
#     cmake --build --preset PRESET --target source_release
# (tools/source-release.sh says what it holds). A build of it takes the
# commit's time as its source date, as a build of the checkout does, so
# both give the same bytes.
find_package(Git QUIET)
if(GIT_FOUND)
    add_custom_target(source_release
        COMMAND bash ${PROJECT_SOURCE_DIR}/tools/source-release.sh ${PROJECT_BINARY_DIR}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        VERBATIM)
endif()
