#!/usr/bin/env bash
# Shows that the main job traced, started and wrote the same on both platforms apart from the
# paths. Each platform's texts are normalised: the suite's emulator folder becomes <emulator>
# (also upper-cased, as the session program's path spells it on Windows, where file names ignore
# case; on Linux it stays as it is spelt), the administration library's profiles folder
# <profiles> (in the suite folder on Windows, the demo's XDG state folder on Linux), the suite
# folder <suite> (also upper-cased), the
# desktop <desktop>, the demo folder <demo>, backslashes slashes and CR LF line ends LF. Of the launch logs the programs' names
# (without .exe), working directories, profile values and argument lists are compared; the raw
# command line and the show command are not, since a Linux program has neither of its own (the
# recorder writes the joined argv and NULL). Run inside ./x demo's Wine environment (for
# winepath); the arguments are the Windows build folder and the linux one. Exits 1 when anything
# differs, after showing every difference.
set -euo pipefail
windows_build=$1
linux_build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The administration stand-in's state folder in one platform's demo folder (main_job.sh).
state_folder() { if [ "$1" = windows ]; then echo "$2/suite"; else echo "$2/state/tmquivw"; fi; }

# normalise PLATFORM BUILD < text: the text with that platform's paths replaced.
normalise() {
  local demo=$2/demo native
  native() { if [ "$1" = windows ]; then winepath -w "$2" 2>/dev/null; else printf '%s\n' "$2"; fi; }
  EMULATOR=$(native "$1" "$demo/suite/Emulator") PROFILES=$(native "$1" "$(state_folder "$1" "$demo")/Profiles") \
    SUITE=$(native "$1" "$demo/suite") DESKTOP=$(native "$1" "$demo/desktop") DEMO=$(native "$1" "$demo") \
    perl -pe 's/\r$//; s/\Q$ENV{EMULATOR}\E/<emulator>/g; s/\Q@{[uc $ENV{EMULATOR}]}\E/<emulator>/g;
      s/\Q$ENV{PROFILES}\E/<profiles>/g; s/\Q@{[uc $ENV{PROFILES}]}\E/<profiles>/g;
      s/\Q$ENV{SUITE}\E/<suite>/g; s/\Q@{[uc $ENV{SUITE}]}\E/<suite>/g;
      s/\Q$ENV{DESKTOP}\E/<desktop>/g; s/\Q$ENV{DEMO}\E/<demo>/g; tr{\\}{/}'
}

# launch_arguments < normalised launch log: per line the program, the working directory, for the
# session program its host name and port, then the arguments; ".exe" dropped from program names.
launch_arguments() {
  awk -F '\t' -v OFS='\t' '{
    program = $1; sub(/\.exe$/, "", program)
    line = program OFS $2; first = 4
    if (program == "lumsess") { line = line OFS $4 OFS $5; first = 7 }
    for (i = first; i <= NF; i++) { argument = $i; if (i == first) sub(/\.exe$/, "", argument); line = line OFS argument }
    print line
  }'
}

# collect PLATFORM BUILD: the normalised texts of one platform, one file per subject, in
# $work/PLATFORM.
collect() {
  local platform=$1 demo=$2/demo out=$work/$1 file state
  state=$(state_folder "$platform" "$demo")
  mkdir -p "$out"
  normalise "$platform" "$2" < "$demo/trace.log" > "$out/trace lines"
  normalise "$platform" "$2" < "$demo/launch.log" | launch_arguments > "$out/launch arguments"
  for file in "$demo/desktop"/*.KVL "$state/Profiles"/* "$state/tmqad1.ini"; do
    [ -f "$file" ] || continue
    name=${file#"$demo/"}
    name=${name#"${state#"$demo/"}/"}
    normalise "$platform" "$2" < "$file" > "$out/file ${name//\//, }"
  done
  (cd "$out" && ls -1) > "$work/$platform.names"
}

collect windows "$windows_build"
collect linux "$linux_build"

status=0
diff -u --label windows --label linux "$work/windows.names" "$work/linux.names" || status=1
while IFS= read -r subject; do
  [ -f "$work/windows/$subject" ] && [ -f "$work/linux/$subject" ] || continue
  if diff -u --label "windows: $subject" --label "linux: $subject" "$work/windows/$subject" "$work/linux/$subject"; then
    echo "same: $subject ($(wc -l < "$work/windows/$subject") lines)"
  else
    status=1
  fi
done < "$work/windows.names"
if [ "$status" -eq 0 ]; then echo "same on both platforms"; else echo "the platforms differ (above)"; fi
exit "$status"
