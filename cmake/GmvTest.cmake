# gmv_add_test(NAME src... [BOTH_ENGINES] [RUNNER command...] LIBS lib...) builds one QtTest executable and
# registers it with CTest, running on the offscreen platform so no display is needed. Every test program
# fails a test that shows a message box nobody expected. BOTH_ENGINES registers it a second time as
# NAME_pg, with its databases on the PostgreSQL test server (GMV_TEST_ENGINE=pg). RUNNER starts the
# program through that command (the program's path is its last argument); the runner's exit status 77
# marks the test skipped (a QtTest program's own status counts its failures, so only a runner gets it).
function(gmv_add_test name)
    cmake_parse_arguments(T "BOTH_ENGINES" "" "LIBS;RUNNER" ${ARGN})
    add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/support/unexpectedmessages.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Test gmv_testsupport ${T_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    set(command ${name})
    if(T_RUNNER)
        set(command ${T_RUNNER} $<TARGET_FILE:${name}>)
    endif()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
    if(T_BOTH_ENGINES)
        add_test(NAME ${name}_pg COMMAND ${command})
        set_tests_properties(${name}_pg PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;GMV_TEST_ENGINE=pg" TIMEOUT 300)
    endif()
    if(T_RUNNER)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
        if(T_BOTH_ENGINES)
            set_tests_properties(${name}_pg PROPERTIES SKIP_RETURN_CODE 77)
        endif()
    endif()
endfunction()
