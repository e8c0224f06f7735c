#!/usr/bin/env bash
# The module as its callers take it on Linux, run natively by the linux build's ctest:
#   package_linux_test.sh install|archive|pkgconfig|deb BUILD SOURCE WORK
# install:   cmake --install into a folder of its own holds exactly the package's files; the
#            example caller built there with find_package runs with the stand-ins
# archive:   the tarball that ./x package makes, unpacked, holds the same files and serves the same
# pkgconfig: the same, the example compiled by hand with pkg-config's flags alone
# deb:       the .deb packages that ./x package makes: their control data and files, lintian
#            without errors, and the example built with find_package against them unpacked
set -euo pipefail
mode=$1 build=$2 source=$3 work=$4
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
major=${version%%.*}
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/package_checks.sh
source "$source/tests/package_checks.sh"

runtime_files="lib/libtmquivw.so.$major
lib/libtmquivw.so.$version
share/doc/libtmquivw$major/CHANGELOG.md
share/doc/libtmquivw$major/LICENSE
share/doc/libtmquivw$major/README.md
share/doc/libtmquivw$major/changelog.Debian.gz
share/doc/libtmquivw$major/copyright
share/lintian/overrides/libtmquivw$major"
development_files="include/tmquivw/pi_string.h
include/tmquivw/pi_ui_kvl.h
include/tmquivw/tmquivw.h
lib/cmake/tmquivw/tmquivwConfig.cmake
lib/cmake/tmquivw/tmquivwConfigVersion.cmake
lib/cmake/tmquivw/tmquivwTargets-release.cmake
lib/cmake/tmquivw/tmquivwTargets.cmake
lib/libtmq_common.a
lib/libtmquivw.so
lib/pkgconfig/tmquivw.pc
share/doc/libtmquivw-dev/changelog.Debian.gz
share/doc/libtmquivw-dev/copyright"
other_files="bin/tmqview
standins/TMQCOMSG.DLL
standins/libtmqad1.so
standins/libtmqcore.so
standins/lumsess
standins/tmqprobe
standins/tmqunnav"

# Files and links under a folder, one a line, sorted.
files_in() { (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort); }
check_files() {
  local expected found
  expected=$(printf '%s\n' "$2" | LC_ALL=C sort)
  found=$(files_in "$1")
  [ "$found" = "$expected" ] || fail "files in $1 differ from the package's:
$(diff <(echo "$expected") <(echo "$found") || true)"
}

build_example() {
  local prefix=$1
  cmake -S "$source/examples/caller" -B "$work/caller" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF \
    >"$work/caller-configure.log" || fail "the example does not configure: $(cat "$work/caller-configure.log")"
  grep -qx "tmquivw_DIR:PATH=$prefix/lib/cmake/tmquivw" "$work/caller/CMakeCache.txt" ||
    fail "the example found another package: $(grep tmquivw_DIR "$work/caller/CMakeCache.txt")"
  cmake --build "$work/caller" >"$work/caller-build.log" 2>&1 ||
    fail "the example does not build: $(cat "$work/caller-build.log")"
}

# The example with the installed stand-ins on the library path, on an XDG desktop of its own;
# the launch log shows the navigator's start from the stand-ins' folder.
run_example() {
  local program=$1 library_path=$2 desktop=$work/Desktop output
  mkdir -p "$desktop" "$work/config"
  echo "XDG_DESKTOP_DIR=\"$desktop\"" >"$work/config/user-dirs.dirs"
  output=$(env -u TMQCORE_INI XDG_CONFIG_HOME="$work/config" TMQ_LAUNCH_LOG="$work/launch.log" \
    LD_LIBRARY_PATH="$library_path" "$program" "$work/record.KVL" SYSA </dev/null) ||
    fail "the example failed: $output"
  check_example_run "$output" "$desktop/SYSA.KVL" "$desktop" "$work/launch.log" tmqunnav
}

# Without the administration library the loader refuses the program before its first line.
run_without_library() {
  local prefix=$1 missing=$work/missing output status=0
  mkdir -p "$missing"
  cp "$prefix/standins/libtmqcore.so" "$missing/"
  output=$(LD_LIBRARY_PATH="$missing" "$work/caller/caller" "$work/missing.KVL" SYSA </dev/null 2>&1) || status=$?
  [ "$status" -ne 0 ] || fail "the example started without libtmqad1.so"
  [[ "$output" == *"libtmqad1.so: cannot open shared object file"* ]] ||
    fail "the loader did not name libtmqad1.so: $output"
  [ ! -e "$work/missing.KVL" ] || fail "the example ran without libtmqad1.so"
}

