#!/usr/bin/env bash
# Runs every benchmark of the game and prints the tables for docs/benchmarks.md.
# Each figure stands beside a floor measured in the same run, and the bare
# floor (a program that links Qt Widgets alone) is always one of them:
#   1. start-up: the instructions from launch to the end of the name box's
#      first paint (callgrind), the time to the box mapped (paired, interleaved
#      runs) and the peak memory at the box, in a private Xvfb;
#   2. the handlers, alone and with the repaint they cause, beside their
#      floors (for a repaint, also the same pixels drawn by bare Qt):
#      instruction counts under callgrind, and wall time;
#   3. the first sound: from the click to the effect started, in a fresh
#      process each time;
#   4. a school day: eight hours of play in one process (memory growth);
#   5. idle CPU: the real window while its targets move, beside a bare window
#      doing the same moves and clock label at the same time.
#
# Usage: bash bench/run_all.sh [BUILD_DIR]       (build/ by default)
# Knobs: DEKAMIRA_BENCH_RUNS (start-up runs per program, 11),
#        DEKAMIRA_BENCH_SOUND_RUNS (first-sound processes, 11),
#        DEKAMIRA_BENCH_IDLE_SECONDS (60), DEKAMIRA_BENCH_IDLE_RUNS (3 games),
#        DEKAMIRA_BENCH_HOURS (8). The defaults take about ten minutes.
# Needs Xvfb, xdotool and valgrind (apt install xvfb xdotool valgrind).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
runs=${DEKAMIRA_BENCH_RUNS:-11}
sound_runs=${DEKAMIRA_BENCH_SOUND_RUNS:-11}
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
cmake --build "$build" -j2 --target dekamira floor_inputbox floor_inputbox_bare floor_idle \
    startup_probe bench_handlers bench_firstsound bench_schoolday >&2

results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid=
game_pid=
floor_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$floor_pid" ] && kill "$floor_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work QT_ASSUME_STDERR_HAS_CONSOLE=1

game=$build/dekamira
probe=$build/bench/startup_probe
declare -A startup_binary=(
    [dekamira]=$game
    [bare]=$build/bench/floor_inputbox_bare
    [mmsvg]=$build/bench/floor_inputbox
)
startup_programs=(dekamira bare mmsvg)

# A private X server, wide enough for the game's window and the idle floor's
# side by side; -noreset keeps it whole between the programs.
Xvfb -displayfd 3 -screen 0 1400x800x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN {print (v <= goal) ? "met" : "NOT met"}'; }
millions() { awk -v v="$1" 'BEGIN {printf "%.1f M", v / 1e6}'; }
mib() { awk -v v="$1" 'BEGIN {printf "%.1f MiB", v / 1024}'; }

# ---- 1. Start-up ---------------------------------------------------------
say "== start-up: $runs rounds of the three programs, interleaved (load $(load))"
startup_load=$(load)
: >"$results/startup.txt"
for run in $(seq "$runs"); do
    # Each round starts with another program, so none always goes first.
    for k in 0 1 2; do
        program=${startup_programs[$(((run + k) % 3))]}
        data=$(mktemp -d -p "$work")
        # The box is left half a second to draw itself before the program
        # is ended, so the peak memory includes its first paint.
        if ! read -r ms kib < <(XDG_DATA_HOME=$data "$probe" Dekamira 500 \
            "${startup_binary[$program]}"); then
            say "$program showed no box titled Dekamira"
            exit 1
        fi
        echo "$program $run $ms $kib" >>"$results/startup.txt"
        rm -rf "$data"
    done
done
startup_column() { awk -v p="$1" -v c="$2" '$1 == p {print $c}' "$results/startup.txt"; }
# The median of the ratios of the game to a floor within each round.
paired_ratio() {
    awk -v f="$1" -v c="$2" '$1 == "dekamira" {g[$2] = $c} $1 == f {b[$2] = $c}
        END {for (r in g) print g[r] / b[r]}' "$results/startup.txt" | median |
        awk '{printf "%.2f", $1}'
}
declare -A startup_ms startup_kib
for program in "${startup_programs[@]}"; do
    startup_ms[$program]=$(startup_column "$program" 3 | median)
    startup_kib[$program]=$(startup_column "$program" 4 | median)
