#!/usr/bin/env bash
# Installs what is missing (ffmpeg and Xvfb included), builds the benchmarks
# and runs one on a private 1920x1080 Xvfb: the capture + encode benchmark,
# with "preview" first the pushed-stream display benchmark, or with
# "program" first the whole client cast from its command line to a fake
# receiver, in a network namespace of its own with a private sound server.
# Usage: bash scripts/bench.sh [seconds] [fps]
#        bash scripts/bench.sh preview [frames]
#        bash scripts/bench.sh program [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
bench=bench_cast
case "${1:-}" in
  preview) bench=bench_preview; shift ;;
  program) bench=bench_program; shift ;;
esac

if [ -z "${VEXOCAST_BENCH_NETNS:-}" ]; then
  "$here/scripts/install-deps.sh"
  "$here/scripts/build.sh" --target "$bench"
  if [ "$bench" = bench_program ]; then
    # The client talks to the network: only inside a namespace whose one
    # link is loopback, never on the host network.
    export VEXOCAST_BENCH_NETNS=1
    if unshare --net true 2>/dev/null; then
      exec unshare --net bash "$0" program "$@"
    elif unshare --net --map-root-user true 2>/dev/null; then
      exec unshare --net --map-root-user bash "$0" program "$@"
    fi
    echo "bench.sh: cannot create a network namespace; the whole-program run never uses the host network" >&2
    exit 1
  fi
fi
if [ "$bench" = bench_program ]; then
  ip link set lo up
  ip route add broadcast 255.255.255.255 dev lo table local 2>/dev/null || true
  export VEXOCAST_TEST_NETNS=1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vexocast-bench.XXXXXX")
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

exec 3>"$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset +extension XFIXES \
     +extension MIT-SHM +extension RANDR >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$tmp/displayfd" ] && break
  sleep 0.05
done
d=$(tr -dc 0-9 <"$tmp/displayfd")
[ -n "$d" ] || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }

export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export VEXOCAST_BENCH_XSERVER_PID=${pids[0]}

if [ "$bench" = bench_program ]; then
  # What the client needs besides the display: a runtime folder for its
  # single-instance marker and a sound server whose output it casts.
  export XDG_RUNTIME_DIR="$tmp/run" XDG_CACHE_HOME="$tmp/cache" QT_QPA_PLATFORM=xcb
  export VEXOCAST_CLIENT_EXE="$build/vexocastClient"
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse" PULSE_STATE_PATH="$tmp/pulse-state"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --system=false \
    -L "module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native" \
    -L "module-null-sink sink_name=speakers" -L "module-always-sink" \
    >"$tmp/pulse.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
  done
  pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start:" >&2; cat "$tmp/pulse.log" >&2; exit 1; }
fi

DISPLAY=":$d" "$build/bench/$bench" "$@"
