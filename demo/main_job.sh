#!/usr/bin/env bash
# The main job on one platform: a demo suite folder with the module and the stand-ins, tracing to
# a file, and a person's calls through tmqview for the demo system DEMO1. Arguments: the platform
# (windows, run inside ./x demo's Wine environment, or linux, run natively) and its build folder.
set -euo pipefail
platform=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/commands.sh"
suite="$build/demo/suite"
rm -rf "$build/demo"
mkdir -p "$suite"
if [ "$platform" = windows ]; then
  cp "$build"/bin/{tmquivw.dll,tmqcore.dll,tmqad1.dll,TMQCOMSG.DLL,tmqunnav.exe,tmqprobe.exe,tmqview.exe} "$suite/"
else
  cp -P "$build"/bin/{libtmquivw.so*,libtmqcore.so,libtmqad1.so,TMQCOMSG.DLL,tmqunnav,tmqprobe,tmqview} "$suite/"
  # The emulator's keys come from a registry file of the demo's own, which holds none, as the
  # demo's Wine prefix holds none; the desktop and the stand-ins' configuration from a
  # configuration folder of its own, their state in a state folder of its own.
  export TMQ_REGISTRY_FILE="$build/demo/registry.reg"
  printf 'REGEDIT4\r\n\r\n' > "$TMQ_REGISTRY_FILE"
  export XDG_CONFIG_HOME="$build/demo/config" XDG_STATE_HOME="$build/demo/state"
  mkdir -p "$XDG_CONFIG_HOME/tmquivw"
fi

trace="$build/demo/trace.log"
launches="$build/demo/launch.log"
export TMQ_LAUNCH_LOG=$(native_path "$launches")
export TMQ_CALL_LOG=$(native_path "$build/demo/calls.log")

# The core stand-in's configuration: the built-in defaults written out, plus a trace file.
cat > "$(user_folder config)/tmqcore.ini" <<INI
[Settings]
17=1
7=0
[Directories]
Install=$(native_path "$suite")
MessageModule=$(native_path "$suite")
[Availability]
4001=1
[Trace]
File=$(native_path "$trace")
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


echo "== Demo suite folder: $(native_path "$suite")"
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
bash "$(dirname "${BASH_SOURCE[0]}")/shortcut_demo.sh" "$platform" "$build"

echo
bash "$(dirname "${BASH_SOURCE[0]}")/emulator_demo.sh" "$platform" "$build"
