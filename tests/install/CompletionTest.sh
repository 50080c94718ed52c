#!/usr/bin/env bash
# The bash completion of quarnet-cli, driven as bash drives it: a table of command lines and
# the words offered. Block names come from an image made here, one of them hostile.
#   CompletionTest.sh QUARNET_CLI COMPLETION_FILE
set -uo pipefail
program=$1
source /usr/share/bash-completion/bash_completion
source "$2"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir out
"$here/make-image.sh" boot:256 maincode:512 'two words:128' '$(touch pwned):128' rootfs:256 > fw.bin

offered() { # offered LINE: the words offered for the line's last word, "|" after each
    local line=$1
    COMP_LINE=$line COMP_POINT=${#line}
    read -ra COMP_WORDS <<< "$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quarnet_cli
    printf '%s|' "${COMPREPLY[@]}"
}
failures=0
while IFS=$'\t' read -r line want; do
    got=$(offered "$program $line")
    if [ "$got" = "$want" ]; then echo "ok: '$line'"; else echo "FAIL: '$line': got '$got', expected '$want'"; failures=$((failures + 1)); fi
done <<'CASES'
i	info|
w	|
d	diff|
extract -C 	out|
extract fw.bin 	boot|maincode|two\ words|\$\(touch\ pwned\)|rootfs|
extract fw.bin m	maincode|
extract -C out fw.bin r	rootfs|
extract fw.bin t	two\ words|
CASES
[ -e pwned ] && { echo "FAIL: a block name ran as a command"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
