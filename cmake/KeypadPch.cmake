# Precompiled headers: the Qt headers most sources include, compiled once per
# build. Three sets: "core" (QtCore and QtGui) for the libraries below the
# page framework, "widgets" for the libraries and programs that link
# Qt5::Widgets, "tests" (QtTest on top) for the test executables. With GCC
# each set is compiled once, by a target of its own, and every user reuses
# it; other compilers (clang in the fuzz build) precompile the set per
# target, because they refuse a header compiled with other definitions.
#
# A source still includes what it uses: a build without precompiled headers
# (-DKESTREL_PCH=OFF) must compile too.
option(KESTREL_PCH "Precompile the Qt headers (see cmake/KeypadPch.cmake)" ON)

set(KESTREL_PCH_core
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile>
    <QFileInfo> <QHash> <QList> <QLoggingCategory> <QMap> <QMetaType>
    <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVariant>
    <QVector> <QColor> <QImage> <QPainter>
    <algorithm> <functional> <memory>)
set(KESTREL_PCH_widgets ${KESTREL_PCH_core}
    <QAbstractButton> <QApplication> <QButtonGroup> <QDialog> <QLabel>
    <QMouseEvent> <QPushButton> <QStackedWidget> <QWidget>)
set(KESTREL_PCH_tests ${KESTREL_PCH_widgets} <QtTest> <QSignalSpy>)
# The Qt modules each set is compiled against; every user of a set links them.
set(KESTREL_PCH_core_LIBS Qt5::Core Qt5::Gui)
set(KESTREL_PCH_widgets_LIBS Qt5::Core Qt5::Gui Qt5::Widgets)
set(KESTREL_PCH_tests_LIBS Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Test)

set(KESTREL_PCH_SHARED OFF)
if(KESTREL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(KESTREL_PCH_SHARED ON)
    file(WRITE ${CMAKE_BINARY_DIR}/pch/empty.cpp "")
    foreach(set core widgets tests)
        add_library(kestrel_pch_${set} STATIC ${CMAKE_BINARY_DIR}/pch/empty.cpp)
        set_target_properties(kestrel_pch_${set} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(kestrel_pch_${set} PRIVATE ${KESTREL_PCH_${set}_LIBS})
        target_precompile_headers(kestrel_pch_${set} PRIVATE ${KESTREL_PCH_${set}})
    endforeach()
endif()

# keypad_use_pch(<target> <core|widgets|tests>)
function(keypad_use_pch target set)
    set_target_properties(${target} PROPERTIES KESTREL_PCH_SET ${set})
    if(NOT KESTREL_PCH)
        return()
    endif()
    target_link_libraries(${target} PRIVATE ${KESTREL_PCH_${set}_LIBS})
    if(KESTREL_PCH_SHARED)
        target_precompile_headers(${target} REUSE_FROM kestrel_pch_${set})
    else()
        target_precompile_headers(${target} PRIVATE ${KESTREL_PCH_${set}})
    endif()
endfunction()

# keypad_pch_set(<variable> <link items>...): the set for a target that links
# these items: "widgets" when one of them is Qt5::Widgets or a target of that
# set, else "core".
function(keypad_pch_set variable)
    set(result core)
    foreach(item IN LISTS ARGN)
        if(item STREQUAL "Qt5::Widgets")
            set(result widgets)
        elseif(TARGET ${item})
            get_target_property(set ${item} KESTREL_PCH_SET)
            if(set STREQUAL "widgets")
                set(result widgets)
            endif()
        endif()
    endforeach()
    set(${variable} ${result} PARENT_SCOPE)
endfunction()
