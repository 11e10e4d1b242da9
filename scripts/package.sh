#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and packs it as
# build-release/sporeni_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

# The commit's time stands for the build's wherever a tool records one, so
# that the package has the same bytes wherever it is built.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$epoch
fi
scripts/build-release.sh
cd build-release
cpack
ls -l sporeni_*_amd64.deb
