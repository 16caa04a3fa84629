#!/usr/bin/env bash
# Runs every benchmark of the game and prints the tables for docs/benchmarks.md:
#   1. start-up: launch to the name box mapped in a private Xvfb, and peak
#      memory, beside a bare Qt program that shows one input box;
#   2. the handlers beside their floors: wall time, and instruction counts
#      under callgrind;
#   3. a school day: eight hours of play in one process (memory growth), and
#      the CPU the real window takes over a minute while the targets move.
#
# Usage: bash bench/run_all.sh [BUILD_DIR]       (build/ by default)
# Knobs: DEKAMIRA_BENCH_RUNS (start-up runs per program, 11),
#        DEKAMIRA_BENCH_IDLE_SECONDS (60), DEKAMIRA_BENCH_IDLE_RUNS (3 games),
#        DEKAMIRA_BENCH_HOURS (8).
# Needs Xvfb, xdotool and valgrind (apt install xvfb xdotool valgrind).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
runs=${DEKAMIRA_BENCH_RUNS:-11}
idle_seconds=${DEKAMIRA_BENCH_IDLE_SECONDS:-60}
idle_runs=${DEKAMIRA_BENCH_IDLE_RUNS:-3}
hours=${DEKAMIRA_BENCH_HOURS:-8}

say() { printf '%s\n' "$*" >&2; }
load() { cut -d' ' -f1 /proc/loadavg; }

for tool in Xvfb xdotool valgrind cmake; do
    command -v "$tool" >/dev/null || { say "missing: $tool"; exit 1; }
done

say "== building in $build"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >&2
cmake --build "$build" -j2 --target dekamira floor_inputbox startup_probe bench_handlers \
    bench_schoolday >&2

results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work QT_ASSUME_STDERR_HAS_CONSOLE=1

game=$build/dekamira
floor=$build/bench/floor_inputbox
probe=$build/bench/startup_probe

# A private X server; -noreset keeps it whole between the programs.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN {print (v <= goal) ? "met" : "NOT met"}'; }

# ---- 1. Start-up ---------------------------------------------------------
say "== start-up: $runs runs each, interleaved (load $(load))"
startup_load=$(load)
: >"$results/startup.txt"
for run in $(seq "$runs"); do
    for program in dekamira floor; do
        binary=$game
        [ "$program" = floor ] && binary=$floor
        data=$(mktemp -d -p "$work")
        # The box is left half a second to draw itself before the program
        # is ended, so the peak memory includes its first paint.
        if ! read -r ms kib < <(XDG_DATA_HOME=$data "$probe" Dekamira 500 "$binary"); then
            say "$program showed no box titled Dekamira"
            exit 1
        fi
        echo "$program $run $ms $kib" >>"$results/startup.txt"
        rm -rf "$data"
    done
done
startup_ms() { awk -v p="$1" '$1 == p {print $3}' "$results/startup.txt" | median; }
startup_kib() { awk -v p="$1" '$1 == p {print $4}' "$results/startup.txt" | median; }
game_ms=$(startup_ms dekamira)
floor_ms=$(startup_ms floor)
game_kib=$(startup_kib dekamira)
floor_kib=$(startup_kib floor)
# The same under callgrind: the instructions from launch to the box drawn,
# which no load on the machine changes. A forked helper (D-Bus autolaunch)
# writes a small file of its own; the program's is the largest.
startup_instructions() {
    local data
    data=$(mktemp -d -p "$work")
    rm -f "$work"/startup.cg.*
    XDG_DATA_HOME=$data "$probe" Dekamira 6000 valgrind --tool=callgrind \
        --callgrind-out-file="$work/startup.cg.%p" "$1" >/dev/null 2>&1
    grep -h '^summary:' "$work"/startup.cg.* | awk '{print $2}' | sort -g | tail -n 1
}
say "== start-up under callgrind"
game_instructions=$(startup_instructions "$game")
floor_instructions=$(startup_instructions "$floor")

# ---- 2. Handlers -----------------------------------------------------------
say "== handlers, wall time (load $(load))"
handlers_load=$(load)
(cd "$work" && QT_QPA_PLATFORM=offscreen "$build/bench/bench_handlers" -median 7 \
    -o "$results/handlers-wall.csv,csv" -o "$results/handlers-wall.txt,txt" >/dev/null 2>&1)
say "== handlers, callgrind"
# Qt's image code keeps worker threads; only the thread that runs the
# handler is counted.
(cd "$work" && QT_QPA_PLATFORM=offscreen VALGRIND_OPTS=--separate-threads=yes \
    "$build/bench/bench_handlers" -callgrind -o "$results/handlers-callgrind.csv,csv" \
    -o "$results/handlers-callgrind.txt,txt" >/dev/null 2>&1)
