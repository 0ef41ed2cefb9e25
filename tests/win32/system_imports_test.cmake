# Checks that a program imports from the system's own libraries only, so that it runs as one
# file (from a USB stick, without installation): no compiler runtime or other library beside it.
#
#   cmake -DOBJDUMP=... -DPROGRAM=... -P system_imports_test.cmake
# In lower case: Windows finds a library whatever the case of its name, and MinGW-w64's import
# libraries do not spell them alike (comdlg32.dll beside USER32.dll).
set(system_libraries advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll
    ole32.dll shell32.dll user32.dll version.dll)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" library "${import}")
    string(STRIP "${library}" library)
    string(TOLOWER "${library}" lower_case)
    list(FIND system_libraries "${lower_case}" known)
    if(known EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} needs ${library}, which Windows does not have")
    endif()
    message(STATUS "imports ${library}")
endforeach()
