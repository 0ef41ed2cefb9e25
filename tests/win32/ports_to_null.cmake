# Leads the serial and parallel ports of the tests' Wine folder to the null device (COM1, and
# AUX through it; LPT1, and PRN through it), so that the tests of device names as a copy's
# name write to no real port of the machine. Wine opens a port through the link of that name in
# the Wine folder's dosdevices, and makes those links again when it starts, from the registry's
# Software\Wine\Ports where a port is named there: both are set.
#
#   cmake -DRUNNER=a|b|c -DPREFIX=... -DPROGRAM=... -P ports_to_null.cmake
string(REPLACE "|" ";" runner "${RUNNER}")
# Any program makes the Wine folder, when there is none yet.
execute_process(COMMAND ${runner} "${PROGRAM}" --version OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${runner} reg add "HKLM\\Software\\Wine\\Ports" /v COM1 /d /dev/null /f
                RESULT_VARIABLE com OUTPUT_QUIET)
execute_process(COMMAND ${runner} reg add "HKLM\\Software\\Wine\\Ports" /v LPT1 /d /dev/null /f
                RESULT_VARIABLE lpt OUTPUT_QUIET)
if(NOT com EQUAL 0 OR NOT lpt EQUAL 0)
    message(FATAL_ERROR "the ports could not be led to the null device")
endif()
foreach(port com1 lpt1)
    file(REMOVE "${PREFIX}/dosdevices/${port}")
    file(CREATE_LINK /dev/null "${PREFIX}/dosdevices/${port}" SYMBOLIC)
endforeach()
