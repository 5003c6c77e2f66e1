#!/usr/bin/env bash
# Installs what is missing (ffmpeg and Xvfb included), builds the benchmarks
# and runs one on a private 1920x1080 Xvfb: the capture + encode benchmark,
# with "preview" first the pushed-stream display benchmark, or with
# "program" first the whole client cast from its command line to a fake
# receiver (in the test runner's setting: a network namespace of its own, a
# private X server and a private sound server) at 25 and 60 fps, of a still
# screen, and the idle window, ending with every figure beside its goal.
# With "memory", the client's resident memory over repeated connect / cast /
# stop / disconnect cycles through its local API, in the same setting.
# Usage: bash scripts/bench.sh [seconds] [fps]
#        bash scripts/bench.sh preview [frames]
#        bash scripts/bench.sh program [seconds] [idle]
#        bash scripts/bench.sh memory [cycles]
# With "program" and "memory", BENCH_CLIENT_EXE names another client binary
# to run (one built before a change, to compare); the default is the build's
# own. BENCH_SCREEN gives the X screen another size (1280x720, say).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/install-deps.sh"
bench=bench_cast
case "${1:-}" in
  preview) bench=bench_preview; shift ;;
  program) bench=bench_program; shift ;;
  memory) bench=bench_memory; shift ;;
esac
"$here/scripts/build.sh" --target "$bench"
screen=${BENCH_SCREEN:-1920x1080}
export BENCH_SCREEN=$screen

if [ "$bench" = bench_program ] || [ "$bench" = bench_memory ]; then
  # The client talks to the network: never on the host's, so no namespace
  # (the runner's skip code 77) is a failure here.
  status=0
  VEXOCAST_CLIENT_EXE="${BENCH_CLIENT_EXE:-$build/vexocastClient}" "$here/tests/support/run-test.sh" --x11 --screen "$screen" --net --pulse -- \
    "$build/bench/$bench" "$@" || status=$?
  [ "$status" != 77 ] || echo "bench.sh: no network namespace, X server or sound server for the run" >&2
  exit "$status"
fi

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
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset +extension XFIXES \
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
