# The one time stamp of a build, VEXASET_SOURCE_DATE_EPOCH: SOURCE_DATE_EPOCH
# when the builder gives one, else the time of the commit being built: in a
# source release as its packaging/source_date states it (git archive
# writes it there), in a checkout as git tells it; else the release date
# (release.cmake).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(VEXASET_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    return()
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/source_date archived_commit_time LIMIT_COUNT 1)
if(archived_commit_time MATCHES "^[0-9]+$")
    set(VEXASET_SOURCE_DATE_EPOCH "${archived_commit_time}")
    return()
endif()

find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_failed ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(GIT_FOUND AND NOT git_failed AND commit_time MATCHES "^[0-9]+$")
    set(VEXASET_SOURCE_DATE_EPOCH "${commit_time}")
    # Each new commit or checkout takes a new time: configure again then.
    if(EXISTS "${git_dir}/logs/HEAD")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
else()
    set(VEXASET_SOURCE_DATE_EPOCH ${VEXASET_RELEASE_EPOCH})
endif()
