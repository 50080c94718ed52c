#!/usr/bin/env bash
# The bash completion of quarnet-cli, driven as bash drives it: a table of command lines and
# the words offered. Block names come from an image made here, one of them hostile.
#   CompletionTest.sh QUARNET_CLI COMPLETION_FILE MAKE_TEST_IMAGE
set -uo pipefail
program=$1
make_image=$3
source /usr/share/bash-completion/bash_completion
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir out
"$make_image" boot:256 maincode:512 'two words:128' '$(touch pwned):128' rootfs:256 > fw.bin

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
check() { # check LINE WANT
    local got
    got=$(offered "$program $1")
    if [ "$got" = "$2" ]; then echo "ok: '$1'"; else echo "FAIL: '$1': got '$got', expected '$2'"; failures=$((failures + 1)); fi
}
while IFS=$'\t' read -r line want; do
    check "$line" "$want"
done <<'CASES'
i	info|
info --hea	--headers|
info --na	--names|
w	|
d	diff|
extract -C 	out|
extract fw.bin 	boot|maincode|two\ words|\$\(touch\ pwned\)|rootfs|
extract fw.bin m	maincode|
extract -C out fw.bin r	rootfs|
extract fw.bin t	two\ words|
extract fw.bin --payload --ext 	bin|auto|
extract fw.bin --ext a	auto|
extract fw.bin --ext auto m	maincode|
extract fw.bin --st	--stdout|
info --hu	--human|
diff fw.bin fw.bin --hu	--human|
extract fw.bin boot --hu	--human|
unpack -C 	out|
pack 	out|
replace fw.bin 	boot|maincode|two\ words|\$\(touch\ pwned\)|rootfs|
replace fw.bin m	maincode|
replace fw.bin maincode f	fw.bin|
replace fw.bin --number 2 f	fw.bin|
replace fw.bin --ke	--keep-layout|
verify --f	--fix|
replace fw.bin maincode -o f	fw.bin|
pack out -o f	fw.bin|
verify fw.bin --fix -o f	fw.bin|
CASES
# Images of 10 and 100 blocks, whose block numbers take two and three digits.
for count in 10 100; do
    blocks=() want=""
    for ((i = 0; i < count; i++)); do
        blocks+=("b$i:64")
        want+="b$i|"
    done
    "$make_image" "${blocks[@]}" > "$count.bin"
    check "extract $count.bin " "$want"
    check "extract $count.bin b" "$want"
    check "extract $count.bin b7" "$(printf '%s|' b7 $([ "$count" -eq 100 ] && seq -f 'b7%g' 0 9))"
    # --number offers the chain numbers, 1 to the count info gives.
    blocks=$("$program" info "$count.bin" | sed -n 's/^Blocks  *//p')
    check "extract $count.bin --number 9" "$(printf '%s|' $(seq 1 "$blocks" | grep '^9'))"
    check "replace $count.bin --number 9" "$(printf '%s|' $(seq 1 "$blocks" | grep '^9'))"
done
[ -e pwned ] && { echo "FAIL: a block name ran as a command"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
