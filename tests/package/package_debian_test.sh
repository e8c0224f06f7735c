#!/usr/bin/env bash
# The Debian packages as a packager and a user meet them, run as root by the linux build's ctest:
#   package_debian_test.sh VERSION SOURCE WORK
# The packages are made by dpkg-buildpackage (cmake/debian_packages.sh) in a clean Debian root
# that has build-essential and what apt-get build-dep installs from debian/control alone, twice,
# in two folders: every .deb of the two builds must hold the same bytes. lintian --pedantic --info on the
# .changes (the binaries, the -dbgsym packages and the source) must print no tag at all (what is
# overridden, with its reason, in debian/ prints none). Then a clean Debian root made by
# mmdebstrap from the configured mirror takes the packages; as a user with no variable set,
# tmqview emulator-info and emulator, and examples/caller built there with pkg-config alone, run,
# and nothing outside the user's home is written; the shortcut that the example put on the
# desktop is of tmqview's MIME type, whose default application is tmqview's desktop entry (gio);
# purging the packages leaves the root's files as they were before the install.
set -euo pipefail
version=$1 source=$2 work=$3
major=${version%%.*}
fail() { echo "FAIL: $*" >&2; exit 1; }
# Skipped (77, ctest's SKIP_RETURN_CODE) where it cannot make a root, as other tests skip what
# needs root.
if [ "$(id -u)" -ne 0 ]; then echo "skipped: making a Debian root (mmdebstrap, chroot) needs root"; exit 77; fi
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (./x test installs it)"
for folder in root build-root; do umount "$work/$folder/proc" 2>/dev/null || true; done
rm -rf --one-file-system "$work"
mkdir -p "$work"

# debian/changelog names the package version; it must be the project's.
changelog_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog is at $changelog_version, the project at $version: add an entry"

# The root to install in is made while the packages build; the build's root keeps apt's lists
# for apt-get build-dep.
root=$work/root
mmdebstrap --variant=apt --include=g++,pkg-config,libglib2.0-bin,shared-mime-info,desktop-file-utils bookworm \
  "$root" >"$work/mmdebstrap.log" 2>&1 &
root_maker=$!
build_root=$work/build-root
mmdebstrap --variant=apt --include=build-essential --skip=cleanup/apt/lists bookworm "$build_root" \
  >"$work/mmdebstrap-build.log" 2>&1 || fail "mmdebstrap: $(tail -n 5 "$work/mmdebstrap-build.log")"

bash "$source/cmake/debian_packages.sh" --root "$build_root" "$source" /build/first -us -uc
bash "$source/cmake/debian_packages.sh" --root "$build_root" "$source" /build/second/in/another/folder -us -uc
packages=$build_root/build/first
# The packager's flags, each once: CMake adds none of dpkg-buildflags' own.
twice=$(grep -m 1 -E -- '-fstack-protector-strong.*-fstack-protector-strong|-z,now.*-z,now' \
  "$packages/dpkg-buildpackage.log" || true)
