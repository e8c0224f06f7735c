# Sourced by the demo scripts: tmqview run in the demo suite folder of one platform, each command
# echoed so that it can be pasted into a shell that has the environment that `demo_environment`
# prints. Needs `platform` (windows or linux) and `suite` set.

# The words as a shell reads them back: plain ones as they are, others in single quotes.
shell_words() {
  local word quoted=()
  for word in "$@"; do
    if [[ "$word" =~ ^[A-Za-z0-9_./:=@%+-]+$ ]]; then quoted+=("$word"); else quoted+=("${word@Q}"); fi
  done
  echo "${quoted[*]}"
}

# A path as the platform's programs write it: a Windows path under Wine, the path itself on Linux.
native_path() {
  if [ "$platform" = windows ]; then winepath -w "$1" 2>/dev/null; else printf '%s\n' "$1"; fi
}

# Where the stand-ins keep a user's things (config: the core library's tmqcore.ini; state: the
# administration library's tmqad1.ini and Profiles): the suite folder, beside the DLLs, on
# Windows; on Linux the "tmquivw" folders of the demo's own XDG folders (main_job.sh).
user_folder() {
  if [ "$platform" = windows ]; then
    echo "$suite"
  elif [ "$1" = config ]; then
    echo "${XDG_CONFIG_HOME:?}/tmquivw"
  else
    echo "${XDG_STATE_HOME:?}/tmquivw"
  fi
}

# The line that gives a shell the demo's folder and environment.
demo_environment() {
  if [ "$platform" = windows ]; then
    echo "-- To repeat a command: $(shell_words cd "$suite") && export $(shell_words WINEARCH="$WINEARCH" \
      WINEPREFIX="$WINEPREFIX" WINEDEBUG="$WINEDEBUG" TMQ_LAUNCH_LOG="${TMQ_LAUNCH_LOG:-}" \
      TMQ_CALL_LOG="${TMQ_CALL_LOG:-}")"
  else
    echo "-- To repeat a command: $(shell_words cd "$suite") && export $(shell_words \
      TMQ_REGISTRY_FILE="${TMQ_REGISTRY_FILE:-}" XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-}" \
      XDG_STATE_HOME="${XDG_STATE_HOME:-}" \
      TMQ_LAUNCH_LOG="${TMQ_LAUNCH_LOG:-}" TMQ_CALL_LOG="${TMQ_CALL_LOG:-}")"
  fi
}

run() {
  local tmqview=(./tmqview)
  [ "$platform" = windows ] && tmqview=(wine tmqview.exe)
  echo "\$ $(shell_words "${tmqview[@]}" "$@")"
  (cd "$suite" && "${tmqview[@]}" "$@") | tr -d '\r'
}
