#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests on Qt's offscreen platform and end-to-end tests
# of the real executable, each under an Xvfb server of its own; then the unit tests again on a
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer; then a short pass of every
# fuzz target (scripts/fuzz.sh, FUZZ_SECONDS per target, 20 by default); last the Windows pass:
# the .scr cross-built (scripts/build-windows.sh, which first builds the cached static Qt when it
# is missing) and every Windows test under Wine, the end-to-end ones (some compared with the Linux
# build of the first pass) and the setup program's among them.
#
#   scripts/test.sh [ctest arguments...]            all four passes
#   scripts/test.sh --sanitize [ctest arguments...] only the sanitizer pass, every test
#   TARNIK_WINDOWS_TESTS=0 scripts/test.sh          the Linux passes alone
#
# Under the sanitizers only leaks inside system libraries at exit (tests/sanitizer/lsan.supp) and
# string checks that fail inside them (tests/sanitizer/asan.supp) are suppressed; every other
# finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizer_pass() {
  local folder
  folder=$(scripts/build.sh --sanitize)
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$PWD/tests/sanitizer/asan.supp \
  LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$folder" --output-on-failure -j"$(nproc)" --timeout 900 "$@"
}

if [ "${1:-}" = "--sanitize" ]; then
  shift
  sanitizer_pass "$@"
  exit 0
fi

folder=$(scripts/build.sh)
ctest --test-dir "$folder" --output-on-failure -j"$(nproc)" "$@"
echo "test.sh: unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitizer_pass -E '_e2e_test$' "$@"
echo "test.sh: fuzz pass"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

if [ "${TARNIK_WINDOWS_TESTS:-1}" = 0 ]; then
  echo "test.sh: Windows pass skipped (TARNIK_WINDOWS_TESTS=0)"
  exit 0
fi
echo "test.sh: Windows pass, under Wine"
# It builds build/windows and prints the .scr's path.
scripts/build-windows.sh >/dev/null
windows=build/windows
# The Windows program's dialog and snapshot are compared with the Linux build of the first pass.
cmake -S . -B "$windows" -DTARNIK_LINUX_SAVER="$PWD/$folder/host/tarnik-saver" >/dev/null
cmake --build "$windows" -j"$(nproc)" >&2
# Every Wine prefix's server starts afresh: one left from an earlier run may no longer make windows.
scripts/wine-run.sh --end-servers
ctest --test-dir "$windows" --output-on-failure -j"$(nproc)" "$@"
