#!/usr/bin/env bash
# Takes the README's screenshot: the real game window under a private Xvfb,
# right after the player "Anna" has been greeted, with Luca's record of 12.
# Usage: bash scripts/screenshot.sh [build/dekamira] [docs/screenshot.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/dekamira}
out=${2:-$root/docs/screenshot.png}

work=$(mktemp -d)
trap 'kill "${game_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
chmod 700 "$work"

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 800x760x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display XDG_RUNTIME_DIR=$work XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME/dekamira"
printf ' 12\r\n' >"$XDG_DATA_HOME/dekamira/vuvezeved.txt"
printf 'Luca\r\n' >"$XDG_DATA_HOME/dekamira/pemrusta.txt"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$game" >/dev/null 2>&1 &
game_pid=$!
xdotool search --sync --onlyvisible --name '^Dekamira$' >/dev/null
sleep 0.5
xdotool type --delay 40 'Anna'
xdotool key Return
sleep 0.5
xdotool key Return
# The window shows once the greeting is confirmed.
sleep 1.5
window=$(xdotool search --onlyvisible --name '^Dekamira$' | tail -n 1)
import -window "$window" "$out"
echo "saved $out"
