#!/usr/bin/env bash
# The main job: a demo suite folder with the module and the stand-ins, tracing to a file, and a
# person's calls through tmqview for the demo system DEMO1. Run by ./x demo inside its Wine
# environment; the argument is the build folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/commands.sh"
build=$1
suite="$build/demo/suite"
rm -rf "$build/demo"
mkdir -p "$suite"
cp "$build"/bin/{tmquivw.dll,tmqcore.dll,tmqad1.dll,TMQCOMSG.DLL,tmqunnav.exe,tmqprobe.exe,tmqview.exe} "$suite/"

win() { winepath -w "$1" 2>/dev/null; }
trace="$build/demo/trace.log"
launches="$build/demo/launch.log"
export TMQ_LAUNCH_LOG=$(win "$launches")
export TMQ_CALL_LOG=$(win "$build/demo/calls.log")

# The core stand-in's configuration: the built-in defaults written out, plus a trace file.
cat > "$suite/tmqcore.ini" <<INI
[Settings]
17=1
7=0
[Directories]
Install=$(win "$suite")
MessageModule=$(win "$suite")
[Availability]
4001=1
[Trace]
File=$(win "$trace")
[MessageBox]
Show=1
INI

wait_for_lines() {
  local file=$1 count=$2
  for _ in $(seq 100); do
    [ -f "$file" ] && [ "$(wc -l < "$file")" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "(no launch record arrived in $file)" >&2
}


echo "== Demo suite folder: $(win "$suite")"
demo_environment
run nvg DEMO1
run other "tmqprobe.exe /system=%[Ss] /view=main" DEMO1
wait_for_lines "$launches" 2

echo
echo "== Trace lines (items separated by TAB)"
cat "$trace"
echo
echo "== What the started programs received (program, working directory, command line, arguments)"
cat "$launches"

echo
bash "$(dirname "${BASH_SOURCE[0]}")/shortcut_demo.sh" "$build"

echo
bash "$(dirname "${BASH_SOURCE[0]}")/emulator_demo.sh" "$build"

# One line for the whole run.
started=$(wc -l < "$launches")
shortcuts=$(find "$build/demo/desktop" -name '*.KVL' | wc -l)
profiles=$(find "$suite/Profiles" -name '*.ws' | wc -l)
echo
echo "== Demo done: $started programs started, $shortcuts shortcuts created, $profiles profile written and reused; all in $build/demo"
