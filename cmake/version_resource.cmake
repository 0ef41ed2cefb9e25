# tolvex_version_resource(TARGET DESCRIPTION): gives a Windows program the project's version
# resource (src/version.rc.in): its file and product versions, maker, description, copyright
# and file name, the file name being the target's.
function(tolvex_version_resource target description)
    set(TOLVEX_PROGRAM ${target})
    set(TOLVEX_FILE_DESCRIPTION "${description}")
    set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/src/version.rc.in ${resource} @ONLY)
    target_sources(${target} PRIVATE ${resource})
endfunction()
