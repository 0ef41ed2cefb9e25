# Runs the real tolvex-repair on examples/Day1.csv named by paths from the root ("/..."), in
# both forms of its command line, and checks each copy against examples/Day1.repaired.csv.
# Under Wine such a path is one from the current drive's root (Z:, the Linux root): a path, never
# an option.
#
#   cmake -DPROGRAM=... -DRUNNER=a|b|c -DEXAMPLES=... -DWORK=... -P root_paths_test.cmake
string(REPLACE "|" ";" runner "${RUNNER}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${EXAMPLES}/Day1.csv" "${WORK}/Day1.csv")

function(expect_copy label copy)
    execute_process(COMMAND ${runner} "${PROGRAM}" ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${label}: status ${status}\n${output}${errors}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${copy}"
                            "${EXAMPLES}/Day1.repaired.csv" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "${label}: ${copy} is not examples/Day1.repaired.csv")
    endif()
    message(STATUS "${label}: ${output}")
endfunction()

expect_copy("INPUT -o OUTPUT" "${WORK}/single.csv" "${WORK}/Day1.csv" -o "${WORK}/single.csv")
expect_copy("FILE --out-dir DIR" "${WORK}/batch/Day1.repaired.csv" "${WORK}/Day1.csv"
            --out-dir "${WORK}/batch")