done
# The instructions from launch to the end of the box's first paint: the
# first flush of a backing store is the box's, nothing being shown before
# it. Callgrind writes the count up to it in its first dump (file .1). A
# forked helper (D-Bus autolaunch) writes a file of its own, without dumps.
startup_instructions() {
    local data
    data=$(mktemp -d -p "$work")
    rm -f "$work"/startup.cg.*
    XDG_DATA_HOME=$data "$probe" Dekamira 1500 valgrind --tool=callgrind \
        --dump-after='QBackingStore::flush*' --callgrind-out-file="$work/startup.cg.%p" \
        "$1" >/dev/null 2>&1
    grep -h '^summary:' "$work"/startup.cg.*.1 | awk '{print $2}' | sort -g | tail -n 1
}
say "== start-up under callgrind"
declare -A startup_ir
for program in "${startup_programs[@]}"; do
    startup_ir[$program]=$(startup_instructions "${startup_binary[$program]}")
done

# ---- 2. Handlers -----------------------------------------------------------
# In the private X server, as the game runs: a repaint ends with the flush to
# the X server.
say "== handlers, wall time (load $(load))"
handlers_load=$(load)
(cd "$work" && QT_QPA_PLATFORM=xcb "$build/bench/bench_handlers" -median 7 \
    -o "$results/handlers-wall.csv,csv" -o "$results/handlers-wall.txt,txt" >/dev/null 2>&1)
say "== handlers, callgrind"
# Qt's image code keeps worker threads; only the thread that runs the
# handler is counted.
(cd "$work" && QT_QPA_PLATFORM=xcb VALGRIND_OPTS=--separate-threads=yes \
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
# What the second floor of a repaint draws, in a window of the game window's size.
same_pixels="256 fills, the background copied whole, each label's frame and caption drawn (QPainter::drawText), each covering control's place filled, flushed"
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
    handler_row "Turn refresh + its repaint" "$(n "$(value "$f" turnRefreshWithRepaint "")")" \
        "$(n "$(value "$f" floorRepaint refresh)")" \
        "256 fills + one plain full-window repaint and flush"
    handler_row "Turn refresh + its repaint" "$(n "$(value "$f" turnRefreshWithRepaint "")")" \
        "$(n "$(value "$f" floorSamePixels refresh)")" "the same pixels drawn by bare Qt: $same_pixels"
    handler_row "PaintGradient, DPR 1" "$(n "$(value "$f" paintGradient "dpr 1")")" \
        "$(n "$fills1")" "256 fills, DPR 1"
    handler_row "PaintGradient, DPR 2" "$(n "$(value "$f" paintGradient "dpr 2")")" \
        "$(n "$fills2")" "256 fills, DPR 2"
    handler_row "Hit (flash included)" "$(n "$(value "$f" hit "")")" \
        "$(n "$(add "$stores20" "$fills1")")" "20000 colour stores + 256 fills"
    handler_row "Hit + its repaint" "$(n "$(value "$f" hitWithRepaint "")")" \
        "$(n "$(value "$f" floorRepaint hit)")" \
        "20000 colour stores + 256 fills + one plain full-window repaint and flush"
    handler_row "Hit + its repaint" "$(n "$(value "$f" hitWithRepaint "")")" \
        "$(n "$(value "$f" floorSamePixels hit)")" \
        "20000 colour stores + the same pixels drawn by bare Qt: $same_pixels"
    handler_row "Miss (box answered by the fake)" "$(n "$(value "$f" miss "")")" \
        "$(n "$(add "$stores10" "$fills1")")" "10000 colour stores + 256 fills"
    handler_row "Movement step (mean of the 6 moves)" "$(n "$(movement "$f")")" "$(n "$moves")" \
        "3 shows, 6 moves, 3 hides of plain widgets"
    handler_row "Laser shot" "$(n "$(value "$f" laserShot "")")" \
        "$(n "$(add "$fills1" "$moves")")" "256 fills + the widget moves"
}

