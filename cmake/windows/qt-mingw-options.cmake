# What of Debian's qtbase source is built for Windows (cmake -C this file):
# shared, Release, Core, Gui, Widgets and Test with the Windows platform and
# style plugins. Everything the program does not load is left out, which
# roughly halves the build. Changing this file builds Qt again in a new cache
# directory (scripts/build-windows.sh).
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(BUILD_SHARED_LIBS ON CACHE BOOL "")
set(QT_BUILD_EXAMPLES OFF CACHE BOOL "")
set(QT_BUILD_TESTS OFF CACHE BOOL "")
set(QT_BUILD_BENCHMARKS OFF CACHE BOOL "")

foreach(feature sql network dbus xml printsupport concurrent opengl vulkan icu zstd jpeg gif
                openssl pkg_config)
  set(FEATURE_${feature} OFF CACHE BOOL "")
endforeach()

# Debian's source lacks src/3rdparty/wintab, which tablet input compiles
# against, and the Direct2D paint engine is not needed: the program paints
# through GDI and the raster engine.
set(FEATURE_tabletevent OFF CACHE BOOL "")
set(FEATURE_direct2d OFF CACHE BOOL "")

# Screen readers and UI Automation clients read the window through this.
set(FEATURE_accessibility ON CACHE BOOL "")

# Qt's own copies of its third-party libraries: the host's are Linux builds.
foreach(library zlib png freetype harfbuzz pcre2 doubleconversion libb2)
  set(FEATURE_system_${library} OFF CACHE BOOL "")
endforeach()
