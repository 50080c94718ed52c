#!/usr/bin/env bash
# Installs what is missing, builds both programs (and all that the install and the package
# take: modules, manual pages) and starts the window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" \
  -DCMAKE_C_COMPILER_LAUNCHER="$(command -v ccache || true)"
cmake --build build --target installed_files
exec build/bin/quarnet "$@"
