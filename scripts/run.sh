#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client on the current X display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" --target vexocastClient
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "vexocastClient needs an X display: DISPLAY is '${DISPLAY:-}' and no X server answers there." >&2
  echo "Start it from a desktop session, or set DISPLAY to a running X server." >&2
  exit 1
fi
exec "${BUILD_DIR:-$here/build}/vexocastClient" "$@"
