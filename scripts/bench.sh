#!/usr/bin/env bash
# Installs what is missing (ffmpeg and Xvfb included), builds the benchmarks
# and runs one on a private 1920x1080 Xvfb: the capture + encode benchmark,
# or with "preview" first the pushed-stream display benchmark.
# Usage: bash scripts/bench.sh [seconds] [fps]
#        bash scripts/bench.sh preview [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/install-deps.sh"
bench=bench_cast
if [ "${1:-}" = preview ]; then
  bench=bench_preview
  shift
fi
"$here/scripts/build.sh" --target "$bench"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vexocast-bench.XXXXXX")
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

exec 3>"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset +extension XFIXES \
     +extension MIT-SHM >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$tmp/displayfd" ] && break
  sleep 0.05
done
d=$(tr -dc 0-9 <"$tmp/displayfd")
[ -n "$d" ] || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }

export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export VEXOCAST_BENCH_XSERVER_PID=$xvfb
DISPLAY=":$d" "$build/bench/$bench" "$@"
