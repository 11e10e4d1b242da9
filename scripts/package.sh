#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and packs it as
# build-release/sporeni_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-release.sh
cd build-release
cpack
ls -l sporeni_*_amd64.deb
