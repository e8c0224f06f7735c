#!/usr/bin/env bash
# The Debian packages from the tracked and new files of a checkout (what a clean clone of it
# would hold, without build folders or ignored files), made by dpkg-buildpackage in a copy of
# their own under OUTPUT/tmquivw, so that the packages, the source package and the .changes
# land in OUTPUT; its log is OUTPUT/dpkg-buildpackage.log.
#   debian_packages.sh [--root ROOT] SOURCE OUTPUT [DPKG_BUILDPACKAGE_ARGS...]   (default: -us -uc)
# With --root (as root), OUTPUT is a folder inside the Debian root ROOT: debian/control's
# Build-Depends are installed there first (apt-get build-dep) and the build runs there, with a
# plain environment, so that a build shows them complete. ROOT's /proc is mounted for the build
# when it is not.
set -euo pipefail
root=""
if [ "${1:-}" = --root ]; then
  root=$2
  shift 2
fi
source=$1 output=$2
shift 2
[ $# -gt 0 ] || set -- -us -uc
rm -rf "$root$output"
mkdir -p "$root$output/tmquivw"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  (cd "$source" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
  tar -C "$source" --null -T - -cf - | tar -C "$root$output/tmquivw" -xf -
log=$root$output/dpkg-buildpackage.log
status=0
if [ -z "$root" ]; then
  (cd "$output/tmquivw" && dpkg-buildpackage "$@") >"$log" 2>&1 || status=$?
else
  if ! mountpoint -q "$root/proc"; then
    mount -t proc proc "$root/proc"
    trap 'umount "$root/proc"' EXIT
  fi
  in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 ${CI:+CI=$CI} \
      DEB_BUILD_OPTIONS="parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" DEBIAN_FRONTEND=noninteractive "$@"
  }
  in_root sh -c 'cd "$1" && apt-get build-dep -y -q ./' sh "$output/tmquivw" >"$log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || in_root sh -c 'cd "$1" && shift && exec dpkg-buildpackage "$@"' sh "$output/tmquivw" "$@" \
    >>"$log" 2>&1 || status=$?
fi
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log" >&2
  echo "dpkg-buildpackage failed (exit $status): $log" >&2
  exit "$status"
fi
