#!/usr/bin/env bash
# System shortcuts in the demo: a demo desktop of its own, a shortcut for the demo system DEMO1
# created on it twice (the second under "DEMO1 (2)"), the file as it stands, and the record
# loaded, changed and saved again through tmqview. Run by main_job.sh; the arguments are the
# platform and its build folder. On Windows the desktop is the per-user "Desktop" folder of the
# demo's Wine prefix, whose previous value is put back at the end; on Linux it is the
# XDG_DESKTOP_DIR of the demo's own configuration folder (XDG_CONFIG_HOME, set by main_job.sh).
set -euo pipefail
platform=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/commands.sh"
suite="$build/demo/suite"
desktop="$build/demo/desktop"
rm -rf "$desktop"
mkdir -p "$desktop"

if [ "$platform" = windows ]; then
  shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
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
  wine reg add "$shell_folders" /v Desktop /d "$(native_path "$desktop")" /f >/dev/null 2>&1
else
  # As xdg-user-dirs writes it: the path in double quotes, with \ " $ and ` escaped.
  escaped=$(printf '%s' "$desktop" | sed 's/[\\"$`]/\\&/g')
  printf 'XDG_DESKTOP_DIR="%s"\n' "$escaped" > "${XDG_CONFIG_HOME:?}/user-dirs.dirs"
fi


echo
echo "== System shortcuts on the demo desktop $(native_path "$desktop")"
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
file=$(native_path "$desktop/DEMO1 (2).KVL")
run shortcut set "$file" DefaultView=5 OtherViewMenu="Main view"
run shortcut show "$file"
