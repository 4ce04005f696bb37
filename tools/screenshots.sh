#!/bin/sh
# Plays the real game in a private X server with real key events and saves
# what a player sees: the title, a game in progress and the result screen,
# into docs/screens/. Needs Xvfb, openbox, xdotool, wmctrl and ImageMagick
# (./tools/install-deps.sh test installs them).
#   tools/screenshots.sh [path/to/pelmora]
set -eu
cd "$(dirname "$0")/.."
game=$(readlink -f "${1:-build/pelmora}")
out=docs/screens
mkdir -p "$out"

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 800x600x24 -noreset >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
cleanup() { kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
sleep 1
openbox >/dev/null 2>&1 &

"$game" &
player=$!
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the game window did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true

press() { xdotool keydown "$1"; sleep "${2:-0.08}"; xdotool keyup "$1"; }
shot() { import -window "$window" "PNG24:$out/$1.png"; }

sleep 1.5
shot title
press z
sleep 0.5

# Defend for a while: move along, drop weights over the path.
for step in $(seq 14); do
  press Right 0.5
  press z
  sleep 0.4
  [ "$step" = 12 ] && { press z; sleep 0.35; shot play; }
done

# Then let the castle fall, and wait for the darkened result screen.
for _ in $(seq 150); do
  sky=$(import -window "$window" -crop 1x1+320+4 -depth 8 txt:- | grep -oE 'srgb\([0-9]+' | grep -oE '[0-9]+$')
  [ "$sky" -lt 50 ] && break
  sleep 1
done
sleep 1
shot result

wmctrl -c Pelmora
wait "$player"
echo "screenshots in $out"
