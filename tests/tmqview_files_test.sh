#!/usr/bin/env bash
# tmqview's man page and bash completion against its own help, run by the linux build's ctest:
#   tmqview_files_test.sh TMQVIEW COMPLETION MAN_PAGE
# The man page has every command of the overview in its COMMANDS section, and the EXIT STATUS
# and ENVIRONMENT sections; the completion offers every command, each shortcut subcommand, and
# every option that a command's usage lines name.
set -euo pipefail
tmqview=$1 completion=$2 man_page=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
has() { local text; text=$(cat); grep -q "$@" <<<"$text"; }

commands=$("$tmqview" --help | sed -n '/^Commands/,/^$/s/^  \([^ ]*\) .*/\1/p')
[ "$(wc -w <<<"$commands")" -ge 8 ] || fail "the overview lists only: $commands"
page=$(zcat "$man_page")
for section in 'COMMANDS' '"EXIT STATUS"' 'ENVIRONMENT' 'OPTIONS'; do
  has -x "\.SH $section" <<<"$page" || fail "the man page has no $section section"
done
for variable in TMQCORE_INI TMQ_LAUNCH_LOG XDG_CONFIG_HOME XDG_DATA_HOME; do
  sed -n '/^\.SH ENVIRONMENT/,/^\.SH/p' <<<"$page" | has "$variable" || fail "ENVIRONMENT does not name $variable"
done
for command in $commands; do
  has -x "\.SS $command" <<<"$page" || fail "the man page's COMMANDS has no $command"
done

# shellcheck source=tmqview/desktop/tmqview.bash-completion
source "$completion"
# The completion of the words given, the last being the one completed.
complete_words() {
  COMP_WORDS=(tmqview "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _tmqview
  printf '%s\n' "${COMPREPLY[@]}"
}
offered=$(complete_words "")
for command in $commands; do
  has -x "$command" <<<"$offered" || fail "tmqview <TAB> does not offer $command: $offered"
done
for subcommand in new show set; do
  complete_words shortcut "" | has -x "$subcommand" || fail "tmqview shortcut <TAB> does not offer $subcommand"
done
# Each usage line "tmqview COMMAND [SUBCOMMAND] ... [--option X]" against what -- completes there.
for command in $commands; do
  while read -r usage; do
    read -ra words <<<"${usage#tmqview }"
    words_before=("${words[0]}")
    [ "${words[0]}" = shortcut ] && words_before+=("${words[1]}")
    offered=$(complete_words "${words_before[@]}" --)
    for option in $(grep -o -- '--[a-z]*' <<<"$usage"); do
      has -x -- "$option" <<<"$offered" || fail "tmqview ${words_before[*]} --<TAB> does not offer $option: $offered"
    done
  done < <("$tmqview" "$command" --help | grep '^tmqview ')
done
