#!/usr/bin/env bash
# Installs what is missing, builds both programs (and all that the install and the package
# take: modules, manual pages) and starts the window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target installed_files
exec build/bin/quarnet "$@"
