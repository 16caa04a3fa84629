#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" dekamira
exec "$root/build/dekamira" "$@"
