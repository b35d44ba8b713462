# Cross build for the keypad's board (32-bit ARM, Debian armel) with Debian's
# cross compiler. CMAKE_SYSROOT names a Debian armel root that holds the
# target's libraries and headers (scripts/test-board makes one).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files and prefixes their paths.
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")

# Qt's code generators (moc, rcc, uic) of the build machine: the target's
# would only run under emulation.
set(KESTREL_HOST_QT_BIN /usr/lib/qt5/bin CACHE PATH "")

# The cross compiler does not find lld; gold links about as fast.
set(KESTREL_LINKER gold CACHE STRING "")
