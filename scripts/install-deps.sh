#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need,
# with --tests also those that the test command needs, and any named on the
# command line; asks apt only when one of them is missing.
#   install-deps.sh [--tests] [PACKAGE...]
set -euo pipefail

tests=false
if [ "${1:-}" = --tests ]; then
  tests=true
  shift
fi

# The build with Qt's development files, the design face that the program
# builds in (Tahoma's metrics, from fonts-wine), the X11 library the window
# asks its frame through and the credit line's monospaced face. On a Wayland
# desktop the program runs through its Xwayland.
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev
  fonts-wine fonts-liberation
)
if $tests; then
  # A private X server, the fontconfig default face the window tests meet,
  # the fuzz targets' and the layout check's clang, Google Benchmark,
  # Python, whose csv module reads the saved table of balances, and XKB's
  # part of libxcb, through which a test hears the window's bell.
  packages+=(
    xvfb fonts-dejavu-core libxcb-xkb-dev
    clang libclang-rt-14-dev
    libbenchmark-dev
    clang-format-19
    python3
  )
  # A real window manager and the tools that drive it (controls found by name
  # over the accessibility bus; the benches press through XTest and watch
  # the screen from Python), and what builds and checks the Debian package.
  packages+=(
    openbox xdotool x11-utils wmctrl xclip python3-xlib
    dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi
    dpkg-dev file lintian desktop-file-utils appstream
  )
  # The Czech locale's sources, from which the second build of the
  # reproducibility check makes a locale of its own.
  packages+=(locales)
  # The compositors of GNOME (mutter), weston and KDE Plasma (kwin, on X11
  # and on Wayland, with its own Breeze frame) with their Xwayland, the
  # session bus mutter and kwin want, and Qt's Wayland plugin, which the
  # package recommends.
  packages+=(
    mutter weston xwayland dbus-daemon qt6-wayland kwin-x11 kwin-wayland kwin-style-breeze
  )
  # A screen reader as a blind user runs it: Orca, speaking through
  # speech-dispatcher and espeak-ng, over the accessibility bus of a session
  # bus.
  packages+=(
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus python3-pyatspi
    libglib2.0-bin dconf-gsettings-backend gsettings-desktop-schemas
  )
  # LibreOffice Calc, which opens the saved table of balances headless and
  # converts it. Its window-less build needs no Java for that; it replaces
  # the full Calc, so a desktop that has that keeps it, which serves as well.
  if ! dpkg-query -W -f='${Status}' libreoffice-calc 2>/dev/null | grep -q "install ok installed"; then
    packages+=(libreoffice-calc-nogui)
  fi
fi
# Whatever else the caller names (scripts/screenshot.sh, the arm64 build).
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=900 "${missing[@]}"
