#!/usr/bin/env bash
# Plays the built game in a real X window, as a player's desktop runs it:
# its own X server (Xvfb), real SDL video, real key events (xdotool) and
# screenshots of what the server shows. Once without a window manager
# (title, Alt+Enter, the main menu, Quit) and once with one (openbox): the
# title full screen, Alt+Enter to a window, the menus into a match, F1,
# Alt+Enter back to full screen, and the window manager's close.
#
# Every wait is bounded and polls for what it waits for, so a slow or busy
# machine only makes it slower. On a failure the screenshots stay in
# build/window-test/ and what was seen is printed.
#
# WINDOW_TEST_DISPLAY=:N uses that display number; without it the X server
# takes the first free one itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh xvfb openbox xdotool imagemagick wmctrl

game_dir=build/release/game
game=$game_dir/grassvane
[ -x "$game" ] || { echo "window test: $game is not built" >&2; exit 1; }
out=$PWD/build/window-test
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
started=$SECONDS

# Screen and picture sizes: the picture scaled to fit, aspect kept, with
# black bars on the sides it does not fill.
screen_w=1280 screen_h=1024 pic_w=640 pic_h=480
if [ $((screen_w * pic_h)) -le $((screen_h * pic_w)) ]; then
  fit_w=$screen_w fit_h=$((screen_w * pic_h / pic_w))
else
  fit_h=$screen_h fit_w=$((screen_h * pic_w / pic_h))
fi
fit_x=$(((screen_w - fit_w) / 2)) fit_y=$(((screen_h - fit_h) / 2))