# value FILE FUNCTION TAG: the figure of one benchmark row
value() { awk -F, -v f="\"$2\"" -v t="\"$3\"" '$1 == f && $2 == t {print $4}' "$1"; }
# movement: the mean of the six moves
movement() {
    awk -F, '$1 == "\"movementStep\"" {sum += $4; n++} END {printf "%.6g", sum / n}' "$1"
}
handler_row() { # label game floor goal  (both in the same unit)
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$4"
}
handler_table() { # FILE UNIT FORMAT
    local f=$1 fmt=$3
    local fills1 fills2 stores20 stores10 moves
    fills1=$(value "$f" floorFills "dpr 1")
    fills2=$(value "$f" floorFills "dpr 2")
    stores20=$(value "$f" floorColourStores 20000)
    stores10=$(value "$f" floorColourStores 10000)
    moves=$(value "$f" floorWidgetMoves "")
    n() { awk -v v="$1" -v fmt="$fmt" 'BEGIN {printf fmt, v}'; }
    add() { awk -v a="$1" -v b="$2" 'BEGIN {print a + b}'; }
    printf '| Handler (%s) | Dekamira | Floor | Ratio | Floor is |\n|---|---|---|---|---|\n' "$2"
    handler_row "Turn refresh" "$(n "$(value "$f" turnRefresh "")")" "$(n "$fills1")" \
        "256 fills, DPR 1"
    handler_row "PaintGradient, DPR 1" "$(n "$(value "$f" paintGradient "dpr 1")")" \
        "$(n "$fills1")" "256 fills, DPR 1"
    handler_row "PaintGradient, DPR 2" "$(n "$(value "$f" paintGradient "dpr 2")")" \
        "$(n "$fills2")" "256 fills, DPR 2"
    handler_row "Hit (flash included)" "$(n "$(value "$f" hit "")")" \
        "$(n "$(add "$stores20" "$fills1")")" "20000 colour stores + 256 fills"
    handler_row "Miss (box answered by the fake)" "$(n "$(value "$f" miss "")")" \
        "$(n "$(add "$stores10" "$fills1")")" "10000 colour stores + 256 fills"
    handler_row "Movement step (mean of the 6 moves)" "$(n "$(movement "$f")")" "$(n "$moves")" \
        "3 shows, 6 moves, 3 hides of plain widgets"
    handler_row "Laser shot" "$(n "$(value "$f" laserShot "")")" \
        "$(n "$(add "$fills1" "$moves")")" "256 fills + the widget moves"
}

# ---- 3. School day ----------------------------------------------------------
say "== school day: $hours hours of play in one process (load $(load))"
day_load=$(load)
(cd "$work" && XDG_DATA_HOME=$work/day QT_QPA_PLATFORM=offscreen \
    "$build/bench/bench_schoolday" "$hours" 2>/dev/null >"$results/schoolday.txt")
field() { grep "^$1 " "$results/schoolday.txt" | tr ' ' '\n' | awk -F= -v k="$2" '$1 == k {print $2}'; }

visible_boxes() { xdotool search --onlyvisible --name '^Dekamira$' 2>/dev/null || true; }
# One game in the real window: the name and the greeting answered, one
# laser shot, then the CPU the game takes over idle_seconds. Appends
# "<percent of one core> <targets moving> <RSS KiB>" to idle.txt.
idle_run() {
    local data name_box window height moving shots ticks_before ticks_after rss
    data=$(mktemp -d -p "$work")
    XDG_DATA_HOME=$data "$game" >>"$results/idle-game.log" 2>&1 &
    game_pid=$!
    name_box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Dekamira$' | head -n 1)
    sleep 0.5
    xdotool type --delay 30 Anna
    xdotool key Return
    # The greeting is a box of its own; Enter answers it once it is there.
    for _ in $(seq 50); do
        visible_boxes | grep -qvx "$name_box" && break
        sleep 0.2
    done
    sleep 0.3
    xdotool key Return
    window=
    for _ in $(seq 50); do
        sleep 0.2
        for candidate in $(visible_boxes); do
            if xdotool getwindowgeometry "$candidate" | grep -q 'Geometry: 608x'; then
                window=$candidate
            fi
        done
        [ -n "$window" ] && break
    done
    [ -n "$window" ] || { say "the game window did not show"; exit 1; }
    height=$(xdotool getwindowgeometry "$window" | awk -F'[x ]' '/Geometry/ {print $NF}')
    # The bottom right corner of the client area holds no control: a laser
    # shot, which sets the targets moving.
    xdotool mousemove --window "$window" 590 $((height - 12)) click 1
    sleep 3
    moving=unchecked
    if command -v import >/dev/null; then
        # Below the clock, only the targets change.
        shots=$(for _ in 1 2 3; do
            import -window "$window" -crop 608x400+0+260 png:- | md5sum
            sleep 1.4
        done | sort -u | wc -l)
        if [ "$shots" -gt 1 ]; then moving=yes; else moving=no; fi
    fi
    ticks_before=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
    sleep "$idle_seconds"
    ticks_after=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status")
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    awk -v t=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" -v d="$idle_seconds" \
        -v m="$moving" -v r="$rss" 'BEGIN {printf "%.2f %s %s\n", 100 * t / hz / d, m, r}' \
        >>"$results/idle.txt"
}
say "== idle CPU: the real window for $idle_seconds s, targets moving, $idle_runs games (load $(load))"
idle_load=$(load)
for _ in $(seq "$idle_runs"); do idle_run; done
cpu_percent=$(cut -d' ' -f1 "$results/idle.txt" | median)
cpu_all=$(cut -d' ' -f1 "$results/idle.txt" | paste -sd/ - | sed 's|/| / |g')
moving=$(cut -d' ' -f2 "$results/idle.txt" | sort -u | paste -sd, -)
idle_rss=$(cut -d' ' -f3 "$results/idle.txt" | median)

