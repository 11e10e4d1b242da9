#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and packs it as
# build-release/sporeni_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSPORENI_BUILD_TESTS=OFF
cmake --build build-release --parallel "$(nproc)"
cd build-release
cpack
ls -l sporeni_*_amd64.deb