xvfb_pid="" wm_pid="" game_pid=""
stop() {  # pid: ends a process we started and reaps it
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$game_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say() { printf 'window test [%3ds]: %s\n' $((SECONDS - started)) "$*"; }

run=setup  # the run under way: its screenshots are $out/$run-*
seen=""  # what the last check measured, for the failure message
fail() {
  say "FAILED ($run): $*"
  [ -z "$seen" ] || echo "  last seen: $seen"
  if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then echo "  the game is no longer running"; fi
  for f in "$work/$run.err" "$work/$run/data/gvdebug.txt" "$work/xvfb.log" "$work/wm.log"; do
    [ -s "$f" ] && { echo "  --- $(basename "$f"):"; sed 's/^/  /' "$f" | tail -n 40; }
  done
  # PNG for the log's readers; the comparisons read the cheaper PPM.
  for f in "$out"/*.ppm; do
    [ -e "$f" ] && timeout 60 convert "$f" "${f%.ppm}.png" && rm -f "$f"
  done
  echo "  screenshots and the game's own frames: $out/"
  exit 1
}

# Bounded commands: no X tool may hang the test.
x() { timeout 60 "$@"; }

# -- Pictures -------------------------------------------------------------
# PPM, not PNG: encoding a PNG of the whole screen costs seconds on a busy
# machine, and polls take many.
shot_root() { x import -window root -depth 8 "$out/$run-$1.ppm" && echo "$out/$run-$1.ppm"; }
shot_window() { x import -window "$win" -depth 8 "$out/$run-$1.ppm" && echo "$out/$run-$1.ppm"; }

# Root-mean-square difference of two pictures of one size, 0 (the same) to
# 1; 1 when they cannot be compared.
rmse() {
  local r
  r=$(x compare -metric RMSE "$1" "$2" null: 2>&1 || true)
  case "$r" in *"("*")"*) r=${r##*(}; echo "${r%)*}" ;; *) echo 1 ;; esac
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The brightest value (0..1) in a region of the screen.
brightest() { x convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }

# The game's picture as the full screen should show it: scaled up the way
# the game's renderer scales (linear filtering), for comparing with the
# screen's middle.
fitted() {
  local f
  f="$work/$run-fitted-$(basename "$1").ppm"
  [ -e "$f" ] || x convert "$1" -filter triangle -resize "${fit_w}x${fit_h}!" -depth 8 "$f"
  echo "$f"
}
middle() { x convert "$1" -crop "${fit_w}x${fit_h}+${fit_x}+${fit_y}" +repage -depth 8 "$work/middle.ppm" && echo "$work/middle.ppm"; }

# Black bars where the picture does not reach (2 pixels kept off the
# picture's edge for the scaler's blending).
bars_black() {
  local shot=$1 m
  if [ "$fit_y" -gt 2 ]; then
    m=$(brightest "$shot" "${screen_w}x$((fit_y - 2))+0+0")
    below "$m" 0.02 || { seen="top bar brightest $m"; return 1; }
    m=$(brightest "$shot" "${screen_w}x$((fit_y - 2))+0+$((fit_y + fit_h + 2))")
    below "$m" 0.02 || { seen="bottom bar brightest $m"; return 1; }
  fi
  if [ "$fit_x" -gt 2 ]; then
    m=$(brightest "$shot" "$((fit_x - 2))x${screen_h}+0+0")
    below "$m" 0.02 || { seen="left bar brightest $m"; return 1; }
    m=$(brightest "$shot" "$((fit_x - 2))x${screen_h}+$((fit_x + fit_w + 2))+0")
    below "$m" 0.02 || { seen="right bar brightest $m"; return 1; }
  fi
}

# -- Waiting --------------------------------------------------------------
# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local limit=$1 what=$2 deadline=$((SECONDS + $1))
  shift 2
  seen=""
  until "$@"; do
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then fail "the game ended while waiting for $what"; fi
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $limit s for: $what"
    sleep 0.25
  done
  say "$what"
}

win=""
window_found() {
  win=$(x xdotool search --onlyvisible --name '^Grassvane$' 2>/dev/null | head -n 1) || true
  [ -n "$win" ]
}
window_is() {  # WIDTH HEIGHT
  local WIDTH=0 HEIGHT=0
  eval "$(x xdotool getwindowgeometry --shell "$win" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
  seen="window ${WIDTH}x${HEIGHT}"
  [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ]
}

# Key presses as a keyboard makes them (XTEST), into the focused window.
# Without a window manager nobody gives the window the focus: we do.
key() {
  [ -n "$wm_pid" ] || x xdotool windowfocus "$win" 2>/dev/null || true
  x xdotool key "$@" || fail "xdotool could not press $*"
}

# Full screen, showing the picture REF (640x480) scaled with its bars.
full_screen_shows() {
  local ref=$1 shot d
  window_is "$screen_w" "$screen_h" || return 1
  shot=$(shot_root "$2") || return 1
  bars_black "$shot" || return 1
  d=$(rmse "$(middle "$shot")" "$(fitted "$ref")")
  seen="full screen, picture differs from $(basename "$ref") by $d"
  below "$d" 0.02
}

# A window of the picture's size showing the picture REF.
window_shows() {
  local ref=$1 shot d
  window_is "$pic_w" "$pic_h" || return 1
  shot=$(shot_window "$2") || return 1
  d=$(rmse "$shot" "$ref")
  seen="window, picture differs from $(basename "$ref") by $d"
  below "$d" 0.01
}

# The main menu in the window; twenty idle seconds there bring the title
# back (a busy machine can take that long), which Space ends again.
main_menu_in_window() {
  if window_shows "$frames/frame00060.png" menu; then
    cp "$out/$run-menu.ppm" "$work/last.ppm"
    return 0
  fi
  local d
  d=$(rmse "$out/$run-menu.ppm" "$frames/frame00010.png")
  if below "$d" 0.01; then key space; fi
  return 1
}

# Looks at the window; NOW is the new shot, MOVED how far it is from the
# last look. A screen at rest moves less than AT_REST: the radar's blinking
# dots move it by about 0.004; a match being played by 0.05 and more.
now="" moved=1 at_rest=0.01
look() {
  now=$(shot_window "$1") || return 1
  moved=1
  [ ! -e "$work/last.ppm" ] || moved=$(rmse "$now" "$work/last.ppm")
  cp "$now" "$work/last.ppm"
}
# After a menu key: a new screen, come to rest.
settled_change() {  # BEFORE NAME
  look "$2" || return 1
  local d
  d=$(rmse "$now" "$1")
  seen="differs from before by $d, from the last look by $moved"
  below 0.01 "$d" && below "$moved" "$at_rest"
}
menu_step() {  # KEY WHAT NAME: press KEY on the screen at rest (the last look), wait for the next
  mv "$work/last.ppm" "$work/before.ppm"
  key "$1"
  wait_for 120 "$2" settled_change "$work/before.ppm" "$3"
}

# The match in the window: G the share of pitch green, PANEL that where the
# statistics panel stands on the right.
g="" panel=""
look_at_match() {
  look "$1" || return 1
  read -r g panel < <(x convert "$now" -sample 50% -fx '(g > r + 0.06 && g > b + 0.06) ? 1 : 0' \
    \( +clone -crop 85x150+222+50 \) -format '%[fx:mean] ' info:)
  seen="pitch green $g, where the statistics show $panel, moved by $moved"
}
# Being played: pitch green nearly everywhere, no statistics panel (the
# walk-on has one), and the picture moving between looks (the menus over
# the pitch stand still).
playing() {
  look_at_match "$1" && below 0.85 "$g" && below 0.95 "$panel" && below "$at_rest" "$moved"
}
# Paused: the statistics panel over the right of the pitch, standing still.
paused() {
  look_at_match "$1" && below 0.8 "$g" && below "$panel" 0.85 && below "$moved" "$at_rest"
}

exited() { ! kill -0 "$game_pid" 2>/dev/null; }

# -- The X server and the game ---------------------------------------------
if [ -n "${WINDOW_TEST_DISPLAY:-}" ]; then
  Xvfb "$WINDOW_TEST_DISPLAY" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$WINDOW_TEST_DISPLAY
else
  Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  has_display() { grep -q '^[0-9]' "$work/display" 2>/dev/null || { ! kill -0 "$xvfb_pid" 2>/dev/null && fail "the X server did not start"; }; }
  wait_for 60 "the X server's display number" has_display
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
fi
screen_up() { x xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for 60 "the X server on $DISPLAY" screen_up

start_game() {  # RUN: a fresh data folder of the build's data, our own settings
  run=$1
  mkdir -p "$work/$run/data" "$work/$run/config" "$work/$run/home"
  for d in "$game_dir"/*/; do
    case $(basename "$d") in replays | saves | screenshots) ;; *) cp -a "$d" "$work/$run/data/" ;; esac
  done
  frames=$out/$run-frames
  # Frame 10 is the title as it stays, 60 the main menu come to rest.
  env -i PATH="$PATH" HOME="$work/$run/home" DISPLAY="$DISPLAY" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    GRASSVANE_DATA="$work/$run/data" GRASSVANE_CONFIG_DIR="$work/$run/config" \
    GRASSVANE_CAPTURE="$frames" GRASSVANE_CAPTURE_FRAMES=10,60 \
    "$game" >"$work/$run.err" 2>&1 &
  game_pid=$!
  has_title() { [ -s "$frames/frame00010.png" ]; }
  wait_for 300 "the title presented" has_title
  wait_for 120 "a window" window_found
  wait_for 120 "the title full screen with its bars" full_screen_shows "$frames/frame00010.png" title
}

