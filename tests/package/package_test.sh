#!/usr/bin/env bash
# The module as its callers take it, run by ctest under Wine (inside ./x test):
#   package_test.sh install|archive|subproject BUILD SOURCE WORK
# install:    cmake --install into a folder of its own; the files there are exactly the package's
# archive:    the ZIP that ./x package makes, unpacked, holds the same files
# Both then build examples/caller against that folder alone, put the stand-ins beside it, run it
# and check what it printed, the shortcut on a desktop of its own and the navigator's start;
# install also builds a C caller of the plain exports.
# subproject: a project that takes this one in with FetchContent builds the example's source
# against tmquivw::tmquivw, and gets neither tests nor stand-ins.
set -euo pipefail
mode=$1 build=$2 source=$3 work=$4
toolchain=$source/cmake/mingw-i686.cmake
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# grep -q on a pipe, reading all of it first: a producer cut off by an early grep would fail
# the pipeline under pipefail.
has() { local text; text=$(cat); grep -q "$@" <<<"$text"; }
# shellcheck source=tests/package/package_checks.sh
source "$source/tests/package/package_checks.sh"
win() { winepath -w "$1" 2>/dev/null; }

expected_files=$(LC_ALL=C sort <<EOF
CHANGELOG.md
LICENSE
README.md
bin/tmquivw.dll
bin/tmqview.exe
$shared_development_files
lib/libtmquivw.a
standins/TMQCOMSG.DLL
standins/lumsess.exe
standins/tmqad1.dll
standins/tmqcore.dll
standins/tmqprobe.exe
standins/tmqunnav.exe
EOF
)