# ---- The table ---------------------------------------------------------------
growth_kib=$(field growth rss_kib)
growth_heap=$(field growth heap_bytes)
cat <<EOF
Dekamira benchmarks, $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6)
Command: bash bench/run_all.sh
Load average (1 min) at the start of each part: start-up $startup_load, handlers $handlers_load, school day $day_load, idle CPU $idle_load

### Start-up: launch to the name box mapped (Xvfb), median of $runs interleaved runs

| Figure | Dekamira | Floor (bench/floor_inputbox) | Ratio | Goal |
|---|---|---|---|---|
| Time to the name box | $game_ms ms | $floor_ms ms | $(ratio "$game_ms" "$floor_ms") | <= 1.25: $(verdict "$(ratio "$game_ms" "$floor_ms")" 1.25) |
| Peak memory (max RSS) | $game_kib KiB | $floor_kib KiB | $(ratio "$game_kib" "$floor_kib") | <= 1.25: $(verdict "$(ratio "$game_kib" "$floor_kib")" 1.25) |
| Instructions, launch to the box drawn (callgrind) | $game_instructions | $floor_instructions | $(ratio "$game_instructions" "$floor_instructions") | |

### Handlers beside their floors, same run

$(handler_table "$results/handlers-callgrind.csv" "instructions, callgrind" "%.0f")

$(handler_table "$results/handlers-wall.csv" "wall ms, median of 7" "%.4f")

Goals: a hit under 1 ms: $(awk -v v="$(value "$results/handlers-wall.csv" hit "")" 'BEGIN {printf "%.3f", v}') ms, $(verdict "$(value "$results/handlers-wall.csv" hit "")" 1).
The refresh within 3x its floor: $(ratio "$(value "$results/handlers-callgrind.csv" turnRefresh "")" "$(value "$results/handlers-callgrind.csv" floorFills "dpr 1")")x in instructions, $(verdict "$(ratio "$(value "$results/handlers-callgrind.csv" turnRefresh "")" "$(value "$results/handlers-callgrind.csv" floorFills "dpr 1")")" 3); $(ratio "$(value "$results/handlers-wall.csv" turnRefresh "")" "$(value "$results/handlers-wall.csv" floorFills "dpr 1")")x in wall time.

### A school day

| Figure | Value | Goal |
|---|---|---|
| RSS after 10 minutes (two games) | $(field early rss_kib) KiB | |
| RSS after the first hour (warm-up) | $(field warm rss_kib) KiB | |
| RSS after $hours hours | $(field end rss_kib) KiB | |
| RSS growth, first hour to the end | $growth_kib KiB | < 1024 KiB: $(verdict "$growth_kib" 1023) |
| RSS growth, 10 minutes to the end | $(field growth_since_early rss_kib) KiB | |
| Heap in use (malloc) after 10 min / 1 h / at the end | $(field early heap_bytes) / $(field warm heap_bytes) / $(field end heap_bytes) bytes (+$growth_heap after the first hour) | |
| CPU of the real window, targets moving, over $idle_seconds s (median of $idle_runs games: $cpu_all) | $cpu_percent % of one core (targets moving: $moving; RSS $idle_rss KiB) | < 1 %: $(verdict "$cpu_percent" 0.99) |

Played: $(grep '^clock_ticks' "$results/schoolday.txt")
EOF
say "raw results: $results"
