#!/usr/bin/env bash
# Installs what is missing, builds Quarnet and runs every test.
#   ./test.sh              optimised build in build/ and its tests, and the Windows programs
#                          cross-built at the same time and tested under Wine
#                          (scripts/build-windows --test)
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
# Every core is used; QUARNET_JOBS=N takes N of them (a machine shared with others).
# The benchmarks are not built: no test runs them (bench/README.md says how to).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps

jobs="${QUARNET_JOBS:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"
dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNET_BUILD_BENCH=OFF)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  options=(-DCMAKE_BUILD_TYPE=Debug -DQUARNET_SANITIZE=ON -DQUARNET_BUILD_BENCH=OFF)
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

# ccache keeps the compiled objects between builds and between the trees of one machine.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
ccache="$(command -v ccache || true)"

# The Windows programs build while the Linux ones do: the two builds share no file, and
# neither alone keeps every core busy (fetching and building the Windows libraries, linking,
# the long compiles of the CLI). Each runs as many jobs as there are cores, so up to twice
# that many compilers run at once, a few hundred MB each (with half the jobs for Windows the
# Linux tests waited two minutes more for it on 5 cores). Its output goes to
# build-windows/build.log, shown when it fails.
windows_pid=""
if [ "$dir" = build ]; then
  mkdir -p build-windows
  QUARNET_LINUX_CLI="$PWD/build/bin/quarnet-cli" scripts/build-windows > build-windows/build.log 2>&1 &
  windows_pid=$!
fi
windows_built() {
  [ -n "$windows_pid" ] || return 0
  if ! wait "$windows_pid"; then
    cat build-windows/build.log >&2
    echo "test.sh: the Windows build failed (build-windows/build.log)" >&2
    return 1
  fi
  windows_pid=""
}
# When the Linux side fails, the Windows build is let finish rather than left running.
trap '[ -z "$windows_pid" ] || wait "$windows_pid" || true' EXIT

cmake -S . -B "$dir" -G Ninja -DQUARNET_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache" \
  -DCMAKE_C_COMPILER_LAUNCHER="$ccache" "${options[@]}"
cmake --build "$dir"
# No test runs while the other build still compiles: tests must not meet a load of our own.
windows_built
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "$jobs" || status=1
if [ "$dir" = build ]; then
  # The Windows tests compare quarnet-cli.exe with the program just built in build/; the
  # build is up to date, so only the tests run.
  scripts/build-windows --test || status=1
fi
exit $status
