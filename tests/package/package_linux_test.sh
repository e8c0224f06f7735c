#!/usr/bin/env bash
# The module as its callers take it on Linux, run natively by the linux build's ctest:
#   package_linux_test.sh install|pkgconfig|fetchcontent|subdirectory BUILD SOURCE WORK
# install:      cmake --install into a folder of its own holds exactly the package's files; the
#               installed tmqview runs with no variable set (the module finds the stand-ins by its
#               run path); the example caller built there with find_package runs with the
#               stand-ins, and so do callers built with the sanitizers and with an operator new of
#               their own; the header refuses the other string ABI, and a caller's own missing
#               name fails its link
# pkgconfig:    the same, the example compiled by hand with pkg-config's flags alone
# fetchcontent: a project that takes this one in with FetchContent (no stand-ins) builds the
#               example and tmqview against tmquivw::tmquivw
# subdirectory: the same with add_subdirectory and the stand-ins, and runs the example
set -euo pipefail
mode=$1 build=$2 source=$3 work=$4
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
c_compiler=$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
major=${version%%.*}
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# grep -q on a pipe, reading all of it first: a producer cut off by an early grep would fail
# the pipeline under pipefail.
has() { local text; text=$(cat); grep -q "$@" <<<"$text"; }
# shellcheck source=tests/package/package_checks.sh
source "$source/tests/package/package_checks.sh"

standins=lib/tmquivw/standins
runtime_files="lib/libtmquivw.so.$major
lib/libtmquivw.so.$version
share/doc/libtmquivw$major/CHANGELOG.md
share/doc/libtmquivw$major/LICENSE
share/doc/libtmquivw$major/README.md"
development_files="$shared_development_files
lib/libtmquivw.so
lib/pkgconfig/tmquivw.pc
lib/tmquivw/link/libtmqad1.so
lib/tmquivw/link/libtmqcore.so"
tools_files="bin/tmqview
$standins/TMQCOMSG.DLL
$standins/libtmqad1.so
$standins/libtmqcore.so
$standins/lumsess
$standins/tmqprobe
$standins/tmqunnav
share/applications/tmqview.desktop
share/bash-completion/completions/tmqview
share/man/man1/tmqview.1.gz
share/mime/packages/tmqview.xml"
# Files and links under a folder, one a line, sorted.
files_in() { (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort); }
check_files() {
  local expected found
  expected=$(printf '%s\n' "$2" | LC_ALL=C sort)
  found=$(files_in "$1")
  [ "$found" = "$expected" ] || fail "files in $1 differ from the package's:
$(diff <(echo "$expected") <(echo "$found") || true)"
}

# configure_project NAME SOURCE PREFIX [CMAKE_ARGS...]: a caller's project against the package.
configure_project() {
  local name=$1 project=$2 prefix=$3
  shift 3
  cmake -S "$project" -B "$work/$name" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF "$@" \
    >"$work/$name-configure.log" || fail "$name does not configure: $(cat "$work/$name-configure.log")"
  grep -qx "tmquivw_DIR:PATH=$prefix/lib/cmake/tmquivw" "$work/$name/CMakeCache.txt" ||
    fail "$name found another package: $(grep tmquivw_DIR "$work/$name/CMakeCache.txt")"
}

build_example() {
  configure_project caller "$source/examples/caller" "$1"
  cmake --build "$work/caller" >"$work/caller-build.log" 2>&1 ||
    fail "the example does not build: $(cat "$work/caller-build.log")"
}

# The example with LIBRARY_PATH as its library path, on an XDG desktop of its own; the launch log
# shows the navigator's start from the stand-ins' folder.
run_example() {
  local program=$1 library_path=$2 desktop=$work/Desktop output
  mkdir -p "$desktop" "$work/config"
  echo "XDG_DESKTOP_DIR=\"$desktop\"" >"$work/config/user-dirs.dirs"
  output=$(env -u TMQCORE_INI -u TMQAD1_INI XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
    TMQ_LAUNCH_LOG="$work/launch.log" \
    LD_LIBRARY_PATH="$library_path" "$program" "$work/record.KVL" SYSA </dev/null) ||
    fail "the example failed: $output"
  check_example_run "$output" "$desktop/SYSA.KVL" "$desktop" "$work/launch.log" tmqunnav
}

