# Checks that a program imports from the system's own libraries only, so that it runs as one
# file (from a USB stick, without installation): no compiler runtime or other library beside it.
#
#   cmake -DOBJDUMP=... -DPROGRAM=... -P system_imports_test.cmake
set(system_libraries ADVAPI32.dll COMCTL32.dll COMDLG32.dll GDI32.dll KERNEL32.dll msvcrt.dll
    ole32.dll SHELL32.dll USER32.dll VERSION.dll)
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
    list(FIND system_libraries "${library}" known)
    if(known EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} needs ${library}, which Windows does not have")
    endif()
    message(STATUS "imports ${library}")
endforeach()
