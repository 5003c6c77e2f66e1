#!/usr/bin/env bash
# Rebuilds the artwork tool and redraws every picture under res/; assembles
# the "searching" animation and the loading spinner with ImageMagick when it
# is installed (otherwise the committed GIFs stay as they are).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${ARTWORK_BUILD_DIR:-/tmp/artwork-build}

cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" -j 4

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
QT_QPA_PLATFORM=offscreen "$build/artwork" "$root/res" --frames "$frames" "$@"

im=
for c in magick convert-im6.q16 convert; do
  if command -v "$c" >/dev/null 2>&1 && "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
    im=$c
    break
  fi
done
if [ -z "$im" ]; then
  echo "ImageMagick not found: res/ui/main_finding.gif and res/loader.gif left unchanged" >&2
  exit 0
fi
# 6/100 s a frame (the tool draws for 60 ms), looping for ever, no dithering
# so the flat colours stay flat.
"$im" -delay 6 -loop 0 "$frames"/frame_*.png +dither -layers Optimize \
  "$root/res/ui/main_finding.gif"
echo "res/ui/main_finding.gif assembled with $im" >&2
# The spinner: 8/100 s a frame (the tool draws for 80 ms), looping for ever.
# Its frames are transparent, so each one replaces the last (dispose to
# background) instead of being painted over it.
"$im" -delay 8 -loop 0 -dispose Background "$frames"/loader_*.png +dither \
  "$root/res/loader.gif"
echo "res/loader.gif assembled with $im" >&2