# Without the administration library the loader refuses the program before its first line: a
# copy of the install's library folder without it, taken first through the library path.
run_without_library() {
  local prefix=$1 missing=$work/missing output status=0
  cp -a "$prefix/lib" "$missing"
  rm "$missing/tmquivw/standins/libtmqad1.so"
  output=$(LD_LIBRARY_PATH="$missing" "$work/caller/caller" "$work/missing.KVL" SYSA </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || fail "the example started without libtmqad1.so"
  [[ "$output" == *"libtmqad1.so: cannot open shared object file"* ]] ||
    fail "the loader did not name libtmqad1.so: $output"
  [ ! -e "$work/missing.KVL" ] || fail "the example ran without libtmqad1.so"
}

# The installed header refuses a caller built with the old libstdc++ string ABI, by name.
check_string_abi() {
  local status=0
  echo '#include <tmquivw/tmquivw.h>' >"$work/old_abi.cc"
  "$compiler" -std=c++17 -D_GLIBCXX_USE_CXX11_ABI=0 -I"$1/include" -c -o "$work/old_abi.o" "$work/old_abi.cc" \
    >"$work/old_abi.log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "a caller with -D_GLIBCXX_USE_CXX11_ABI=0 compiled"
  grep -q 'build callers without -D_GLIBCXX_USE_CXX11_ABI=0' "$work/old_abi.log" ||
    fail "the old string ABI was refused without the header's message: $(cat "$work/old_abi.log")"
}

# One round of every export, with the stand-ins, no display and a desktop of its own; the
# program's own output and sanitizer reports go to one log.
run_round() {
  local program=$1 prefix=$2 log=$3 desktop=$work/round-desktop status=0
  mkdir -p "$desktop" "$work/round-config"
  echo "XDG_DESKTOP_DIR=\"$desktop\"" >"$work/round-config/user-dirs.dirs"
  rm -f "$work/round.KVL"
  env -u TMQCORE_INI -u TMQAD1_INI -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/round-config" \
    XDG_STATE_HOME="$work/round-state" \
    TMQ_LAUNCH_LOG="$work/round-launch.log" LD_LIBRARY_PATH="$prefix/$standins" PATH="$prefix/$standins:$PATH" \
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$program" "$work/round.KVL" SYSA </dev/null >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] && grep -qx 'round: done' "$log" || fail "$(basename "$program") exited $status: $(cat "$log")"
  ! grep -qE 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer' "$log" || fail "$(basename "$program"): $(cat "$log")"
}

# A caller built with AddressSanitizer and UndefinedBehaviorSanitizer, and one that replaces the
# global operator new and delete: texts made on either side are freed on the other.
run_consumers() {
  local prefix=$1
  configure_project consumer "$source/tests/package/consumer" "$prefix"
  cmake --build "$work/consumer" >"$work/consumer-build.log" 2>&1 ||
    fail "the consumers do not build: $(cat "$work/consumer-build.log")"
  run_round "$work/consumer/every_export_allocator" "$prefix" "$work/allocator.log"
  run_round "$work/consumer/plain_exports" "$prefix" "$work/plain_exports.log"
  configure_project sanitized "$source/tests/package/consumer" "$prefix" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake --build "$work/sanitized" --target every_export >"$work/sanitized-build.log" 2>&1 ||
    fail "the sanitized consumer does not build: $(cat "$work/sanitized-build.log")"
  run_round "$work/sanitized/every_export" "$prefix" "$work/sanitized.log"
}

check_missing_symbol_refused() {
  local status=$1 log=$2
  [ "$status" -ne 0 ] || fail "a caller whose own library leaves a name undefined linked"
  grep -q "undefined reference to \`notDefinedAnywhere()'" "$log" ||
    fail "the link failed, but not for the missing name: $(cat "$log")"
}

check_missing_symbol_cmake() {
  local status=0
  cmake --build "$work/consumer" --target missing_symbol >"$work/missing.log" 2>&1 || status=$?
  check_missing_symbol_refused "$status" "$work/missing.log"
}

