# Each test's time limit in seconds; the emulated board run raises it.
set(KESTREL_TEST_TIMEOUT 300 CACHE STRING "Time limit of each test, in seconds")

# keypad_add_tests(LIBS <targets>... [PROGRAMS <targets>...])
#
# Every tst_<name>.cpp in the calling folder becomes one QtTest executable,
# registered with CTest under <folder>/<name> and run on the offscreen
# platform with a private KEYPAD_ROOT, so no test touches the real board
# paths or the user's settings. PROGRAMS are the executables the tests start
# (from KESTREL_BIN_DIR): building a test builds them too.
function(keypad_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;PROGRAMS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    foreach(source IN LISTS tests)
        get_filename_component(base ${source} NAME_WE)
        string(REGEX REPLACE "^tst_" "" short ${base})
        set(target tst_${folder}_${short})
        add_executable(${target} ${source})
        # Every test links the same Qt modules and shares one precompiled
        # header (cmake/KeypadPch.cmake).
        target_link_libraries(${target} PRIVATE testsupport ${ARG_LIBS})
        keypad_use_test_pch(${target})
        if(ARG_PROGRAMS)
            add_dependencies(${target} ${ARG_PROGRAMS})
        endif()
        add_test(NAME ${folder}/${short} COMMAND ${target})
        set_tests_properties(${folder}/${short} PROPERTIES
            TIMEOUT ${KESTREL_TEST_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KEYPAD_ROOT=${CMAKE_BINARY_DIR}/testroot/${folder}_${short};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testroot/${folder}_${short}/config;HOME=${CMAKE_BINARY_DIR}/testroot/${folder}_${short}/home;KESTREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    endforeach()
endfunction()
