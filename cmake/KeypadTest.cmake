# Each test's time limit in seconds; the emulated board run raises it.
set(KESTREL_TEST_TIMEOUT 300 CACHE STRING "Time limit of each test, in seconds")

# The variables below are unset through ENVIRONMENT_MODIFICATION, which an
# older CMake would skip without a word.
if(CMAKE_VERSION VERSION_LESS 3.22)
    message(FATAL_ERROR "The tests need CMake 3.22 or later (Debian 12 has 3.25); this is ${CMAKE_VERSION}")
endif()

# Pictures are compared pixel for pixel and texts measured at the screen's
# own size and resolution, and logs line by line: a developer's scaling,
# font resolution and logging variables must not reach the tests (nor the
# programs they start). Every test's ENVIRONMENT_MODIFICATION.
set(KEYPAD_TEST_UNSET "QT_LOGGING_RULES=unset:;QT_SCALE_FACTOR=unset:;QT_SCREEN_SCALE_FACTORS=unset:;QT_DEVICE_PIXEL_RATIO=unset:;QT_AUTO_SCREEN_SCALE_FACTOR=unset:;QT_ENABLE_HIGHDPI_SCALING=unset:;QT_FONT_DPI=unset:")

# keypad_test_time_limit(<test> <seconds>)
#
# The test's limit, and QtTest's own limit on one of its functions (all its
# rows) a fifth below it: a function that hangs is ended by QtTest, which
# prints its backtrace (gdb took 25 s on a loaded machine) and names it
# (FAIL!), before ctest kills the test without a word.
function(keypad_test_time_limit test seconds)
    math(EXPR function_ms "${seconds} * 800")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${function_ms}")
endfunction()

# keypad_add_tests(LIBS <targets>... [PROGRAMS <targets>...]
#                  [NOT_UNITY <files>...])
#
# The tst_<Name>.cpp files of the calling folder make one QtTest program,
# tst_<folder>, whose main (tests/support/TestMain.cpp) runs the test class
# its first argument names: each file ends with KEYPAD_TEST_MAIN and its
# kin (tests/support/TestRegistry.h) instead of QTest's QTEST_MAIN. Every
# file is still its own CTest test <folder>/<Name>, a process of its own
# (`tst_<folder> <Name>`), run on the offscreen platform with a private
# KEYPAD_ROOT, so no test touches the real board paths or the user's
# settings. PROGRAMS are the executables the tests start (from
# KESTREL_BIN_DIR): building the tests builds them too.
#
# With KESTREL_UNITY_BUILD the test sources are compiled in batches of
# KESTREL_TEST_UNITY_BATCH, as the libraries' are (cmake/KeypadLibrary.cmake):
# file-local names must differ between the test files of a folder, and
# every class a test file defines outside an anonymous namespace must too
# (they share one program). NOT_UNITY files are compiled on their own.
function(keypad_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;PROGRAMS;NOT_UNITY" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(target tst_${folder})
    foreach(source IN LISTS tests)
        # A test with its own main would clash with the program's.
        file(STRINGS ${source} own_main REGEX "^[ \t]*QTEST_(GUILESS_|APPLESS_)?MAIN[ \t]*\\(")
        if(own_main)
            message(FATAL_ERROR "${source}: ${own_main}: the tests of a folder share one "
                "program (cmake/KeypadTest.cmake); write KEYPAD_TEST_MAIN, "
                "KEYPAD_TEST_GUILESS_MAIN or KEYPAD_TEST_APPLESS_MAIN instead of "
                "QTEST_MAIN, QTEST_GUILESS_MAIN or QTEST_APPLESS_MAIN, and include "
                "\"tests/support/TestRegistry.h\"")
        endif()
    endforeach()
    add_executable(${target} ${tests} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    # Every test links the same Qt modules and shares one precompiled
    # header (cmake/KeypadPch.cmake).
    target_link_libraries(${target} PRIVATE testsupport ${ARG_LIBS})
    keypad_use_test_pch(${target})
    keypad_unity_build(${target} ${KESTREL_TEST_UNITY_BATCH} ${ARG_NOT_UNITY})
    if(ARG_PROGRAMS)
        add_dependencies(${target} ${ARG_PROGRAMS})
    endif()
    foreach(source IN LISTS tests)
        get_filename_component(base ${source} NAME_WE)
        string(REGEX REPLACE "^tst_" "" short ${base})
        # -v1: each function's start is in the output, so a test that ends
        # without a FAIL! line (a crash, a sanitizer's report) still names
        # the function it was in.
        add_test(NAME ${folder}/${short} COMMAND ${target} ${short} -v1)
        set_tests_properties(${folder}/${short} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KEYPAD_ROOT=${CMAKE_BINARY_DIR}/testroot/${folder}_${short};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testroot/${folder}_${short}/config;HOME=${CMAKE_BINARY_DIR}/testroot/${folder}_${short}/home;KESTREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
        set_tests_properties(${folder}/${short} PROPERTIES ENVIRONMENT_MODIFICATION "${KEYPAD_TEST_UNSET}")
        keypad_test_time_limit(${folder}/${short} ${KESTREL_TEST_TIMEOUT})
    endforeach()
endfunction()
