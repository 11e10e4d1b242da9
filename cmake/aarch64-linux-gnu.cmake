# Cross-building for arm64 with Debian's aarch64-linux-gnu toolchain against a
# sysroot unpacked from Debian's arm64 packages (scripts/build-arm64.sh makes
# one). Qt's code generators (moc, uic, rcc) are the host's.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DSPORENI_SYSROOT=<dir> ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# try_compile runs this file again in a project of its own; the sysroot must
# reach it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SPORENI_SYSROOT)
if(NOT SPORENI_SYSROOT)
  message(FATAL_ERROR "SPORENI_SYSROOT must name the arm64 sysroot")
endif()
set(CMAKE_SYSROOT ${SPORENI_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${SPORENI_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SPORENI_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${SPORENI_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${SPORENI_SYSROOT}/usr/share/pkgconfig")

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Tests and other built programs run under qemu with the sysroot's loader and
# libraries. Debian's loader finds the multiarch directories through its
# cache, which the sysroot lacks, so the guest is told them; and Qt, which
# does not find its own plugin directory through qemu's view of the sysroot,
# is told where that lies on the host.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${SPORENI_SYSROOT}
    -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu
    -E QT_PLUGIN_PATH=${SPORENI_SYSROOT}/usr/lib/aarch64-linux-gnu/qt6/plugins)

set(SPORENI_DEB_ARCHITECTURE arm64)
