#!/usr/bin/env bash
# Takes the README's screenshot: the real game window under a private Xvfb,
# in play. The player "Anna" is greeted (Luca holds the record with 12),
# shoots at the background to set the targets moving, and the picture is
# taken once at least three targets show their numbers on the gradient.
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

# A shot at an empty place of the background sets the targets moving.
xdotool mousemove --window "$window" 300 650 click 1
# Then the pointer goes where it hides nothing.
xdotool mousemove --window "$window" 600 690

# Target faces are the only pure cyan in the window, 77 x 77 pixels each
# less their numbers.
cyan_pixels() {
    convert "$1" -fill black +opaque '#00FFFF' -fill white -opaque '#00FFFF' \
        -format '%[fx:int(mean*w*h)]' info:
}
for _ in $(seq 120); do
    sleep 0.25
    import -window "$window" "$work/shot.png"
    if (($(cyan_pixels "$work/shot.png") >= 3 * 4500)); then
        cp "$work/shot.png" "$out"
        echo "saved $out"
        exit 0
    fi
done
echo "screenshot.sh: the targets never showed" >&2
exit 1
