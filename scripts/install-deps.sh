#!/usr/bin/env bash
# Installs the Debian packages the client needs to build, run and be tested.
# Safe to run again: it only installs what is missing.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

# fdk-aac (the AAC-ELD encoder) lives in Debian's non-free component. Enable
# that component in a sources entry of our own, leaving the others untouched.
. /etc/os-release
NONFREE=/etc/apt/sources.list.d/vexocast-non-free.sources
if [ "${ID:-}" = debian ] && [ ! -f "$NONFREE" ]; then
  codename=${VERSION_CODENAME:-bookworm}
  $SUDO tee "$NONFREE" >/dev/null <<SRC
Types: deb
URIs: http://deb.debian.org/debian
Suites: ${codename} ${codename}-updates
Components: non-free
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  NEED_UPDATE=1
fi

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config ninja-build
  # Qt 5.15
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools qt5-image-formats-plugins
  libqt5x11extras5-dev libqt5svg5-dev
  # media
  libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavformat-dev
  libx264-dev libfdk-aac-dev libmfx-dev libva-dev libyuv-dev ffmpeg
  # protocols and serving
  libplist-dev libplist-utils libcivetweb-dev
  # stream receiver: RSA, SHA-1 and MD5 (libcrypto), and the key tool its tests use
  libssl-dev openssl
  # the desktop's secret store (Secret Service) for shortcut passwords; the keyring
  # daemon serves its tests on a private session bus
  libsecret-1-dev gnome-keyring
  # X11 and sound
  libx11-dev libx11-xcb-dev libxext-dev libxfixes-dev libxtst-dev libxrandr-dev
  libxcomposite-dev libxdamage-dev libxcb1-dev libxcb-xtest0-dev libxcb-keysyms1-dev
  libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-damage0-dev libxcb-composite0-dev
  libxcb-xinput-dev
  libpulse-dev pulseaudio pulseaudio-utils
  # font aliases (fontconfig)
  libfontconfig-dev
  # crash reports: stack walks in the signal handler, source lines afterwards
  libunwind-dev binutils
  # fonts
  fonts-font-awesome fonts-noto-core fonts-noto-cjk
  # test harness
  xvfb xauth openbox x11-utils x11-xserver-utils iproute2 util-linux dbus procps
  # a compositing manager, for the dialogs' translucent band under test
  xcompmgr
  # desktop launchers are checked with desktop-file-validate
  desktop-file-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "${NEED_UPDATE:-}" ] || [ ! -d /var/lib/apt/lists ] || [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v lock)" ] \
     || ! apt-cache show "${missing[0]}" >/dev/null 2>&1; then
    $SUDO apt-get update
  fi
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
