#!/usr/bin/env bash
# The linux preset on a machine without the mingw tools and without the product build, run by
# the linux build's ctest:
#   linux_only_build_test.sh CMAKE SOURCE WORK
# PATH is a folder of links to every program on the real PATH but the mingw-w64 ones; the
# preset configures into a folder of its own, builds the module, the stand-ins (the message
# module among them, from its resource script), tmqview and the programs of the tests that read
# the message module or compare with the product build; those comparisons are skipped, with
# their message, and the message module reads as the product build's does.
set -euo pipefail
cmake=$1 source=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
# grep -q on a pipe, reading all of it first: a producer cut off by an early grep would fail
# the pipeline under pipefail.
has() { local text; text=$(cat); grep -q "$@" <<<"$text"; }
ctest=$(dirname "$cmake")/ctest
rm -rf "$work"
mkdir -p "$work/path"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  for program in "$folder"/*; do
    name=$(basename "$program")
    [[ "$name" == *-w64-mingw32-* ]] && continue
    [ -x "$program" ] && [ ! -e "$work/path/$name" ] && ln -s "$program" "$work/path/$name"
  done
done
export PATH=$work/path
! command -v i686-w64-mingw32-g++ >/dev/null || fail "the mingw compiler is still on PATH"

cd "$source"
"$cmake" --preset linux -B "$work/build" -DTMQ_WINDOWS_BUILD_DIR="$work/no-product-build" >"$work/configure.log" 2>&1 ||
  fail "the linux preset does not configure: $(tail -n 30 "$work/configure.log")"
# find_program searches the system's folders whatever PATH says: the configure must find no
# mingw tool at all.
! grep -q 'w64-mingw32' "$work/build/CMakeCache.txt" ||
  fail "the linux configure found a mingw tool: $(grep 'w64-mingw32' "$work/build/CMakeCache.txt")"
"$cmake" --build "$work/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target tmquivw tmqcore tmqad1 tmqcomsg tmqunnav tmqprobe lumsess tmqview \
  ini_cases_runner message_strings_runner resources_posix_test >"$work/build.log" 2>&1 ||
  fail "the linux preset does not build: $(tail -n 30 "$work/build.log")"
file "$work/build/bin/TMQCOMSG.DLL" | has 'PE32 executable (DLL)' || fail "no message module: $(file "$work/build/bin/TMQCOMSG.DLL")"

cd "$work/build"
status=0
"$ctest" -R '^(ini_cases_compare|message_strings_compare|resources_posix_test\..*)$' --output-on-failure >"$work/ctest.log" 2>&1 ||
  status=$?
[ "$status" -eq 0 ] || fail "the tests failed: $(cat "$work/ctest.log")"
for test in ini_cases_compare message_strings_compare; do
  grep -qE "$test \.+\**Skipped" "$work/ctest.log" || fail "$test was not skipped: $(cat "$work/ctest.log")"
done
grep -q 'StringResources.EveryTruncationOfTheBuiltModule \.*\s*Passed' "$work/ctest.log" ||
  fail "the message module was not read: $(cat "$work/ctest.log")"
"$ctest" -R '^ini_cases_compare$' -V >"$work/skipped.log" 2>&1
grep -q "no results of the product build's test ini_cases_windows" "$work/skipped.log" ||
  fail "the skipped comparison does not say why: $(cat "$work/skipped.log")"
echo "linux_only_build_test: passed"
