#!/usr/bin/env bash
# Sets up, builds and runs every test: unit tests on Qt's offscreen platform and end-to-end tests
# of the real executable, each under an Xvfb server of its own.
#
#   scripts/test.sh [--sanitize] [ctest arguments...]
#
# --sanitize runs the same tests on the Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer; leaks inside system libraries at exit (tests/sanitizer/lsan.supp) and
# string checks that fail inside them (tests/sanitizer/asan.supp) are suppressed, every other
# finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
  shift
  folder=$(scripts/build.sh --sanitize)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$PWD/tests/sanitizer/asan.supp
  export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  folder=$(scripts/build.sh)
fi
ctest --test-dir "$folder" --output-on-failure -j"$(nproc)" "$@"
