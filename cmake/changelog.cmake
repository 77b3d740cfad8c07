# The project's one changelog, CHANGELOG.md: a line "VERSION (Day, DD Mon
# YYYY)" opens each release, newest first, and each change is an item
# "- " whose further lines are indented by two blanks. Everything else in
# it (the title, underlines, the opening words) is for people alone.
set(VEXASET_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEXASET_CHANGELOG})
set(vexaset_release_line "^([0-9]+\\.[0-9]+\\.[0-9]+) \\(([A-Z][a-z][a-z], [0-9][0-9]? [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9])\\)$")

# The version and date of the newest release, in `version` and `date`.
function(vexaset_newest_release version date)
    file(STRINGS ${VEXASET_CHANGELOG} lines REGEX "${vexaset_release_line}" LIMIT_COUNT 1)
    if(NOT lines MATCHES "${vexaset_release_line}")
        message(FATAL_ERROR "${VEXASET_CHANGELOG}: no release")
    endif()
    set(${version} ${CMAKE_MATCH_1} PARENT_SCOPE)
    set(${date} ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

# The changelog as Debian keeps it, written to `output`: each release an
# entry of `package`, its changes as items, signed by `maintainer` at
# midnight UTC of its date.
function(vexaset_debian_changelog package maintainer output)
    file(STRINGS ${VEXASET_CHANGELOG} lines)
    set(text "")
    set(trailer "")
    foreach(line IN LISTS lines)
        if(line MATCHES "${vexaset_release_line}")
            string(APPEND text "${trailer}${package} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
            set(trailer "\n -- ${maintainer}  ${CMAKE_MATCH_2} 00:00:00 +0000\n\n")
        elseif(trailer AND line MATCHES "^- (.*)$")
            string(APPEND text "  * ${CMAKE_MATCH_1}\n")
        elseif(trailer AND line MATCHES "^  (.*)$")
            string(APPEND text "    ${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
    string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}${trailer}" @ONLY)
endfunction()

# The changelog as the %changelog section of rpm's build file, into `out`: each
# release an entry "* Day Mon DD YYYY maintainer - version-release", its
# changes as items "- ", their further lines indented by two blanks.
function(vexaset_rpm_changelog maintainer release out)
    file(STRINGS ${VEXASET_CHANGELOG} lines)
    set(text "")
    set(date_pattern "^([A-Z][a-z][a-z]), ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9]+)$")
    set(in_release NO)
    foreach(line IN LISTS lines)
        if(line MATCHES "${vexaset_release_line}")
            set(version ${CMAKE_MATCH_1})
            string(REGEX REPLACE "${date_pattern}" "\\1 \\3 \\2 \\4" date "${CMAKE_MATCH_2}")
            if(text)
                string(APPEND text "\n")
            endif()
            string(APPEND text "* ${date} ${maintainer} - ${version}-${release}\n")
            set(in_release YES)
        elseif(in_release AND line MATCHES "^(- |  )(.*)$")
            string(APPEND text "${CMAKE_MATCH_1}${CMAKE_MATCH_2}\n")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The changelog as a plain list for the Windows packages, written to
# `output` with CRLF line ends: a title, then each release's version and
# date, its changes below it as items.
function(vexaset_plain_changelog output)
    file(STRINGS ${VEXASET_CHANGELOG} lines)
    set(text "vexaset changelog: each release, newest first, and what it changed\n")
    set(in_release NO)
    foreach(line IN LISTS lines)
        if(line MATCHES "${vexaset_release_line}")
            string(APPEND text "\n${line}\n")
            set(in_release YES)
        elseif(in_release AND line MATCHES "^(- |  )")
            string(APPEND text "${line}\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY NEWLINE_STYLE CRLF)
endfunction()
