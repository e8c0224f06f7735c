# What both package tests check, sourced by package_test.sh and package_linux_test.sh after they
# define fail.

# The development files that the packages of both platforms hold, each platform's import or
# shared library and its own documents aside.
shared_development_files="include/tmquivw/pi_string.h
include/tmquivw/pi_ui_kvl.h
include/tmquivw/tmquivw.h
include/tmquivw/version.h
lib/cmake/tmquivw/tmquivwConfig.cmake
lib/cmake/tmquivw/tmquivwConfigVersion.cmake
lib/cmake/tmquivw/tmquivwTargets-release.cmake
lib/cmake/tmquivw/tmquivwTargets.cmake
lib/libtmq_common.a"

# One run of examples/caller:
#   check_example_run OUTPUT SHORTCUT DESKTOP LAUNCH_LOG NAVIGATOR
# OUTPUT is what the example printed, SHORTCUT the shortcut's path as the module names it,
# DESKTOP the desktop folder as this shell names it, LAUNCH_LOG the launch log's path here, and
# NAVIGATOR the navigator's program name as its launch record gives it.
check_example_run() {
  local output=$1 shortcut=$2 desktop=$3 launch_log=$4 navigator=$5 expected
  expected="save: 0
load: 0
loaded: environment=PROD system=SYSA view=2 command=tmqprobe.exe /system=%[Ss]
createSystemShortcut: 0 name=SYSA path=$shortcut
startNvg: 0"
  [ "$output" = "$expected" ] || fail "the example printed
$output
and not
$expected"
  grep -q '^SystemName=SYSA' "$desktop/SYSA.KVL" || fail "no shortcut for SYSA on the desktop"
  for _ in $(seq 100); do
    [ -s "$launch_log" ] && break
    sleep 0.1
  done
  grep -q "^$navigator	.*/s=SYSA" "$launch_log" 2>/dev/null ||
    fail "the navigator was not started for SYSA: $(cat "$launch_log" 2>/dev/null)"
}
