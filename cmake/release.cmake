# The release's date and copyright, each read from the one file that states
# it: the date from the newest release in CHANGELOG.md, which must be the
# project's version, the year of the copyright from LICENSE. Gives
# VEXASET_RELEASE_DATE (YYYY-MM-DD), VEXASET_RELEASE_EPOCH (its midnight,
# UTC, in seconds since 1970) and VEXASET_COPYRIGHT_YEAR.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

vexaset_newest_release(newest_version newest_date)
if(NOT newest_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${VEXASET_CHANGELOG}: its newest release is ${newest_version},"
                        " the project's version ${PROJECT_VERSION}")
endif()
set(date_pattern "^[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])$")
string(REGEX MATCH "${date_pattern}" dummy "${newest_date}")
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")

# Days since 1970-01-01 of a date in the Gregorian calendar, counted in
# years that begin in March, so that a leap day ends its year.
if(month LESS_EQUAL 2)
    math(EXPR from_march_year "${year} - 1")
    math(EXPR from_march_month "${month} + 9")
else()
    set(from_march_year ${year})
    math(EXPR from_march_month "${month} - 3")
endif()
math(EXPR era "${from_march_year} / 400")
math(EXPR year_of_era "${from_march_year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${from_march_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era
     "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR VEXASET_RELEASE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
math(EXPR VEXASET_RELEASE_DATE "${year} * 10000 + ${month} * 100 + ${day}")
string(REGEX REPLACE "^(....)(..)(..)$" "\\1-\\2-\\3" VEXASET_RELEASE_DATE ${VEXASET_RELEASE_DATE})

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) [0-9]+ " LIMIT_COUNT 1)
if(NOT copyright MATCHES "^Copyright \\(c\\) ([0-9]+) ")
    message(FATAL_ERROR "LICENSE: no year of copyright")
endif()
set(VEXASET_COPYRIGHT_YEAR ${CMAKE_MATCH_1})
