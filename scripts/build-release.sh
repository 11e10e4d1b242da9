#!/usr/bin/env bash
# Installs what building and running need (and any further Debian packages
# named as arguments) and builds the program in Release into build-release/,
# without the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh "$@"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSPORENI_BUILD_TESTS=OFF -DSPORENI_BUILD_BENCHMARKS=OFF
cmake --build build-release --parallel "$(nproc)"
