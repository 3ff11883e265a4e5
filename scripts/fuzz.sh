#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build/fuzz, replays every kept corpus input, then fuzzes each target for SECONDS.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 600 seconds each, every target
# Targets: profile_loader, key_script, headless_run. Seeds are the shipped profiles, the test
# fixtures and fuzz/corpus/TARGET (kept regression inputs); what a run learns goes to
# build/fuzz/corpus/TARGET, findings to build/fuzz/findings/. A finding fails the script: keep
# its input in fuzz/corpus/TARGET once it is mended, so that it stays a regression case.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(profile_loader key_script headless_run)
build=$top/build/fuzz

# As scripts/build.sh: a clone in another folder reuses what ccache already holds.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRIL_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# A whole run's input is a profile, a line "%%" and host arguments one per line: each shipped
# profile and fixture, toured through every window.
headless_seeds=$build/seeds/headless_run
rm -rf "$headless_seeds"
mkdir -p "$headless_seeds"
tour=$'--clock\n1993-06-10 09:00:00\n--keys\nF1 End Esc F2 snap Esc F3 PgDn PgDn Esc F4 Esc F5 Tab PgDn Esc +1s snap Enter Enter Enter'
for profile in "$top"/profiles/*.toml "$top"/tests/fixtures/*.toml; do
  name=$(basename "$profile" .toml)
  { cat "$profile"; printf '\n%%%%\n%s\n' "$tour"; } >"$headless_seeds/$name"
  { cat "$profile"; printf '\n%%%%\n%s\n/E\n' "$tour"; } >"$headless_seeds/$name-enhanced"
done

status=0
for target in "${targets[@]}"; do
  kept=$top/fuzz/corpus/$target
  learned=$build/corpus/$target
  findings=$build/findings
  mkdir -p "$kept" "$learned" "$findings"
  case $target in
    profile_loader) seeds=("$top/profiles" "$top/tests/fixtures") timeout=10 ;;
    key_script) seeds=() timeout=10 ;;
    headless_run) seeds=("$headless_seeds") timeout=30 ;;
    *) echo "fuzz.sh: unknown target '$target' (accepted: profile_loader, key_script, headless_run)" >&2; exit 64 ;;
  esac
  options=(-dict="$top/fuzz/vantril.dict" -timeout="$timeout" -artifact_prefix="$findings/$target-"
           -print_final_stats=1)
  echo "== $target: every kept input"
  "$build/fuzz_$target" "${options[@]}" -runs=0 "$kept" "${seeds[@]}" || status=1
  echo "== $target: fuzzing for $seconds s"
  "$build/fuzz_$target" "${options[@]}" -max_total_time="$seconds" "$learned" "$kept" "${seeds[@]}" || status=1
done
exit $status
