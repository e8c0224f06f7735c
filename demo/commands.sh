# Sourced by the demo scripts: tmqview run in the demo suite folder, each command echoed so that
# it can be pasted into a shell that has the environment that `demo_environment` prints.

# The words as a shell reads them back: plain ones as they are, others in single quotes.
shell_words() {
  local word quoted=()
  for word in "$@"; do
    if [[ "$word" =~ ^[A-Za-z0-9_./:=@%+-]+$ ]]; then quoted+=("$word"); else quoted+=("${word@Q}"); fi
  done
  echo "${quoted[*]}"
}

# The line that gives a shell the demo's folder and Wine environment.
demo_environment() {
  echo "-- To repeat a command: $(shell_words cd "$suite") && export $(shell_words WINEARCH="$WINEARCH" \
    WINEPREFIX="$WINEPREFIX" WINEDEBUG="$WINEDEBUG" TMQ_LAUNCH_LOG="${TMQ_LAUNCH_LOG:-}" \
    TMQ_CALL_LOG="${TMQ_CALL_LOG:-}")"
}

run() {
  echo "\$ $(shell_words wine tmqview.exe "$@")"
  (cd "$suite" && wine tmqview.exe "$@") | tr -d '\r'
}
