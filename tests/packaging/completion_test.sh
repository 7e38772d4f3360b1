#!/usr/bin/env bash
# orvina-cli's bash completion, sourced and driven as bash drives it:
#   completion_test.sh ORVINA_CLI COMPLETION_FILE
# Every command that `orvina-cli --help` lists and every action that a command's --help lists must
# complete; a table of command lines checks options, option values and what an option's value skips.
set -u
cli=$1
completion=$2
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$completion" || { echo "cannot source $completion"; exit 1; }
complete -p orvina-cli >/dev/null || fail "no completion registered for orvina-cli"

# The candidates for a command line; its last word is the one being completed (may be empty).
candidates() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _orvina_cli 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}"
}

# The help read here on its own, not by the generator's reading of it.
verbs=$(LC_ALL=C.UTF-8 "$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$verbs" ] || fail "orvina-cli --help lists no commands"
offered=$(candidates orvina-cli "")
for verb in $verbs; do
  grep -qx -- "$verb" <<<"$offered" || fail "command '$verb' of --help does not complete"
  actions=$(LC_ALL=C.UTF-8 "$cli" "$verb" --help | sed -n '/^Actions:/,/^Each action/p' |
    awk -v verb="$verb" '$1 == verb { print $2 }')
  offered_actions=$(candidates orvina-cli "$verb" "")
  for action in $actions; do
    grep -qx -- "$action" <<<"$offered_actions" || fail "action '$verb $action' of --help does not complete"
  done
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/sub"
touch "$tmp/f.txt"

# line (words separated by blanks; a trailing blank completes an empty word) | must offer | must not
cases=(
  "orvina-cli fi|file|info init"
  "orvina-cli --data-folder /srv/orvina fi|file|"
  "orvina-cli --user file |init file|list"
  "orvina-cli --user admin file |list lock delete|file init"
  "orvina-cli file |list show add lock unlock copy move delete|init"
  "orvina-cli file list --|--org --agenda --json --yes|--to-org --url"
  "orvina-cli --json file copy 3 --t|--to-org|"
  "orvina-cli file lock 3 --y|--yes|"
  "orvina-cli update-check --|--url --ca-file --help|--org"
  "orvina-cli document --format |reldp eldp09|"
  "orvina-cli --data-folder $tmp/|$tmp/sub|$tmp/f.txt"
  "orvina-cli update-check --ca-file $tmp/f|$tmp/f.txt|"
  "orvina-cli update-check --url |||"
)
for case_ in "${cases[@]}"; do
  IFS='|' read -r line wanted unwanted _ <<<"$case_"
  read -ra words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  got=$(candidates "${words[@]}")
  for word in $wanted; do
    grep -qx -- "$word" <<<"$got" || fail "'$line' does not offer '$word' (offers: $(tr '\n' ' ' <<<"$got"))"
  done
  for word in $unwanted; do
    grep -qx -- "$word" <<<"$got" && fail "'$line' offers '$word'"
  done
done
# An option's value that the program cannot guess gets no candidates at all.
[ -z "$(candidates orvina-cli update-check --url "")" ] || fail "'update-check --url' offers candidates"

[ "$failures" -eq 0 ] && echo "completion: all cases pass"
exit "$failures"
