# cmake -DBUILD_DIR=<build folder> -DCTEST=<ctest> -P CheckTestTimeouts.cmake
#
# Every case CTest runs has a timeout of its own: without one, a hung case holds the whole run
# for CTest's default of 1500 seconds. Reads the cases as CTest lists them (gtest cases are
# discovered when listed) and fails naming each case that has none.
execute_process(COMMAND "${CTEST}" --show-only=json-v1
                WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest could not list the cases of ${BUILD_DIR}")
endif()

string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
    message(FATAL_ERROR "ctest listed no cases in ${BUILD_DIR}")
endif()

# Each case lists a property at most once: as many timeouts as cases means every case has one.
# Otherwise the listing is walked case by case (slow in CMake) to name the cases without.
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\"" timeouts "${listing}")
list(LENGTH timeouts timeoutCount)

if(timeoutCount EQUAL count)
    message(STATUS "all ${count} cases have a timeout")
    return()
endif()

set(without "")
math(EXPR last "${count} - 1")

foreach(index RANGE ${last})
    string(JSON name GET "${listing}" tests ${index} name)
    string(JSON properties ERROR_VARIABLE noProperties GET "${listing}" tests ${index} properties)
    set(timeout 0)

    if(NOT noProperties)
        string(JSON propertyCount LENGTH "${properties}")

        if(propertyCount GREATER 0)
            math(EXPR lastProperty "${propertyCount} - 1")

            foreach(p RANGE ${lastProperty})
                string(JSON propertyName GET "${properties}" ${p} name)

                if(propertyName STREQUAL "TIMEOUT")
                    string(JSON timeout GET "${properties}" ${p} value)
                endif()
            endforeach()
        endif()
    endif()

    if(NOT timeout GREATER 0)
        list(APPEND without "${name}")
    endif()
endforeach()

if(without)
    list(LENGTH without missing)
    list(JOIN without "\n  " names)
    message(FATAL_ERROR "${missing} of ${count} cases have no timeout:\n  ${names}")
endif()

message(FATAL_ERROR "${timeoutCount} timeouts for ${count} cases, yet every case has one")