# A project that builds this one along with itself: the example and tmqview link, the tests,
# the benchmark and GoogleTest are not there.
build_subproject() {
  cmake -S "$source/tests/package/subproject" -B "$work/subproject" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_BUILD_TYPE=Release -DTMQUIVW_SOURCE_DIR="$source" "$@" \
    >"$work/configure.log" 2>&1 || fail "the subproject does not configure: $(cat "$work/configure.log")"
  cmake --build "$work/subproject" --parallel 8 >"$work/build.log" 2>&1 ||
    fail "the subproject does not build: $(tail -n 30 "$work/build.log")"
  [ -x "$work/subproject/bin/caller" ] && [ -x "$work/subproject/bin/tmqview" ] && [ -f "$work/subproject/bin/libtmquivw.so.$major" ] ||
    fail "the caller, tmqview and the module are not side by side in $work/subproject/bin"
  for target in tmquivw_bench_linux pi_string_test gtest; do
    if cmake --build "$work/subproject" --target help | has -x "\.\.\. $target"; then
      fail "the subproject has the target $target"
    fi
  done
}

case "$mode" in
  install)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
    check_files "$work/prefix" "$runtime_files
$development_files
$tools_files"
    [ "$(readlink "$work/prefix/lib/libtmquivw.so.$major")" = "libtmquivw.so.$version" ] ||
      fail "libtmquivw.so.$major does not link to libtmquivw.so.$version"
    # tmqview finds the module in lib/, and the module the stand-ins by its run path.
    tmqview_version=$(env -u LD_LIBRARY_PATH "$work/prefix/bin/tmqview" --version 2>&1) || true
    [ "$tmqview_version" = "tmqview $version
libtmquivw.so.$major $version ($(realpath "$work/prefix/lib/libtmquivw.so.$version"))" ] ||
      fail "the installed tmqview says $tmqview_version"
    info=$(env -u LD_LIBRARY_PATH -u TMQCORE_INI "$work/prefix/bin/tmqview" emulator-info 2>&1) ||
      fail "the installed tmqview emulator-info: $info"
    grep -qx "directory: $work/prefix/$standins/Emulator" <<<"$info" || fail "the installed tmqview emulator-info: $info"
    grep -qx "prefix=$work/prefix" "$work/prefix/lib/pkgconfig/tmquivw.pc" ||
      fail "tmquivw.pc names another prefix: $(head -n 1 "$work/prefix/lib/pkgconfig/tmquivw.pc")"
    build_example "$work/prefix"
    readelf -d "$work/caller/caller" | has "NEEDED.*\[libtmquivw.so.$major\]" ||
      fail "the example does not need libtmquivw.so.$major by its SONAME"
    # No library path: the module finds the installed stand-ins by its run path.
    run_example "$work/caller/caller" ""
    run_without_library "$work/prefix"
    check_string_abi "$work/prefix"
    run_consumers "$work/prefix"
    check_missing_symbol_cmake "$work/prefix"
    ;;
  pkgconfig)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
    export PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=/nonexistent
    [ "$(pkg-config --modversion tmquivw)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion tmquivw)"
    # shellcheck disable=SC2046
    "$compiler" -std=c++17 -o "$work/caller" "$source/examples/caller/caller.cc" $(pkg-config --cflags --libs tmquivw) \
      >"$work/build.log" 2>&1 || fail "the example does not build with pkg-config's flags: $(cat "$work/build.log")"
    run_example "$work/caller" "$work/prefix/lib:$work/prefix/$standins"
    # A caller's own library with a name that nothing defines: the link refuses it.
    "$compiler" -shared -fPIC -o "$work/libmissing_helper.so" "$source/tests/package/consumer/missing_helper.cc"
    status=0
    # shellcheck disable=SC2046
    "$compiler" -std=c++17 -o "$work/missing_symbol" "$source/tests/package/consumer/missing_symbol.cc" \
      -L"$work" -lmissing_helper $(pkg-config --cflags --libs tmquivw) >"$work/missing.log" 2>&1 || status=$?
    check_missing_symbol_refused "$status" "$work/missing.log"
    ;;
  fetchcontent)
    build_subproject
    ;;
  subdirectory)
    build_subproject -DTMQUIVW_BY_ADD_SUBDIRECTORY=ON -DTMQUIVW_BUILD_STANDINS=ON
    run_example "$work/subproject/bin/caller" "$work/subproject/bin"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "package_linux_test $mode: passed"
