#!/usr/bin/env bash
# A system shortcut on the Linux desktop opens its view when the desktop opens it, run by the
# linux build's ctest under the display that ./x test gives:
#   open_shortcut_desktop_test.sh BIN SOURCE WORK
# The module creates SYSA.KVL on a desktop of its own (tmqview shortcut new); a data folder of
# its own holds tmqview's MIME type (update-mime-database) and desktop entry, and a mimeapps.list
# makes that entry the type's default; gio open then runs tmqview open-shortcut, which starts the
# emulator's session program for SYSA: the launch log shows it. The stand-ins' configuration,
# the suite's folder with its Emulator folder and the profiles live under WORK.
set -euo pipefail
bin=$1 source=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
# grep -q on a pipe, reading all of it first: a producer cut off by an early grep would fail
# the pipeline under pipefail.
has() { local text; text=$(cat); grep -q "$@" <<<"$text"; }
type=application/x-tmquivw-shortcut
rm -rf "$work"
mkdir -p "$work/data/applications" "$work/data/mime/packages" "$work/config" "$work/desktop" "$work/suite/Emulator" \
  "$work/profiles"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/config TMQCORE_INI=$work/tmqcore.ini \
  TMQAD1_INI=$work/tmqad1.ini TMQ_LAUNCH_LOG=$work/launch.log PATH=$bin:$PATH
unset TMQ_CALL_LOG
cp "$bin/lumsess" "$work/suite/Emulator/"
printf '[Settings]\n17=1\n7=0\n[Directories]\nInstall=%s\nMessageModule=%s\n[Trace]\nFile=%s\n[MessageBox]\nShow=0\n' \
  "$work/suite" "$bin" "$work/trace.log" >"$work/tmqcore.ini"
printf '[Defaults]\nProfileType=1\nProfileDirectory=%s\n' "$work/profiles" >"$work/tmqad1.ini"
cp "$source/tmqview/desktop/tmqview.xml" "$work/data/mime/packages/"
update-mime-database "$work/data/mime"
cp "$source/tmqview/desktop/tmqview.desktop" "$work/data/applications/"
printf '[Default Applications]\n%s=tmqview.desktop\n' "$type" >"$work/config/mimeapps.list"
echo "XDG_DESKTOP_DIR=\"$work/desktop\"" >"$work/config/user-dirs.dirs"

tmqview shortcut new SYSA --system SYSA >"$work/new.log" || fail "the module made no shortcut: $(cat "$work/new.log")"
shortcut=$work/desktop/SYSA.KVL
[ -f "$shortcut" ] || fail "no $shortcut: $(cat "$work/new.log")"
# The type by its name, and by its header alone (magic) for a copy without the extension.
cp "$shortcut" "$work/desktop/no-extension"
echo "not a shortcut" >"$work/desktop/text.kvl.txt"
for file in "$shortcut" "$work/desktop/no-extension"; do
  found=$(gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')
  [ "$found" = "$type" ] || fail "$file is $found to the desktop, not $type"
done
gio mime "$type" | has "^Default application for .*: tmqview.desktop$" ||
  fail "tmqview.desktop is not the default: $(gio mime "$type")"

gio open "$shortcut" >"$work/open.log" 2>&1 || fail "gio open refused $shortcut: $(cat "$work/open.log")"
# The desktop starts tmqview, which starts the session program: wait for its record.
for _ in $(seq 200); do
  [ -s "$work/launch.log" ] && break
  sleep 0.1
done
[ -s "$work/launch.log" ] || fail "no view started: $(cat "$work/trace.log" 2>/dev/null)"
IFS=$'\t' read -r program _ <"$work/launch.log"
[ "$program" = lumsess ] || fail "the launch log shows $program, not the session program: $(cat "$work/launch.log")"
grep -q "$work/profiles/SYSA.ws" "$work/launch.log" || fail "the session is not SYSA's own: $(cat "$work/launch.log")"
