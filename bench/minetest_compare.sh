#!/usr/bin/env bash
# Frame rate of the game at the spawn against Debian's minetest (fresh world, default view
# range, standing still) under the same Xvfb screen and window size, interleaved rounds.
# Both are timed the same way: Mesa's HUD dumps the frames per second of each half second
# (GALLIUM_HUD_DUMP_DIR), the first WARM_S seconds are dropped, the median of the rest counts.
# Both run on the same cores (Xvfb included) with as many llvmpipe threads as cores, so a
# round is repeatable on a shared machine when the cores are kept free of other work.
# Run by hand, never from test.sh:  bench/minetest_compare.sh [rounds] [seconds] [cores]
# (cores as taskset takes them, "8-10"; all of the machine's by default). JAZIRA_BIN names
# another game binary (build/jazira by default).
set -euo pipefail
export PATH="$PATH:/usr/games"  # where Debian puts minetest
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-3}"
run_s="${2:-50}"
cores="${3:-0-$(($(nproc --all) - 1))}"
warm_s=15
size_w=540
size_h=960
game="${JAZIRA_BIN:-$root/build/jazira}"
work="$(mktemp -d /tmp/jazira-vs-minetest.XXXXXX)"

need=()
command -v minetest >/dev/null || need+=(minetest)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
if ((${#need[@]})); then
  echo "COMPARE installing ${need[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
[ -x "$game" ] || { echo "COMPARE no game binary at $game: run scripts/build first"; exit 2; }
threads=$(taskset -c "$cores" nproc) || { echo "COMPARE bad core list: $cores"; exit 2; }
export LP_NUM_THREADS="$threads"
echo "COMPARE cores=$cores llvmpipe_threads=$threads window=${size_w}x${size_h} game=$game"

# The median of one run's per-period fps values after the warm-up, or "none".
median_fps() {
  local file="$1" skip=$((warm_s * 2))
  [ -s "$file" ] || { echo none; return; }
  awk '{print $NF}' "$file" | tail -n +$((skip + 1)) | sort -n |
    awk '{v[NR]=$1} END {if (NR == 0) print "none"; else print v[int((NR + 1) / 2)]}'
}

# Runs a command under a fresh Xvfb for run_s seconds with the HUD dumping fps into dir.
timed_run() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=0.5 GALLIUM_HUD_DUMP_DIR="$dir" \
    taskset -c "$cores" timeout --signal=TERM "$run_s" xvfb-run -a -s "-screen 0 1080x1920x24" "$@" >"$dir/log.txt" 2>&1 || true
  median_fps "$dir/fps"
}

minetest_world() {
  local dir="$1"
  rm -rf "$dir"
  mkdir -p "$dir/world"
  printf 'gameid = minetest\nbackend = sqlite3\ncreative_mode = false\nenable_damage = false\n' \
    >"$dir/world/world.mt"
  printf 'screen_w = %s\nscreen_h = %s\nfixed_map_seed = 1234\nwanted_fps = 1000\nfps_max = 1000\nfps_max_unfocused = 1000\npause_on_lost_focus = false\nvsync = false\nenable_sound = false\nmenu_last_game = minetest\n' \
    "$size_w" "$size_h" >"$dir/minetest.conf"
}

declare -a game_fps mt_fps
for r in $(seq 1 "$rounds"); do
  # The lobby's start button, as drawn in a 540x960 window (its centre at x 270, y 905). No
  # focus wait before the click: without a window manager the focus never comes.
  start_x=$((270 * size_w / 540))
  start_y=$((905 * size_h / 960))
  g=$(XDG_DATA_HOME="$work/game$r/data" JAZIRA_WORKSPACE="$work/game$r" timed_run "$work/game$r" sh -c \
    "'$game' --window=${size_w}x${size_h} --frame-log & pid=\$!; sleep 6; for i in 1 2 3; do \
     xdotool search --sync --name Jazira mousemove --window %1 $start_x $start_y \
     mousedown 1 sleep 0.2 mouseup 1; sleep 2; done; wait \$pid")
  if ! grep -q "^STAGE hud_after" "$work/game$r/log.txt"; then
    echo "COMPARE round=$r the game never left the lobby (the start click was not taken): its fps is not counted"
    g=none
  fi
  minetest_world "$work/mt$r"
  m=$(HOME="$work/mt$r" timed_run "$work/mt$r/hud" minetest --go --world "$work/mt$r/world" \
    --config "$work/mt$r/minetest.conf" --name bench)
  echo "COMPARE round=$r jazira_fps=$g minetest_fps=$m"
  # Where the game's frames went in its last reported period (median ms of each part).
  grep "^FRAME parts" "$work/game$r/log.txt" | tail -1 | sed "s/^/COMPARE round=$r jazira /" || true
  game_fps+=("$g")
  mt_fps+=("$m")
done
med() { printf '%s\n' "$@" | grep -v none | sort -n | awk '{v[NR]=$1} END {print NR ? v[int((NR + 1) / 2)] : "none"}'; }
gm=$(med "${game_fps[@]}")
mm=$(med "${mt_fps[@]}")
ratio=$(awk -v g="$gm" -v m="$mm" 'BEGIN {if (g + 0 > 0 && m + 0 > 0) printf "%.2f", g / m; else print "none"}')
echo "COMPARE median jazira_fps=$gm minetest_fps=$mm jazira_over_minetest=$ratio window=${size_w}x${size_h} cores=$cores logs=$work"
