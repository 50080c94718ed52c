#!/usr/bin/env bash
# Runs the toolkit's contract tests (test_toolkit.exe) under Wine on a virtual X display of
# their own, in their own prefix. Skipped (77) where wine or Xvfb is missing.
#   UnderWine.sh TEST.exe PREFIX
set -uo pipefail
program=$1
prefix=$2
source "$(dirname "$0")/../../winui/WineWindows.sh"
wine_windows_need wine wineserver Xvfb xdotool
wine_windows_start "$prefix" toolkit-under-wine-failed.png 191 240
export WINEPREFIX=$prefix WINEDEBUG=-all
wine "$program"
