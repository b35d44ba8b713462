# A precompiled header for the test programs: QtTest and the Qt headers the
# tests use most, compiled once per build (GCC) and reused by every test.
# Every test parses these headers; loading the precompiled form costs about
# a third less. The libraries use none: their unity batches parse the
# headers once per batch, and loading a precompiled header of that size
# costs about as much as parsing them.
#
# A test still includes what it uses: a build without it
# (-DKESTREL_PCH=OFF) must compile too.
option(KESTREL_PCH "Precompile the tests' Qt headers (see cmake/KeypadPch.cmake)" ON)

set(KESTREL_PCH_HEADERS
    <QtTest> <QSignalSpy>
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QList> <QMap>
    <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVector>
    <QAbstractButton> <QApplication> <QButtonGroup> <QDialog> <QLabel>
    <QMouseEvent> <QPushButton> <QStackedWidget> <QWidget>
    <algorithm> <functional> <memory>
    # Last: it redefines QTest's QTRY waits that take no timeout.
    ${CMAKE_SOURCE_DIR}/tests/support/TestWaits.h)
# The Qt modules every test links, so that all share one set of definitions.
set(KESTREL_PCH_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Test)

set(KESTREL_PCH_ON OFF)
if(KESTREL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(KESTREL_PCH_ON ON)
    file(WRITE ${CMAKE_BINARY_DIR}/pch/empty.cpp "")
    add_library(kestrel_test_pch STATIC ${CMAKE_BINARY_DIR}/pch/empty.cpp)
    set_target_properties(kestrel_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(kestrel_test_pch PRIVATE ${KESTREL_PCH_LIBS})
    target_include_directories(kestrel_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
    target_precompile_headers(kestrel_test_pch PRIVATE ${KESTREL_PCH_HEADERS})
endif()

# keypad_use_test_pch(<test target>)
function(keypad_use_test_pch target)
    target_link_libraries(${target} PRIVATE ${KESTREL_PCH_LIBS})
    if(NOT KESTREL_PCH_ON)
        # Without the precompiled header each test still gets the suite's
        # QTRY waits (tests/support/TestWaits.h).
        target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/TestWaits.h)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM kestrel_test_pch)
    # The test's moc output is included by its source; the target's own
    # moc file is empty and would only pay for loading the header.
    set_source_files_properties(
        ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