case "$mode" in
  install)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
    check_files "$work/prefix" "$runtime_files
$development_files
$other_files"
    [ "$(readlink "$work/prefix/lib/libtmquivw.so.$major")" = "libtmquivw.so.$version" ] ||
      fail "libtmquivw.so.$major does not link to libtmquivw.so.$version"
    # tmqview finds the module in lib/ by its run path; the suite's libraries come from the path.
    tmqview_version=$(LD_LIBRARY_PATH="$work/prefix/standins" "$work/prefix/bin/tmqview" --version 2>&1) || true
    [ "$tmqview_version" = "tmqview $version" ] || fail "the installed tmqview says $tmqview_version"
    build_example "$work/prefix"
    readelf -d "$work/caller/caller" | grep -q "NEEDED.*\[libtmquivw.so.$major\]" ||
      fail "the example does not need libtmquivw.so.$major by its SONAME"
    run_example "$work/caller/caller" "$work/prefix/standins"
    run_without_library "$work/prefix"
    ;;
  archive)
    cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
    name=tmquivw-$version-linux-x86_64
    [ -f "$work/$name.tar.gz" ] || fail "no $name.tar.gz: $(ls "$work")"
    mkdir -p "$work/unpacked"
    tar -xzf "$work/$name.tar.gz" -C "$work/unpacked"
    [ "$(ls "$work/unpacked")" = "$name" ] || fail "the tarball does not hold one folder $name: $(ls "$work/unpacked")"
    check_files "$work/unpacked/$name" "$runtime_files
$development_files
$other_files"
    build_example "$work/unpacked/$name"
    run_example "$work/caller/caller" "$work/unpacked/$name/standins"
    ;;
  pkgconfig)
    cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
    export PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=/nonexistent
    [ "$(pkg-config --modversion tmquivw)" = "$version" ] || fail "pkg-config gives version $(pkg-config --modversion tmquivw)"
    # shellcheck disable=SC2046
    "$compiler" -std=c++17 -o "$work/caller" "$source/examples/caller/caller.cc" $(pkg-config --cflags --libs tmquivw) \
      >"$work/build.log" 2>&1 || fail "the example does not build with pkg-config's flags: $(cat "$work/build.log")"
    run_example "$work/caller" "$work/prefix/lib:$work/prefix/standins"
    ;;
  deb)
    command -v lintian >/dev/null || fail "lintian is not installed (./x test installs it)"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
    runtime=$work/libtmquivw${major}_$version-1_amd64.deb development=$work/libtmquivw-dev_$version-1_amd64.deb
    [ -f "$runtime" ] && [ -f "$development" ] || fail "the packages are not both there: $(ls "$work")"
    while read -r package field expected; do
      found=$(dpkg-deb -f "$package" "$field")
      [[ "$found" == $expected ]] || fail "$(basename "$package"): $field is \"$found\", not $expected"
    done <<ROWS
$runtime Package libtmquivw$major
$runtime Section libs
$runtime Depends libc6\ (>=\ *)
$runtime Maintainer The\ tmquivw\ developers\ <tmquivw@example.invalid>
$development Package libtmquivw-dev
$development Section libdevel
$development Depends libtmquivw$major\ (=\ $version-1)
ROWS
    dpkg-deb --ctrl-tarfile "$runtime" | tar -t | grep -qx './shlibs' || fail "the runtime package has no shlibs file"
    for package in "$runtime" "$development"; do
      mkdir -p "$work/unpacked/$(basename "$package")"
      dpkg-deb -x "$package" "$work/unpacked/$(basename "$package")"
      dpkg-deb -x "$package" "$work/root"
    done
    check_files "$work/unpacked/$(basename "$runtime")/usr" "$runtime_files"
    check_files "$work/unpacked/$(basename "$development")/usr" "$development_files"
    lintian --tag-display-limit 0 "$runtime" "$development" >"$work/lintian.log" 2>&1 || true
    ! grep -q '^E: ' "$work/lintian.log" || fail "lintian: $(grep '^E: ' "$work/lintian.log")"
    # The packages unpacked into a folder of their own, as dpkg -i puts them under /, with the
    # build's stand-ins.
    build_example "$work/root/usr"
    run_example "$work/caller/caller" "$work/root/usr/lib:$build/bin"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "package_linux_test $mode: passed"
