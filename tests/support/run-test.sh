#!/usr/bin/env bash
# Runs one test with a private HOME and XDG folders, and on request:
#   --x11      a private Xvfb server (DISPLAY is set), else QT_QPA_PLATFORM=offscreen
#   --wm       an openbox window manager on that server
#   --screen WxH  the Xvfb screen size (default 1920x1080)
#   --two-monitors  two RandR monitors of 1920 x 1080 side by side on a
#              3840 x 1080 screen, the primary one on the RIGHT (implies
#              --x11; set before the window manager and the test start, as a
#              desktop's monitors are; tests/support/TwoMonitors.h names them)
#   --net      an isolated network namespace (exit 77 = skipped when none can be made)
#   --own-net  a network namespace of the test's own, even inside the suite's,
#              made before the servers start so the test reaches them there
#   --pulse    a private PulseAudio server with a null sink
# Usage: run-test.sh [options] -- command [args...]
set -u
orig_args=("$@")
x11=0 wm=0 net=0 own=0 pulse=0 inner=0 screen=1920x1080 xvfb_pid= monitors=0
while [ $# -gt 0 ]; do
  case "$1" in
    --x11) x11=1 ;;
    --wm) wm=1; x11=1 ;;
    --net) net=1 ;;
    --own-net) net=1; own=1 ;;
    --pulse) pulse=1 ;;
    --screen) shift; screen="$1" ;;
    --two-monitors) monitors=1; x11=1; screen=3840x1080 ;;
    --netns-inner) inner=1 ;;
    --) shift; break ;;
    *) echo "run-test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ $# -gt 0 ] || { echo "run-test.sh: no command" >&2; exit 2; }

# A namespace counts as isolated when loopback is its only interface, or when
# the caller says so (the suite runner made it and added its own test links).
isolated() {
  [ -n "${VEXOCAST_TEST_NETNS:-}" ] && return 0
  # Ask netlink, not /sys/class/net: sysfs shows the namespace it was mounted in.
  local names
  names=$(ip -o link show 2>/dev/null | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }')
  [ "$names" = lo ]
}

# A test on fixed ports gets a namespace of its own before its X server
# starts: an X server is reached through its abstract socket, which belongs
# to the namespace, while the file socket of a display number is shared by
# every namespace and another one's server of that number replaces it.
if [ "$net" = 1 ] && [ "$inner" = 0 ] && { [ "$own" = 1 ] || ! isolated; }; then
  # Not isolated yet: make a namespace of our own, never fall back to the host network.
  if unshare --net true 2>/dev/null; then
    exec unshare --net "$0" --netns-inner "${orig_args[@]}"
  elif unshare --net --map-root-user true 2>/dev/null; then
    exec unshare --net --map-root-user "$0" --netns-inner "${orig_args[@]}"
  fi
  echo "SKIP: cannot create a network namespace; network tests never use the host network" >&2
  exit 77
fi
if [ "$net" = 1 ] || isolated; then
  # Isolated here, whoever made the namespace: this script, the suite runner
  # or the caller (unshare --net ctest), whose loopback may still be down
  # for a test without --net too. Each step holds when done twice.
  ip link set lo up 2>/dev/null || true
  "$(dirname "$0")/reserve-ports.sh"
  ip route add broadcast 255.255.255.255 dev lo table local 2>/dev/null || true
  ip route add 255.255.255.255/32 dev lo src 127.0.0.1 2>/dev/null || true
  export VEXOCAST_TEST_NETNS=1
  [ "$own" = 1 ] && export VEXOCAST_TEST_OWN_NETNS=1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vexocast-test.XXXXXX")
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

export HOME="$tmp/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" \
       XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$HOME/Documents" "$HOME/Desktop"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

if [ "$x11" = 1 ]; then
  command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb" >&2; exit 77; }
  exec 3>"$tmp/displayfd"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset +extension XFIXES \
       +extension RANDR +extension Composite >"$tmp/xvfb.log" 2>&1 &
  pids+=($!)
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 1 100); do
    [ -s "$tmp/displayfd" ] && break
    sleep 0.05
  done
  d=$(tr -dc 0-9 <"$tmp/displayfd")
  [ -n "$d" ] || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$d"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  if [ "$monitors" = 1 ]; then
    command -v xrandr >/dev/null || { echo "SKIP: no xrandr" >&2; exit 77; }
    # The left monitor takes the screen's output, so the server's own
    # monitor for that output gives way; "*" marks the primary one.
    output=$(xrandr --query | awk '$2 == "connected" { print $1; exit }')
    xrandr --setmonitor tst-left 1920/508x1080/286+0+0 "${output:-none}" &&
      xrandr --setmonitor '*tst-primary' 1920/508x1080/286+1920+0 none ||
      { echo "xrandr cannot set the two monitors" >&2; exit 1; }
  fi
  if [ "$wm" = 1 ]; then
    command -v openbox >/dev/null || { echo "SKIP: no openbox" >&2; exit 77; }
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
else
  export QT_QPA_PLATFORM=offscreen
  unset DISPLAY
fi

if [ "$pulse" = 1 ]; then
  command -v pulseaudio >/dev/null || { echo "SKIP: no pulseaudio" >&2; exit 77; }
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

"$@"
rc=$?
if [ "$rc" != 0 ] && [ "$rc" != 77 ]; then
  if [ -n "${xvfb_pid:-}" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    wait "$xvfb_pid"
    echo "--- Xvfb ended during the test (status $?) ---" >&2
  fi
  # What the private servers said helps when a test failed through them.
  for log in xvfb openbox pulse; do
    if [ -s "$tmp/$log.log" ]; then
      echo "--- $log log (last lines) ---" >&2
      tail -n 40 "$tmp/$log.log" >&2
    fi
  done
fi
exit $rc