# ---- 3. The first sound -------------------------------------------------------
# The game loads its sound module, and Qt Multimedia with it, at the first
# sound; a fresh process each time, beside one that loaded the module at
# start-up, as the game did when it linked Qt Multimedia.
say "== first sound: $sound_runs fresh processes each way (load $(load))"
sound_load=$(load)
module=$(dirname "$game")/libdekamira_sound_module.so
: >"$results/firstsound.txt"
for run in $(seq "$sound_runs"); do
    for mode in lazy preloaded; do
        if ! read -r started ready < <(QT_QPA_PLATFORM=xcb "$build/bench/bench_firstsound" \
            "$mode" "$module" "$root/assets/suoni/laser.wav" 2>>"$results/firstsound.log"); then
            say "the first sound did not play ($mode)"
            exit 1
        fi
        echo "$mode $run $started $ready" >>"$results/firstsound.txt"
    done
done
sound_column() { awk -v m="$1" -v c="$2" '$1 == m {print $c}' "$results/firstsound.txt"; }
one_decimal() { awk '{printf "%.1f", $1}'; }
sound_started=$(sound_column lazy 3 | median | one_decimal)
sound_ready=$(sound_column lazy 4 | median | one_decimal)
sound_worst=$(sound_column lazy 4 | sort -g | tail -n 1 | one_decimal)
sound_preloaded_started=$(sound_column preloaded 3 | median | one_decimal)
sound_preloaded_ready=$(sound_column preloaded 4 | median | one_decimal)

# ---- 4. School day ----------------------------------------------------------
say "== school day: $hours hours of play in one process (load $(load))"
day_load=$(load)
(cd "$work" && XDG_DATA_HOME=$work/day QT_QPA_PLATFORM=offscreen \
    "$build/bench/bench_schoolday" "$hours" 2>/dev/null >"$results/schoolday.txt")
field() { grep "^$1 " "$results/schoolday.txt" | tr ' ' '\n' | awk -F= -v k="$2" '$1 == k {print $2}'; }

