#!/usr/bin/env bash
# The Linux build on a machine without the Windows tools, run by the linux build's ctest:
#   linux_only_build_test.sh preset|bare CMAKE SOURCE WORK
# preset: PATH is a folder of links to every program on the real PATH but the mingw-w64 ones;
#   the preset configures into a folder of its own, builds the module, the stand-ins (the
#   message module among them, from its resource script), tmqview and the programs of the tests
#   that read the message module or compare with the product build; those comparisons are
#   skipped, with their message, and the message module reads as the product build's does.
# bare: in a clean Debian root (mmdebstrap, as root) with only CMake, make and the default C++
#   compiler, a plain cmake -B BUILD && cmake --build BUILD of the tracked files builds the
#   module, the stand-ins without their message module, and tmqview, which runs; the configure
#   says that there are no tests and no message module, and why.
set -euo pipefail
mode=$1 cmake=$2 source=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = bare ]; then
  # Skipped (77, ctest's SKIP_RETURN_CODE) where it cannot make a root.
  if [ "$(id -u)" -ne 0 ]; then echo "skipped: making a Debian root (mmdebstrap, chroot) needs root"; exit 77; fi
  root=$work/root
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$work"
  mkdir -p "$work"
  mmdebstrap --variant=apt --include=cmake,make,g++,libacl1-dev,libattr1-dev bookworm "$root" >"$work/mmdebstrap.log" 2>&1 ||
    fail "mmdebstrap: $(tail -n 5 "$work/mmdebstrap.log")"
  mkdir -p "$root/src"
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$source" --null -T - -cf - | tar -C "$root/src" -xf -
  mount -t proc proc "$root/proc"
  trap 'umount "$root/proc"' EXIT
  jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root sh -c "cmake -S /src -B /build" >"$work/configure.log" 2>&1 ||
    fail "the bare configure failed: $(tail -n 30 "$work/configure.log")"
  for says in "No tests: they need GoogleTest" "No stand-in message module TMQCOMSG.DLL: it needs llvm-rc"; do
    grep -q "$says" "$work/configure.log" || fail "the configure did not say \"$says\": $(cat "$work/configure.log")"
  done
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root sh -c "cmake --build /build --parallel $jobs" \
    >"$work/build.log" 2>&1 || fail "the bare build failed: $(tail -n 30 "$work/build.log")"
  for file in libtmquivw.so.1 libtmqcore.so libtmqad1.so tmqunnav lumsess tmqprobe tmqview; do
    [ -e "$root/build/bin/$file" ] || fail "the bare build made no $file: $(ls "$root/build/bin")"
  done
  output=$(chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root /build/bin/tmqview emulator-info 2>&1) ||
    fail "the bare build's tmqview: $output"
  grep -qx 'available: 1' <<<"$output" || fail "the bare build's tmqview: $output"
  # The root takes hundreds of megabytes; a failed run keeps it to look into.
  umount "$root/proc"
  trap - EXIT
  rm -rf --one-file-system "$root"
  echo "linux_only_build_test bare: passed"
  exit 0
fi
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
