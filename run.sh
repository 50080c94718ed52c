#!/usr/bin/env bash
# Installs what is missing, builds Quarnet and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target quarnet
exec build/bin/quarnet "$@"
