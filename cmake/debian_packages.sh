#!/usr/bin/env bash
# The Debian packages from the tracked and new files of a checkout (what a clean clone of it
# would hold, without build folders or ignored files), made by dpkg-buildpackage in a copy of
# their own under OUTPUT/tmquivw, so that the packages, the source package and the .changes
# land in OUTPUT; its log is OUTPUT/dpkg-buildpackage.log.
#   debian_packages.sh SOURCE OUTPUT [DPKG_BUILDPACKAGE_ARGS...]   (default: -us -uc, all)
set -euo pipefail
source=$1 output=$2
shift 2
[ $# -gt 0 ] || set -- -us -uc
rm -rf "$output"
mkdir -p "$output/tmquivw"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  (cd "$source" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
  tar -C "$source" --null -T - -cf - | tar -C "$output/tmquivw" -xf -
status=0
(cd "$output/tmquivw" && dpkg-buildpackage "$@") >"$output/dpkg-buildpackage.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$output/dpkg-buildpackage.log" >&2
  echo "dpkg-buildpackage failed (exit $status): $output/dpkg-buildpackage.log" >&2
  exit "$status"
fi
