# Builds the example module of docs/modules.md exactly as the page gives it,
# against the SDK package installed from this build, then plays the page's
# script with the host program and finds the page's transcript lines in what
# it prints, in their order. Run with cmake -P and:
#   DOC        the page
#   BUILD_DIR  the project's build folder, whose sdk component is installed
#   WORK_DIR   an empty folder of the test's own
#   HOST       the host program
#   CXX        the C++ compiler to build the module with

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/goaltally" "${WORK_DIR}/game/bakkesmod/plugins")

# The page's files: every fenced block whose opening names a file after its
# language ("```cpp GoalTally.cpp"); the block named "transcript" is what the
# program must print.
file(STRINGS "${DOC}" lines)
set(current "")
set(files "")
set(transcript "")
foreach(line IN LISTS lines)
    if(current STREQUAL "")
        if(line MATCHES "^```[a-z]+ ([A-Za-z.]+)$")
            set(current "${CMAKE_MATCH_1}")
            set(block_${current} "")
            list(APPEND files "${current}")
        endif()
    elseif(line STREQUAL "```")
        set(current "")
    else()
        string(APPEND block_${current} "${line}\n")
    endif()
endforeach()
foreach(name IN ITEMS CMakeLists.txt GoalTally.cpp tally.txt transcript)
    if(NOT name IN_LIST files)
        message(FATAL_ERROR "the page has no block named ${name}")
    endif()
endforeach()
file(WRITE "${WORK_DIR}/goaltally/CMakeLists.txt" "${block_CMakeLists.txt}")
file(WRITE "${WORK_DIR}/goaltally/GoalTally.cpp" "${block_GoalTally.cpp}")
file(WRITE "${WORK_DIR}/game/tally.txt" "${block_tally.txt}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

# The page's steps: install the SDK, build the module against it, copy it
# into the game folder.
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component sdk --prefix "${WORK_DIR}/sdk")
run("${CMAKE_COMMAND}" -S "${WORK_DIR}/goaltally" -B "${WORK_DIR}/goaltally/build"
    "-DCMAKE_PREFIX_PATH=${WORK_DIR}/sdk" "-DCMAKE_CXX_COMPILER=${CXX}")
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/goaltally/build")
file(COPY "${WORK_DIR}/goaltally/build/GoalTally.so" DESTINATION "${WORK_DIR}/game/bakkesmod/plugins")

execute_process(COMMAND "${HOST}" --game "${WORK_DIR}/game" --script tally.txt
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the script's exit status is ${status}, not 0:\n${out}\n${err}")
endif()
# Each of the page's lines is a whole line of the transcript, after the one
# before it.
string(REPLACE "\n" ";" printed "${out}")
string(REPLACE "\n" ";" expected "${block_transcript}")
set(next 0)
list(LENGTH printed count)
foreach(want IN LISTS expected)
    set(found -1)
    foreach(at RANGE ${next} ${count})
        if(at LESS count)
            list(GET printed ${at} have)
            if(have STREQUAL want)
                set(found ${at})
                break()
            endif()
        endif()
    endforeach()
    if(found LESS 0)
        message(FATAL_ERROR "the transcript has no line \"${want}\" where the page shows it:\n${out}")
    endif()
    math(EXPR next "${found} + 1")
endforeach()
