#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and
# any named on the command line, asking apt only when one of them is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  xvfb xauth
  fonts-liberation fonts-dejavu-core fonts-wine
  clang libclang-rt-14-dev
  libbenchmark-dev
  clang-format-19
)
# A real window manager and the tools that drive it (controls found by name
# over the accessibility bus), the X11 library the window
# asks its frame through, and what builds and checks the Debian package.
packages+=(
  openbox xdotool x11-utils wmctrl xclip libxcb1-dev
  dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi
  dpkg-dev file lintian desktop-file-utils appstream
)
# The compositors of GNOME (mutter) and weston with their Xwayland, the session
# bus mutter wants, and Qt's Wayland plugin, which the package recommends.
packages+=(
  mutter weston xwayland dbus-daemon qt6-wayland
)
# A screen reader as a blind user runs it: Orca, speaking through
# speech-dispatcher and espeak-ng, over the accessibility bus of a session bus.
packages+=(
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus python3-pyatspi
  libglib2.0-bin dconf-gsettings-backend gsettings-desktop-schemas
)
# Whatever else the caller names (scripts/screenshot.sh does).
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
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