check_files() {
  local found
  found=$(cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$expected_files" ] || fail "files in $1 differ from the package's:
$(diff <(echo "$expected_files") <(echo "$found") || true)"
}

build_example() {
  local prefix=$1
  cmake -S "$source/examples/caller" -B "$work/caller" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" >"$work/caller-configure.log" ||
    fail "the example does not configure: $(cat "$work/caller-configure.log")"
  grep -qx "tmquivw_DIR:PATH=$prefix/lib/cmake/tmquivw" "$work/caller/CMakeCache.txt" ||
    fail "the example found another package: $(grep tmquivw_DIR "$work/caller/CMakeCache.txt")"
  cmake --build "$work/caller" >"$work/caller-build.log" 2>&1 ||
    fail "the example does not build: $(cat "$work/caller-build.log")"
}

# The desktop of the example's shortcut, for the time of its run. Wine's shell writes "Shell
# Folders" afresh from "User Shell Folders" whenever it looks a folder up (its desktop process
# does as each program starts), so both name the folder, and both are put back afterwards.
explorer='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
saved_values=()
registry_value() {
  wine reg query "$explorer\\$1" /v Desktop 2>/dev/null | tr -d '\r' | sed -n 's/^ *Desktop *\(REG_[A-Z_]*\) *\(.*\)$/\1|\2/p' || true
}
set_desktop() {
  saved_values=("Shell Folders|$(registry_value 'Shell Folders')" "User Shell Folders|$(registry_value 'User Shell Folders')")
  trap restore_desktop EXIT
  wine reg add "$explorer\\User Shell Folders" /v Desktop /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1
  wine reg add "$explorer\\Shell Folders" /v Desktop /t REG_SZ /d "$1" /f >/dev/null 2>&1
}
restore_desktop() {
  local saved key type data
  for saved in "${saved_values[@]}"; do
    IFS='|' read -r key type data <<<"$saved"
    if [ -n "$type" ]; then
      wine reg add "$explorer\\$key" /v Desktop /t "$type" /d "$data" /f >/dev/null 2>&1 || true
    else
      wine reg delete "$explorer\\$key" /v Desktop /f >/dev/null 2>&1 || true
    fi
  done
  saved_values=()
}

# find_package(tmquivw VERSION) against the installed package, in a project without compilers:
# the same major version is accepted, another major version and a 64-bit caller are not.
check_versions() {
  local prefix=$1 probe=$work/version-probe row wanted pointer expected found
  mkdir -p "$probe"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(version_probe LANGUAGES NONE)' \
    'find_package(tmquivw ${WANTED} QUIET)' 'message(STATUS "found=${tmquivw_FOUND}")' >"$probe/CMakeLists.txt"
  while read -r wanted pointer expected; do
    rm -rf "$probe/build"
    found=$(cmake -S "$probe" -B "$probe/build" -DCMAKE_PREFIX_PATH="$prefix" -DWANTED="$wanted" \
      -DCMAKE_SIZEOF_VOID_P="$pointer" | sed -n 's/^-- found=//p')
    [ "$found" = "$expected" ] || fail "find_package(tmquivw $wanted) with $pointer-byte pointers: found=$found, not $expected"
  done <<ROWS
1 4 1
1.0 4 1
$version 4 1
0.9 4 0
2 4 0
1 8 0
ROWS
}

# The example with the stand-ins beside it, on a desktop of its own; the launch log shows the
# navigator's start.
run_example() {
  local prefix=$1 run=$work/caller desktop=$work/desktop output
  cp "$prefix"/standins/* "$run/"
  mkdir -p "$desktop"
  set_desktop "$(win "$desktop")"
  export TMQ_LAUNCH_LOG
  TMQ_LAUNCH_LOG=$(win "$work/launch.log")
  output=$(cd "$run" && wine caller.exe "$(win "$work")\\record.KVL" SYSA </dev/null | tr -d '\r') ||
    fail "the example failed: $output"
  restore_desktop
  check_example_run "$output" "$(win "$desktop")\\SYSA.KVL" "$desktop" "$work/launch.log" tmqunnav.exe
}

# Without the administration library beside the module, the loader refuses the program before
# its first line: nothing printed, a failure status.
run_without_library() {
  local run=$work/missing output status=0
  mkdir -p "$run"
  cp "$work/caller/caller.exe" "$work/caller/tmquivw.dll" "$work/caller/tmqcore.dll" "$run/"
  output=$(cd "$run" && wine caller.exe "$(win "$work")\\missing.KVL" SYSA </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || fail "the example started without tmqad1.dll"
  [ -z "$output" ] || fail "the example printed without tmqad1.dll: $output"
  [ ! -e "$work/missing.KVL" ] || fail "the example ran without tmqad1.dll"
}

# The second archive holds each shipped DLL's and program's debug file in its folder; the
# binaries of the first carry no debug information and name their file by its .gnu_debuglink.
check_debug_archive() {
  local unpacked=$1 debug=$work/debug binary found
  cmake --build "$build" --target tmquivw_debug_archive >"$work/debug-archive.log" 2>&1 ||
    fail "no debug archive: $(cat "$work/debug-archive.log")"
  mkdir -p "$debug"
  (cd "$debug" && cmake -E tar xf "$build/tmquivw-$version-win32-debug.zip")
  found=$(cd "$debug/tmquivw-$version-win32" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$(grep -E '\.(dll|exe)$' <<<"$expected_files" | grep -v TMQCOMSG | sed 's/$/.debug/' | LC_ALL=C sort)" ] ||
    fail "the debug archive holds $found"
  for binary in bin/tmquivw.dll bin/tmqview.exe standins/tmqcore.dll; do
    ! i686-w64-mingw32-objdump -h "$unpacked/$binary" | has '\.debug_info' || fail "$binary carries debug information"
    i686-w64-mingw32-objdump -s -j .gnu_debuglink "$unpacked/$binary" | has "$(basename "$binary" | cut -c1-8)" ||
      fail "$binary has no debug link to its file"
    i686-w64-mingw32-objdump -h "$debug/tmquivw-$version-win32/$binary.debug" | has '\.debug_info' ||
      fail "$binary.debug holds no debug information"
  done
}

# The plain exports called from C99 with every warning an error, through the installed header
# and import library.
build_c_caller() {
  local prefix=$1
  i686-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Wpedantic -Wstrict-prototypes -Werror -I"$prefix/include" \
    -o "$work/plain_exports.exe" "$source/tests/package/consumer/plain_exports.c" -L"$prefix/lib" -ltmquivw -static \
    >"$work/plain_exports.log" 2>&1 || fail "the C caller does not build: $(cat "$work/plain_exports.log")"
  i686-w64-mingw32-objdump -p "$work/plain_exports.exe" | has 'DLL Name: tmquivw.dll' ||
    fail "the C caller does not import tmquivw.dll"
}

case "$mode" in
  install)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
    check_files "$work/prefix"
    check_versions "$work/prefix"
    build_example "$work/prefix"
    run_example "$work/prefix"
    run_without_library
    build_c_caller "$work/prefix"
    ;;
  archive)
    cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" || fail "cpack: $(cat "$work/cpack.log")"
    archive=$work/tmquivw-$version-win32.zip
    [ -f "$archive" ] || fail "no $archive: $(ls "$work")"
    (cd "$work" && cmake -E tar xf "$archive")
    [ "$(cd "$work" && find . -mindepth 1 -maxdepth 1 -type d ! -name _CPack_Packages)" = "./tmquivw-$version-win32" ] ||
      fail "the archive does not hold one folder tmquivw-$version-win32"
    check_files "$work/tmquivw-$version-win32"
    check_debug_archive "$work/tmquivw-$version-win32"
    build_example "$work/tmquivw-$version-win32"
    run_example "$work/tmquivw-$version-win32"
    ;;
  subproject)
    cmake -S "$source/tests/package/subproject" -B "$work/subproject" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DTMQUIVW_SOURCE_DIR="$source" >"$work/configure.log" ||
      fail "the subproject does not configure: $(cat "$work/configure.log")"
    cmake --build "$work/subproject" --parallel 8 >"$work/build.log" 2>&1 ||
      fail "the subproject does not build: $(tail -n 30 "$work/build.log")"
    [ -f "$work/subproject/bin/caller.exe" ] && [ -f "$work/subproject/bin/tmquivw.dll" ] ||
      fail "the caller and the module are not side by side in $work/subproject/bin"
    for target in tmqcore tmquivw_bench pi_string_test gtest; do
      if cmake --build "$work/subproject" --target help | has -x "\.\.\. $target"; then
        fail "the subproject has the target $target"
      fi
    done
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "package_test $mode: passed"