# The game ends by itself with status 0 and no complaint.
ended_well() {
  wait_for 120 "the game's end" exited
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  [ ! -s "$work/$run/data/gvdebug.txt" ] || fail "the game wrote a debug log"
}

# Without a window manager: the window must place and size itself.
start_game bare
key alt+Return
wait_for 120 "a 640x480 window showing the main menu" main_menu_in_window
menu_step Up "\"Quit\" chosen" quit
key Return
ended_well
say "without a window manager: passed"

# With a window manager.
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_up() { x wmctrl -m >/dev/null 2>&1; }
wait_for 60 "the window manager" wm_up
start_game wm
key alt+Return
wait_for 120 "a 640x480 window showing the main menu" main_menu_in_window
menu_step Return "Select Controls" controls
menu_step Return "Select Teams, P1" teams
menu_step Return "Select Teams, P2" teams-p2
menu_step Return "the tactics screen" tactics
rm -f "$work/last.ppm"
key Escape
wait_for 300 "the match under way" playing match
key F1
wait_for 120 "the match paused with its statistics" paused paused
cp "$work/last.ppm" "$work/paused.ppm"
key alt+Return
wait_for 120 "the paused match full screen with its bars" full_screen_shows "$work/paused.ppm" paused-full
# As a window manager closes a window: WM_DELETE_WINDOW, the game quits.
x wmctrl -i -c "$win" || fail "wmctrl could not ask the window manager to close the window"
ended_well
say "with a window manager: passed"
rm -rf "$out"
say "passed"
