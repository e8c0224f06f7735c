#!/usr/bin/env bash
# The emulator view of the demo system DEMO1 on the embedded defaults: the suite's own emulator
# (core setting 17=1) in the "Emulator" folder of the demo suite, with the session-program
# stand-in lumsess, and the administration stand-in without a store named (type 1, no default
# profile file, the "Profiles" folder of its state folder: beside it on Windows, the XDG one on
# Linux). The view is opened twice: the first
# time a profile is written for DEMO1 and recorded, the second time the recorded one is reused.
# Run by main_job.sh, in its suite folder and environment; the arguments are the platform and its
# build folder.
set -euo pipefail
platform=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/commands.sh"
suite="$build/demo/suite"
mkdir -p "$suite/Emulator"
if [ "$platform" = windows ]; then
  cp "$build/bin/lumsess.exe" "$suite/Emulator/"
else
  cp "$build/bin/lumsess" "$suite/Emulator/"
fi
# A fresh start: no profile recorded or written yet.
state=$(user_folder state)
rm -rf "$state/Profiles" "$state/tmqad1.ini"
unset TMQAD1_INI
trace="$build/demo/trace.log"
launches="$build/demo/launch.log"

lines() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }
wait_for_lines() {
  local file=$1 count=$2
  for _ in $(seq 100); do
    [ "$(lines "$file")" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "(no launch record arrived in $file)" >&2
}

# Shows one opening of the view: the trace lines and the session program's record it added.
open_view() {
  local traced launched
  traced=$(lines "$trace")
  launched=$(lines "$launches")
  run open EM DEMO1
  wait_for_lines "$launches" $((launched + 1))
  echo "-- Trace lines (items separated by TAB)"
  tail -n +$((traced + 1)) "$trace"
  echo "-- What lumsess received (program, working directory, command line, HostName, HostPortNumber, show command, arguments)"
  tail -n +$((launched + 1)) "$launches"
}

echo "== The emulator as the module finds it"
run emulator-info
echo
echo "== Opening the emulator view of DEMO1 (no profile recorded yet)"
open_view
echo "-- The profile written for DEMO1: $(native_path "$state/Profiles/DEMO1.ws")"
tr -d '\r' < "$state/Profiles/DEMO1.ws"
echo "-- Recorded by the administration library ($(native_path "$state/tmqad1.ini"))"
tr -d '\r' < "$state/tmqad1.ini"
echo
echo "== Opening it again: the recorded profile is reused, nothing is written"
open_view
echo "-- Profiles now in $(native_path "$state/Profiles"):"
ls "$state/Profiles"