# ---- 5. Idle CPU beside its floor ---------------------------------------------
# cpu_sample PID: "<CPU ns of all its threads> <times they were switched out>"
# (threads still alive; Qt's pool threads live while they have work).
cpu_sample() {
    local ns=0 switches=0 task
    for task in /proc/"$1"/task/*; do
        ns=$((ns + $(cut -d' ' -f1 "$task/schedstat")))
        switches=$((switches + $(awk '/ctxt_switches/ {s += $2} END {print s}' "$task/status")))
    done
    echo "$ns $switches"
}
visible_boxes() { xdotool search --onlyvisible --name '^Dekamira$' 2>/dev/null || true; }
# One game in the real window: the name and the greeting answered, one laser
# shot; then the floor started beside it, and the CPU both take over the
# same idle_seconds. Appends "<game %> <floor %> <game wake-ups/s>
# <floor wake-ups/s> <targets moving> <game RSS KiB>" to idle.txt.
idle_run() {
    local data name_box window height moving shots game_before floor_before game_after
    local floor_after rss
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
    # Enter on the greeting, timed to the game window mapped; the time
    # includes xdotool's own start. The probe stops waiting when what it
    # started ends, so the shell waits on.
    "$probe" Dekamira 0 sh -c 'xdotool key Return; sleep 10' | cut -d' ' -f1 \
        >>"$results/greeting.txt"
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
    # The pointer leaves the window, as a child's hand leaves the mouse.
    xdotool mousemove 1399 799
    XDG_DATA_HOME=$data "$build/bench/floor_idle" >>"$results/idle-floor.log" 2>&1 &
    floor_pid=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^Pavimento$' >/dev/null
    sleep 2
    game_before=$(cpu_sample "$game_pid")
    floor_before=$(cpu_sample "$floor_pid")
    sleep "$idle_seconds"
    game_after=$(cpu_sample "$game_pid")
    floor_after=$(cpu_sample "$floor_pid")
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status")
    kill "$game_pid" "$floor_pid"
    wait "$game_pid" "$floor_pid" 2>/dev/null || true
    game_pid=
    floor_pid=
    awk -v gb="$game_before" -v fb="$floor_before" -v ga="$game_after" -v fa="$floor_after" \
        -v d="$idle_seconds" -v m="$moving" -v r="$rss" 'BEGIN {
            split(gb, g0, " "); split(fb, f0, " "); split(ga, g1, " "); split(fa, f1, " ")
            printf "%.3f %.3f %.1f %.1f %s %s\n", (g1[1] - g0[1]) / 1e7 / d,
                (f1[1] - f0[1]) / 1e7 / d, (g1[2] - g0[2]) / d, (f1[2] - f0[2]) / d, m, r
        }' >>"$results/idle.txt"
}
say "== idle CPU: the window and its floor for $idle_seconds s, $idle_runs games (load $(load))"
idle_load=$(load)
: >"$results/idle.txt"
: >"$results/greeting.txt"
for _ in $(seq "$idle_runs"); do idle_run; done
idle_column() { cut -d' ' -f"$1" "$results/idle.txt"; }
idle_game=$(idle_column 1 | median)
idle_floor=$(idle_column 2 | median)
idle_ratio=$(awk '{print $1 / $2}' "$results/idle.txt" | median)
idle_ratios=$(awk '{printf "%.2f\n", $1 / $2}' "$results/idle.txt" | paste -sd/ - | sed 's|/| / |g')
idle_game_wakeups=$(idle_column 3 | median)
idle_floor_wakeups=$(idle_column 4 | median)
moving=$(idle_column 5 | sort -u | paste -sd, -)
greeting_ms=$(median <"$results/greeting.txt")
idle_rss=$(idle_column 6 | median)

# ---- The tables ----------------------------------------------------------------
cg=$results/handlers-callgrind.csv
refresh_ir=$(value "$cg" turnRefreshWithRepaint "")
refresh_floor_ir=$(value "$cg" floorRepaint refresh)
hit_ir=$(value "$cg" hitWithRepaint "")
hit_floor_ir=$(value "$cg" floorRepaint hit)
startup_ir_ratio=$(ratio "${startup_ir[dekamira]}" "${startup_ir[bare]}")
startup_ms_ratio=$(paired_ratio bare 3)
startup_kib_ratio=$(paired_ratio bare 4)
refresh_ratio=$(ratio "$refresh_ir" "$refresh_floor_ir")
hit_ratio=$(ratio "$hit_ir" "$hit_floor_ir")
refresh_same_ir=$(value "$cg" floorSamePixels refresh)
hit_same_ir=$(value "$cg" floorSamePixels hit)
idle_ratio=$(awk -v v="$idle_ratio" 'BEGIN {printf "%.2f", v}')
growth_kib=$(field growth rss_kib)
growth_heap=$(field growth heap_bytes)
cat <<EOF
Dekamira benchmarks, $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), build $(awk -F= '/^CMAKE_BUILD_TYPE:/ {print $2}' "$build/CMakeCache.txt")
Command: DEKAMIRA_BENCH_RUNS=$runs DEKAMIRA_BENCH_SOUND_RUNS=$sound_runs DEKAMIRA_BENCH_IDLE_SECONDS=$idle_seconds DEKAMIRA_BENCH_IDLE_RUNS=$idle_runs DEKAMIRA_BENCH_HOURS=$hours bash bench/run_all.sh
Load average (1 min) at the start of each part: start-up $startup_load, handlers $handlers_load, first sound $sound_load, school day $day_load, idle CPU $idle_load

### The figures and their goals

| Figure | Dekamira | Floor | Ratio | Goal |
|---|---|---|---|---|
| Launch → name box, instructions (to the end of its first paint) | $(millions "${startup_ir[dekamira]}") | bare Qt Widgets program with one \`QInputDialog\`: $(millions "${startup_ir[bare]}") | $startup_ir_ratio | ≤ 1.15: $(verdict "$startup_ir_ratio" 1.15) |
| Launch → name box, time (median of $runs paired runs) | ${startup_ms[dekamira]} ms | ${startup_ms[bare]} ms | $startup_ms_ratio | ≤ 1.15: $(verdict "$startup_ms_ratio" 1.15) |
| Peak memory at the name box | $(mib "${startup_kib[dekamira]}") | $(mib "${startup_kib[bare]}") | $startup_kib_ratio | ≤ 1.08: $(verdict "$startup_kib_ratio" 1.08) |
| Turn refresh + the repaint it causes, instructions | $(millions "$refresh_ir") | 256 fills + one plain full-window repaint and flush: $(millions "$refresh_floor_ir") | $refresh_ratio | ≤ 1.5: $(verdict "$refresh_ratio" 1.5) |
| Turn refresh + the repaint it causes, beside the same pixels drawn by bare Qt | $(millions "$refresh_ir") | 256 fills + the background, the labels' captions and frames and the covering controls drawn plainly, repainted whole and flushed: $(millions "$refresh_same_ir") | $(ratio "$refresh_ir" "$refresh_same_ir") | (the goal stands against the bare floor) |
| Hit + repaint, instructions | $(millions "$hit_ir") | 20000 colour stores + the same: $(millions "$hit_floor_ir") | $hit_ratio | ≤ 1.5: $(verdict "$hit_ratio" 1.5) |
| Hit + repaint, beside the same pixels drawn by bare Qt | $(millions "$hit_ir") | 20000 colour stores + the same pixels: $(millions "$hit_same_ir") | $(ratio "$hit_ir" "$hit_same_ir") | (the goal stands against the bare floor) |
| First sound: its click to its wave loaded and ready for the output (median of $sound_runs fresh processes; worst $sound_worst ms) | $sound_ready ms, the module and Qt Multimedia loaded at the click (effect started after $sound_started ms) | the module loaded at start-up: $sound_preloaded_ready ms (started after $sound_preloaded_started ms) | | ≤ 16 ms (one frame): $(verdict "$sound_ready" 16) |
| CPU while the targets move and nothing is clicked (median of $idle_runs runs of $idle_seconds s: $idle_ratios) | $idle_game % of a core | a bare window doing the same widget moves and clock label, at the same time: $idle_floor % | $idle_ratio | ≤ 1.2: $(verdict "$idle_ratio" 1.2) |

Ratios of time and memory are the medians of the ratios within each round.
Beside the floor that also loads Qt Multimedia and Svg (\`bench/floor_inputbox\`):
$(millions "${startup_ir[mmsvg]}") instructions ($(ratio "${startup_ir[dekamira]}" "${startup_ir[mmsvg]}")), ${startup_ms[mmsvg]} ms ($(paired_ratio mmsvg 3)), $(mib "${startup_kib[mmsvg]}") ($(paired_ratio mmsvg 4)).
Wake-ups while idle (threads switched out, per second, median): the game $idle_game_wakeups, its floor $idle_floor_wakeups. Targets moving: $moving.
The greeting answered (Enter) to the game window mapped: $greeting_ms ms (median of $idle_runs, xdotool's own start included).

### Handlers beside their floors, same run (xcb, private Xvfb)

$(handler_table "$results/handlers-callgrind.csv" "instructions, callgrind" "%.0f")

$(handler_table "$results/handlers-wall.csv" "wall ms, median of 7" "%.4f")

Goals: a hit under 1 ms: $(awk -v v="$(value "$results/handlers-wall.csv" hit "")" 'BEGIN {printf "%.3f", v}') ms, $(verdict "$(value "$results/handlers-wall.csv" hit "")" 1) ($(awk -v v="$(value "$results/handlers-wall.csv" hitWithRepaint "")" 'BEGIN {printf "%.3f", v}') ms with its repaint).
The refresh within 3x its floor: $(ratio "$(value "$cg" turnRefresh "")" "$(value "$cg" floorFills "dpr 1")")x in instructions, $(verdict "$(ratio "$(value "$cg" turnRefresh "")" "$(value "$cg" floorFills "dpr 1")")" 3); $(ratio "$(value "$results/handlers-wall.csv" turnRefresh "")" "$(value "$results/handlers-wall.csv" floorFills "dpr 1")")x in wall time.

### A school day

| Figure | Value | Goal |
|---|---|---|
| RSS after 10 minutes (two games) | $(field early rss_kib) KiB | |
| RSS after the first hour (warm-up) | $(field warm rss_kib) KiB | |
| RSS after $hours hours | $(field end rss_kib) KiB | |
| RSS growth, first hour to the end | $growth_kib KiB | < 1024 KiB: $(verdict "$growth_kib" 1023) |
| RSS growth, 10 minutes to the end | $(field growth_since_early rss_kib) KiB | |
| Heap in use (malloc) after 10 min / 1 h / at the end | $(field early heap_bytes) / $(field warm heap_bytes) / $(field end heap_bytes) bytes (+$growth_heap after the first hour) | |
| RSS of the real window after $idle_seconds s with its targets moving (median) | $idle_rss KiB | |

Played: $(grep '^clock_ticks' "$results/schoolday.txt")
EOF
say "raw results: $results"
