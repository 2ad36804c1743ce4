# The release's facts, in one place: the project's version (project() in CMakeLists.txt), the
# build number and the release date. They go into core/version.h (the window's caption, the Help
# page, tolvane-build --version), the AppStream metainfo and the package.
set(TOLVANE_BUILD_NUMBER 1.226)
set(TOLVANE_RELEASE_DATE 2006-02-05)

# The version as the window shows it: the patch number in two digits ("1.3.00").
set(patch ${PROJECT_VERSION_PATCH})
if(patch LESS 10)
    set(patch 0${patch})
endif()
set(TOLVANE_SHOWN_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${patch})

# The release date in words ("5th February, 2006").
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_parts ${TOLVANE_RELEASE_DATE})
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
set(month_names January February March April May June July August September October November
    December)
math(EXPR month_index "${month} - 1")
list(GET month_names ${month_index} month_name)
math(EXPR last_digit "${day} % 10")
if(day GREATER_EQUAL 11 AND day LESS_EQUAL 13)
    set(suffix th)
elseif(last_digit EQUAL 1)
    set(suffix st)
elseif(last_digit EQUAL 2)
    set(suffix nd)
elseif(last_digit EQUAL 3)
    set(suffix rd)
else()
    set(suffix th)
endif()
set(TOLVANE_RELEASE_DATE_TEXT "${day}${suffix} ${month_name}, ${year}")

# The release date as seconds since 1970 (UTC midnight), the packages' SOURCE_DATE_EPOCH unless
# the environment gives one: days from the civil date, counted in 400-year eras from March.
set(y ${year})
if(month LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR shifted_month "${month} + 9")
else()
    math(EXPR shifted_month "${month} - 3")
endif()
math(EXPR era "${y} / 400")
math(EXPR year_of_era "${y} - ${era} * 400")
math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR TOLVANE_RELEASE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400")

configure_file(${PROJECT_SOURCE_DIR}/core/version.h.in ${PROJECT_BINARY_DIR}/generated/core/version.h
    @ONLY)
