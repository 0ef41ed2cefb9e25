# Manual pages are installed compressed with gzip -9n, as Debian's policy asks: "-n" leaves the
# file's name and time out of the header, so that the same page always gives the same bytes.
# Windows has no manual pages, so its builds install none.
function(tolvex_install_manual_page page)
    if(WIN32)
        return()
    endif()
    find_program(TOLVEX_GZIP gzip REQUIRED)
    get_filename_component(name ${page} NAME)
    string(REGEX MATCH "[0-9]$" section ${name})
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${page} ${copy}
        COMMAND ${TOLVEX_GZIP} -9nf ${copy}
        DEPENDS ${page}
        COMMENT "Compressing the manual page ${name}"
        VERBATIM)
    add_custom_target(manual-page-${name} ALL DEPENDS ${copy}.gz)
    include(GNUInstallDirs)
    install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
