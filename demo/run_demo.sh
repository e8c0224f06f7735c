#!/usr/bin/env bash
# ./x demo's main job on both platforms, one after the other: the Windows build's under Wine (run
# inside ./x's Wine environment), then the linux build's natively, then the comparison of what
# the two traced, started and wrote. Arguments: the Windows build folder and the linux one (empty
# when the linux build could not be built: its half is skipped then).
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
windows_build=$1
linux_build=${2:-}

echo "==== Windows (tmqview.exe under Wine)"
bash "$here/main_job.sh" windows "$windows_build"
compared="Linux half skipped"
if [ -n "$linux_build" ]; then
  echo
  echo "==== Linux (tmqview natively)"
  bash "$here/main_job.sh" linux "$linux_build"
  echo
  echo "==== The two platforms compared"
  status=0
  bash "$here/compare_platforms.sh" "$windows_build" "$linux_build" || status=$?
  if [ "$status" -eq 0 ]; then compared="same on both platforms"; else compared="the platforms differ"; fi
else
  echo
  echo "==== Linux: skipped, the linux build could not be built (see above)"
fi

# One line for the whole run.
demo=$windows_build/demo
started=$(wc -l < "$demo/launch.log")
shortcuts=$(find "$demo/desktop" -name '*.KVL' | wc -l)
profiles=$(find "$demo/suite/Profiles" -name '*.ws' | wc -l)
echo
echo "== Demo done: $started programs started, $shortcuts shortcuts created, $profiles profile written and reused on each platform; $compared; all in $demo${linux_build:+ and $linux_build/demo}"
[ "${status:-0}" -eq 0 ]
