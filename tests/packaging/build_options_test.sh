#!/usr/bin/env bash
# A build without tests, as packaging tools configure one (-DBUILD_TESTING=OFF): CMake takes the
# switch, needs neither GoogleTest nor Google Benchmark (both are disabled here, so asking for
# either fails), and the build holds the program and what it installs, with no test, benchmark or
# fuzz program. Only configures; nothing is compiled.
#
#   tests/packaging/build_options_test.sh SOURCE_FOLDER
set -euo pipefail

source_folder=$(cd "${1:?usage: build_options_test.sh SOURCE_FOLDER}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cmake -S "$source_folder" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAILED: a build without tests does not configure without GoogleTest and Google Benchmark" >&2
    exit 1
fi
# The two disabled packages are never asked for, so CMake calls them unused; BUILD_TESTING must not be.
if sed -n '/Manually-specified variables were not used/,/^--/p' "$work/configure.log" |
        grep -qx ' *BUILD_TESTING'; then
    cat "$work/configure.log" >&2
    echo "FAILED: CMake ignores BUILD_TESTING" >&2
    exit 1
fi
targets=$(ninja -C "$work" -t targets all | sed 's/:.*//')
grep -qx 'host/tarnik-saver' <<<"$targets" || { echo "FAILED: the program is not built" >&2; exit 1; }
unwanted=$(echo "$targets" | grep -E '(^|/)(tests_[a-z]+|[a-z_]+_e2e_test|test_support|[a-z_]+_bench|bench_support|[a-z_]+_fuzz)$' || true)
if [ -n "$unwanted" ]; then
    echo "FAILED: a build without tests still builds:" >&2
    echo "$unwanted" >&2
    exit 1
fi
echo "a build without tests configures and builds no test, benchmark or fuzz program"
