#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a bounded time on a copy
# of its seed corpus (fuzz/corpus/<target>). Fails when any target finds a crash, a leak or a
# timeout; the input that did it is left in build/fuzz/findings.
#
#   scripts/fuzz.sh [seconds per target, default 20] [target name pattern]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
pattern="${2:-}"
scripts/bootstrap.sh
folder=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNIK_FUZZ=ON -DTARNIK_BUILD_TESTS=OFF -DTARNIK_BUILD_BENCHMARKS=OFF >/dev/null
targets=$(sed -n 's/^.*tarnik_fuzzer(\([a-z_]*\) .*$/\1/p' fuzz/CMakeLists.txt | grep -v '\$' || true)
targets="$targets $(for e in bmp gif ico png jpg emf wmf; do echo "picture_${e}_fuzz"; done)"
if [ -n "$pattern" ]; then
  targets=$(for t in $targets; do case "$t" in *$pattern*) echo "$t";; esac; done)
fi
# shellcheck disable=SC2086
cmake --build "$folder" -j"$(nproc)" -t $targets >&2

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$folder/findings"
failed=0
for target in $targets; do
  work=$(mktemp -d)
  if [ -d "fuzz/corpus/$target" ]; then cp -r "fuzz/corpus/$target/." "$work/"; fi
  echo "fuzz: $target for ${seconds}s"
  if ! "$folder/fuzz/$target" "$work" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
      -max_len=65536 -artifact_prefix="$folder/findings/$target-" -print_final_stats=1 \
      >"$folder/$target.log" 2>&1; then
    echo "fuzz: $target FAILED (see $folder/$target.log and $folder/findings)"
    tail -30 "$folder/$target.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units" "$folder/$target.log" || true
  fi
  rm -rf "$work"
done
exit $failed
