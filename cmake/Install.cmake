# `cmake --install build --prefix DIR` lays out a complete program folder in DIR: the programs, the report
# templates, the picture folders, the icon, a desktop entry pointing into DIR and, when DIR has none yet,
# the supplied database. An existing database is never touched.
install(TARGETS gmv gmv-db gmv-update RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/reports/templates/ DESTINATION . FILES_MATCHING PATTERN "*.lrf")
install(DIRECTORY DESTINATION WrkImg)
install(DIRECTORY DESTINATION MatImg)
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/gmv.svg DESTINATION .)
install(CODE [[
    set(dir "${CMAKE_INSTALL_PREFIX}")
    file(WRITE "${dir}/gmv.desktop"
"[Desktop Entry]
Type=Application
Name=Gemvora
Comment=ПО для ювелирной мастерской
Exec=\"${dir}/gmv\"
Path=${dir}
Icon=${dir}/gmv.svg
Terminal=false
Categories=Office;Finance;
")
    message(STATUS "Installing: ${dir}/gmv.desktop")
    if(NOT EXISTS "${dir}/gmv.db" AND NOT EXISTS "${dir}/gmv.conn")
        execute_process(COMMAND "${dir}/gmv-db" create "${dir}/gmv.db" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "gmv-db could not create ${dir}/gmv.db")
        endif()
        message(STATUS "Created: ${dir}/gmv.db")
    endif()
]])
