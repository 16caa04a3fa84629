#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests, and runs every test
# headless. The exit status is CTest's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
exec ctest --test-dir "$root/build" --output-on-failure --no-tests=error \
    -j "$(nproc 2>/dev/null || echo 2)"
