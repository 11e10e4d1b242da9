#!/usr/bin/env bash
# Builds the Debian package from a build directory, checks what it holds and
# what it depends on, runs lintian over it, and (as root, for the host's
# architecture) installs it with apt and removes it again.
#   [SPORENI_DEB_ARCHITECTURE=arm64] debian-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" || { cat "$out/cpack.log"; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
# A cross build names its architecture; the package is installed only where
# it can run.
architecture=${SPORENI_DEB_ARCHITECTURE:-$(dpkg --print-architecture)}
deb=$out/sporeni_${version}_${architecture}.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$out")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/sporeni ./usr/share/sporeni/uvod.txt ./usr/share/sporeni/M5.txt \
            ./usr/share/applications/sporeni.desktop ./usr/share/metainfo/org.example.sporeni.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/sporeni.png ./usr/share/icons/hicolor/scalable/apps/sporeni.svg \
            ./usr/share/doc/sporeni/copyright ./usr/share/doc/sporeni/changelog.gz \
            ./usr/share/man/man1/sporeni.1.gz; do
  grep -qxF "$file" <<<"$contents" || fail "$file missing from the package"
done
if grep -v -e '^\./usr/' -e '^\./$' <<<"$contents"; then fail "files outside /usr"; fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dependency in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$dependency" || fail "no dependency on $dependency"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
tr ',' '\n' <<<"$recommends" | sed 's/^ *//; s/ .*//' | grep -qxF qt6-wayland \
  || fail "the Wayland platform plugin is not recommended"

dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out/root/usr/share/applications/sporeni.desktop"
grep -qx 'Path=/usr/share/sporeni' "$out/root/usr/share/applications/sporeni.desktop" \
  || fail "the packaged entry does not start in /usr/share/sporeni"
appstreamcli validate --no-net --pedantic "$out/root/usr/share/metainfo/org.example.sporeni.metainfo.xml"
cmp "$out/root/usr/share/sporeni/M5.txt" "$build/M5.txt" || fail "the packaged listing is not the built one"

echo "== lintian"
lintian --fail-on error --allow-root "$deb"

if [ "$architecture" != "$(dpkg --print-architecture)" ]; then
  echo "a package for $architecture: apt install and removal skipped"
  exit 0
fi
if [ "$(id -u)" -ne 0 ] || dpkg-query -W -f='${Status}' sporeni 2>/dev/null | grep -q "install ok installed"; then
  echo "not root, or sporeni installed already: apt install and removal skipped"
  exit 0
fi
apt=(apt-get -y -q -o DPkg::Lock::Timeout=600)
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb"
trap 'DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge sporeni >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
[ -x /usr/bin/sporeni ] || fail "/usr/bin/sporeni not installed"
ldd /usr/bin/sporeni | grep -q 'not found' && fail "unresolved libraries: $(ldd /usr/bin/sporeni)"
DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge sporeni
for file in /usr/bin/sporeni /usr/share/sporeni /usr/share/applications/sporeni.desktop /usr/share/doc/sporeni; do
  [ ! -e "$file" ] || fail "$file left behind after removal"
done
echo "installed with apt and removed cleanly"
