#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite inside a
# network namespace of its own, so nothing a test sends leaves the machine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)

export VEXOCAST_RESERVE_PORTS="$here/tests/support/reserve-ports.sh"
inner='ip link set lo up
"$VEXOCAST_RESERVE_PORTS"
ip route add broadcast 255.255.255.255 dev lo table local 2>/dev/null || true
export VEXOCAST_TEST_NETNS=1
cd "$1" && shift && exec ctest --output-on-failure "$@"'

if unshare --net true 2>/dev/null; then
  exec unshare --net bash -c "$inner" bash "$build" -j "$jobs" "$@"
elif unshare --net --map-root-user true 2>/dev/null; then
  exec unshare --net --map-root-user bash -c "$inner" bash "$build" -j "$jobs" "$@"
else
  echo "note: no network namespace could be made; network tests will skip" >&2
  cd "$build" && exec ctest --output-on-failure -j "$jobs" "$@"
fi
