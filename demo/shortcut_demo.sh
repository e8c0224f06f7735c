#!/usr/bin/env bash
# System shortcuts in the demo: a demo desktop for the current user of the demo's Wine prefix,
# a shortcut for the demo system DEMO1 created on it twice (the second under "DEMO1 (2)"), the
# file as it stands, and the record loaded, changed and saved again through tmqview. Run inside
# the environment of run_demo.sh (WINEPREFIX and the rest exported by ./x); the argument is the
# build folder. The user's previous "Desktop" value is put back at the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/commands.sh"
build=$1
suite="$build/demo/suite"
desktop="$build/demo/desktop"
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'

win() { winepath -w "$1" 2>/dev/null; }

# A suite folder of its own when run_demo.sh has not made one.
if [ ! -f "$suite/tmqview.exe" ]; then
  mkdir -p "$suite"
  cp "$build"/bin/{tmquivw.dll,tmqcore.dll,tmqad1.dll,tmqview.exe} "$suite/"
  printf '[Availability]\r\n4001=1\r\n' > "$suite/tmqcore.ini"
fi
rm -rf "$desktop"
mkdir -p "$desktop"

previous=$(wine reg query "$shell_folders" /v Desktop 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *Desktop *REG_[A-Z_]* *//p' || true)
restore() {
  if [ -n "$previous" ]; then
    wine reg add "$shell_folders" /v Desktop /d "$previous" /f >/dev/null 2>&1 || true
  else
    wine reg delete "$shell_folders" /v Desktop /f >/dev/null 2>&1 || true
  fi
}
trap restore EXIT
wine reg add "$shell_folders" /v Desktop /d "$(win "$desktop")" /f >/dev/null 2>&1


echo
echo "== System shortcuts on the demo desktop $(win "$desktop")"
run shortcut new DEMO1 --env PROD --system DEMO1 --view 2 --cmd "tmqprobe.exe /system=%[Ss]" \
  --menu "Probe view" --profile "c:\\profiles\\demo1.ws"
run shortcut new DEMO1 --system DEMO1
echo
echo "== The desktop"
ls -1 "$desktop"
echo
echo "== DEMO1.KVL as written (CR LF line ends)"
tr -d '\r' < "$desktop/DEMO1.KVL"
echo
file=$(win "$desktop/DEMO1 (2).KVL")
run shortcut set "$file" DefaultView=5 OtherViewMenu="Main view"
run shortcut show "$file"
