#!/usr/bin/env bash
# check_manuals.sh BIN_DIR DATA_DIR: the manual pages render without warnings and name every command and
# option vantrel-cli has, and the bash completion offers the same commands and options; the pages of the
# window programs name every option their --help lists.
set -euo pipefail
bin=$1
data=$2
cli="$bin/vantrel-cli"
fail() { echo "FAIL: $*" >&2; exit 1; }

for page in "$data"/man/*.1; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot render $page"
    [[ -z $warnings ]] || fail "$page: $warnings"
done
for program in Vantrel Ferrolin QuorrelReg vantrel-cli; do
    [[ -f "$data/man/$program.1" ]] || fail "no manual page for $program"
done

for program in Vantrel Ferrolin QuorrelReg; do
    options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/$program" --help |
        sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p')
    [[ -n $options ]] || fail "$program --help lists no option"
    page=$(MANWIDTH=200 man -l "$data/man/$program.1" 2>/dev/null)
    for option in $options; do
        grep -q -e "$option" <<<"$page" || fail "the manual page of $program lacks its option $option"
    done
done

commands=$(LANG=C "$cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[[ -n $commands ]] || fail "vantrel-cli --help lists no command"
manual=$(MANWIDTH=200 man -l "$data/man/vantrel-cli.1" 2>/dev/null)

# shellcheck source=/dev/null
source "$data/completion/vantrel-cli"
complete_words() { # the completion's answers for a command line whose last word is being typed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _vantrel_cli
    printf '%s\n' "${COMPREPLY[@]}"
}

for command in $commands; do
    grep -q -E "^ +$command( |$)" <<<"$manual" || fail "the manual page does not describe '$command'"
    complete_words vantrel-cli "${command:0:3}" | grep -qx "$command" || fail "no completion of '$command'"
    offered=$(complete_words vantrel-cli "$command" -)
    for option in $(LANG=C "$cli" "$command" --help | head -n 1 | grep -o -E -- '(^|[ [])--?[a-z][a-z-]*' |
        tr -d ' ['); do
        grep -q -e "$option" <<<"$manual" || fail "the manual page lacks $command's option $option"
        grep -qx -e "$option" <<<"$offered" || fail "the completion does not offer $command's option $option"
    done
done
[[ $(complete_words vantrel-cli con) == convert ]] || fail "'vantrel-cli con<TAB>' does not give convert"
echo "manual pages and completion cover: $(echo $commands)"
