#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests, and runs every test
# headless. Then builds the same suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "asan" preset, in build-asan/) and runs it
# again: any finding there fails its test. Stops at the first suite that
# fails; the exit status is CTest's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
bash "$root/scripts/setup.sh"
ctest --test-dir "$root/build" --output-on-failure --no-tests=error -j "$jobs"

cd "$root"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
exec ctest --preset asan -j "$jobs"
