#!/usr/bin/env bash
# Takes the README's picture of the environment: starts tolmo3d on a virtual display with an
# example, runs it, and saves the screen as PNG.
#   scripts/ide-screenshot.sh [OUT.png] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/ide.png}
build=${2:-build}
need=()
for pair in Xvfb:xvfb xdotool:xdotool xwd:x11-apps pnmtopng:netpbm; do
  command -v "${pair%%:*}" >/dev/null || need+=("${pair##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
work=$(mktemp -d)
display=:$((300 + RANDOM % 600))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# A user folder of its own, so the picture shows the built-in window layout.
HOME=$work XDG_CONFIG_HOME=$work DISPLAY=$display "$build/bin/tolmo3d" "$build/bin/Przykłady/Spirale/Tęczowa spirala.tgo" >/dev/null 2>&1 &
app=$!
sleep 4
window=$(DISPLAY=$display xdotool search --onlyvisible --name "Tolmo 3D LOGO" | head -1)
DISPLAY=$display xdotool windowsize "$window" 1280 800 windowmove "$window" 0 0 windowfocus --sync "$window"
sleep 1
DISPLAY=$display xdotool key F5
sleep 6
DISPLAY=$display xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out"
echo "saved $out"
