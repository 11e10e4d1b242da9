#!/usr/bin/env bash
# The arm64 leg of the test command: the sysroot of Debian's arm64 packages
# (scripts/arm64-sysroot.sh), the arm64 workflow preset (cross build with the
# host's Qt tools, the tests under qemu less those labelled desktop, package
# or timing) and build-arm64/sporeni_<version>_arm64.deb.
# Leaves build-arm64/run-under-qemu, which starts the arm64 program under
# qemu from the current working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build-arm64

# The commit's time stands for the build's wherever a tool records one, so
# that the package has the same bytes wherever it is built.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$epoch
fi
scripts/install-deps.sh --tests g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user-static
scripts/arm64-sysroot.sh
cmake --workflow --preset arm64
file "$out/sporeni" | grep -q 'ARM aarch64' || { echo "FAIL: build-arm64/sporeni is not an arm64 program" >&2; exit 1; }

cat >"$out/run-under-qemu" <<RUN
#!/bin/sh
# Starts the arm64 program under qemu in the current working directory, with
# the loader, libraries and Qt plugins of the arm64 sysroot beside it.
here=\$(cd "\$(dirname "\$0")" && pwd)
exec qemu-aarch64-static -L "\$here/sysroot" \\
  -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu \\
  -E QT_PLUGIN_PATH="\$here/sysroot/usr/lib/aarch64-linux-gnu/qt6/plugins" "\$here/sporeni" "\$@"
RUN
chmod +x "$out/run-under-qemu"

echo "== arm64 Debian package"
# dpkg-shlibdeps asks the sysroot's own package database, and the cross
# tools, about the sysroot's libraries.
DPKG_ADMINDIR=$out/dpkg DEB_HOST_ARCH=arm64 SPORENI_DEB_ARCHITECTURE=arm64 \
  tests/desktop/debian-package.sh "$out"
(cd "$out" && DPKG_ADMINDIR=$out/dpkg DEB_HOST_ARCH=arm64 cpack >/dev/null && ls -l sporeni_*_arm64.deb)