[ -z "$twice" ] || fail "a flag of dpkg-buildflags comes twice: $twice"
grep -q -- '-fstack-protector-strong' "$packages/dpkg-buildpackage.log" || fail "the build log shows no compiler flags"
for package in "$packages"/*.deb; do
  other=$build_root/build/second/in/another/folder/$(basename "$package")
  cmp -s "$package" "$other" || fail "two builds made different $(basename "$package"):
$(diffoscope --text - "$package" "$other" 2>&1 | head -n 40)"
done

status=0
lintian --pedantic --info --display-info --tag-display-limit 0 "$packages/tmquivw_${version}_amd64.changes" \
  >"$work/lintian.log" 2>&1 || status=$?
tags=$(grep -E '^[EWIPXC]: ' "$work/lintian.log" || true)
[ "$status" -eq 0 ] && [ -z "$tags" ] || fail "lintian (exit $status): ${tags:-$(tail -n 5 "$work/lintian.log")}"

runtime=$packages/libtmquivw${major}_${version}_amd64.deb development=$packages/libtmquivw-dev_${version}_amd64.deb
tools=$packages/tmqview_${version}_amd64.deb
while read -r package field expected; do
  found=$(dpkg-deb -f "$package" "$field")
  [[ "$found" == $expected ]] || fail "$(basename "$package"): $field is \"$found\", not $expected"
done <<ROWS
$runtime Multi-Arch same
$runtime Depends *libstdc++6\ (>=\ *
$development Multi-Arch same
$development Depends libtmquivw$major\ (=\ $version)*
$tools Depends *libtmquivw$major\ (=\ $version)*
$tools Recommends zenity
ROWS
mkdir -p "$work/control"
dpkg-deb -e "$runtime" "$work/control"
grep -qx "libtmquivw $major libtmquivw$major (>= $version)" "$work/control/shlibs" ||
  fail "shlibs: $(cat "$work/control/shlibs")"
cmp -s "$source/debian/libtmquivw$major.symbols" "$work/control/symbols" ||
  fail "the packaged symbols file is not debian/libtmquivw$major.symbols: $(diff "$source/debian/libtmquivw$major.symbols" "$work/control/symbols")"

wait "$root_maker" || fail "mmdebstrap: $(tail -n 5 "$work/mmdebstrap.log")"
# tmqview and the recording programs find their own files through /proc, as on any system.
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
in_root() { chroot "$root" "$@"; }
# Everything in the root but what is made anew at each run: the package system's own records,
# the loader's cache, the temporary folders and the user's home.
root_files() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run \
    -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache -o -path ./var/log -o -path ./home \) -prune \
    -o -print | grep -vx './etc/ld.so.cache' | LC_ALL=C sort)
}
mkdir -p "$root/home/user" "$root/tmp/debs"
echo 'user:x:1000:1000::/home/user:/bin/sh' >>"$root/etc/passwd"
echo 'user:x:1000:' >>"$root/etc/group"
chown 1000:1000 "$root/home/user"
cp "$runtime" "$development" "$tools" "$root/tmp/debs/"
root_files >"$work/before-install.txt"
in_root sh -c "apt-get install -y -q --no-install-recommends /tmp/debs/*.deb" >"$work/install.log" 2>&1 ||
  fail "the packages do not install: $(tail -n 20 "$work/install.log")"

# As the user, in a login's plain environment: no LD_LIBRARY_PATH, no TMQCORE_INI, no XDG_*.
as_user() { chroot --userspec=1000:1000 "$root" env -i HOME=/home/user PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
touch "$work/stamp"
sleep 1
output=$(as_user tmqview emulator-info 2>&1) || fail "tmqview emulator-info: $output"
grep -qx 'available: 1' <<<"$output" || fail "tmqview emulator-info: $output"
output=$(as_user tmqview emulator SYSA 2>&1) || fail "tmqview emulator SYSA: $output"
[ -f "$root/home/user/.local/state/tmquivw/Profiles/SYSA.ws" ] ||
  fail "no profile in the user's state folder: $output $(cd "$root/home/user" && find .)"
grep -q '^SYSA=.*SYSA.ws' "$root/home/user/.local/state/tmquivw/tmqad1.ini" || fail "the profile was not recorded"
[ "$(as_user pkg-config --variable=prefix tmquivw)" = /usr ] &&
  [ "$(as_user pkg-config --variable=libdir tmquivw)" = /usr/lib/x86_64-linux-gnu ] ||
  fail "tmquivw.pc: $(cat "$root/usr/lib/x86_64-linux-gnu/pkgconfig/tmquivw.pc")"
# The compiler's own temporary files go to the home too, so that /tmp shows what the module wrote.
as_user sh -c 'cd && mkdir -p tmp && TMPDIR=$HOME/tmp g++ -std=c++17 -o caller /usr/share/doc/libtmquivw-dev/examples/caller/caller.cc \
  $(pkg-config --cflags --libs tmquivw)' >"$work/caller-build.log" 2>&1 ||
  fail "the example does not build with pkg-config: $(cat "$work/caller-build.log")"
output=$(as_user sh -c 'cd && mkdir -p Desktop && ./caller record.KVL SYSA' 2>&1) || fail "the example failed: $output"
grep -qx 'startNvg: 0' <<<"$output" || fail "the example printed: $output"
grep -q '^SystemName=SYSA' "$root/home/user/Desktop/SYSA.KVL" || fail "no shortcut on the user's desktop: $output"
type=$(as_user gio info -a standard::content-type /home/user/Desktop/SYSA.KVL | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-tmquivw-shortcut ] || fail "the desktop's shortcut is of the type ${type:-none}"
# Read whole before grep: grep -q ends at its match, and gio, cut off, fails the pipeline.
handlers=$(as_user gio mime application/x-tmquivw-shortcut)
grep -q '^Default application.*: tmqview.desktop$' <<<"$handlers" ||
  fail "tmqview.desktop is not the default application of its type: $handlers"
[ -f "$root/usr/share/bash-completion/completions/tmqview" ] || fail "no bash completion for tmqview"
written=$(cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./home/user \) -prune \
  -o -newer "$work/stamp" ! -path ./home -print | LC_ALL=C sort)
[ -z "$written" ] || fail "the runs wrote outside the user's home: $written"

in_root apt-get purge -y -q libtmquivw$major libtmquivw-dev tmqview >"$work/purge.log" 2>&1 ||
  fail "the packages do not purge: $(tail -n 20 "$work/purge.log")"
left=$(diff "$work/before-install.txt" <(root_files) || true)
[ -z "$left" ] || fail "the purge left the root other than it was: $left"
# The roots take a gigabyte or more; a failed run keeps them to look into.
umount "$root/proc"
trap - EXIT
rm -rf --one-file-system "$root" "$build_root"
echo "package_debian_test: passed"
