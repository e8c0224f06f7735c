#!/usr/bin/env bash
# Runs one fuzz target: first its regression inputs (fuzz/regressions/NAME), then libFuzzer for
# SECONDS from the seed corpus (fuzz/corpus/NAME) and any further corpus folders given, with the
# target's dictionary, new inputs going to CORPUS. A crash or a failed property fails the run
# and prints the input that caused it.
#
#   run_target.sh [--fresh] BINARY NAME SECONDS CORPUS ARTIFACTS [MORE_CORPUS...] [-- LIBFUZZER_FLAGS...]
#
# --fresh empties CORPUS first, so that a test run starts from the seeds it names.
set -uo pipefail

fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fresh=0
if [ "${1:-}" = "--fresh" ]; then fresh=1; shift; fi
binary=$1 name=$2 seconds=$3 corpus=$4 artifacts=$5
shift 5
more_corpus=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  [ -d "$1" ] && more_corpus+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

# The targets' files go to a folder of this run's own, removed however the run ends.
scratch_base=/dev/shm
[ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_base/tmq-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

[ "$fresh" -eq 1 ] && rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
# Each run names its findings apart, so that only this run's are shown.
prefix="$artifacts/run-$$-"

show_input() {
  echo "The input that failed ($1, $(stat -c %s "$1") bytes):"
  od -A d -t x1z -v "$1" | head -n 64
}

show_findings() {
  local finding found=1
  for finding in "$prefix"*; do
    [ -e "$finding" ] || continue
    found=0
    show_input "$finding"
  done
  return $found
}

regressions=("$fuzz_dir/regressions/$name"/*)
if [ -e "${regressions[0]}" ]; then
  echo "Replaying ${#regressions[@]} regression inputs of $name"
  for regression in "${regressions[@]}"; do
    if ! "$binary" "$regression"; then
      show_input "$regression"
      exit 1
    fi
  done
fi

dictionary=()
[ -f "$fuzz_dir/dictionaries/$name.dict" ] && dictionary=(-dict="$fuzz_dir/dictionaries/$name.dict")
"$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$prefix" \
  "${dictionary[@]}" "$@" "$corpus" "$fuzz_dir/corpus/$name" "${more_corpus[@]}"
status=$?
if [ "$status" -ne 0 ]; then
  show_findings || echo "$name stopped with status $status and left no input"
  exit 1
fi
