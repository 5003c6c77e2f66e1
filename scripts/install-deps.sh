#!/usr/bin/env bash
# Installs the Debian packages the client needs to build, run and be tested.
# Safe to run again: it only installs what is missing.
# APT_CONFIG (apt's own variable) and VEXOCAST_OS_RELEASE (an os-release
# file) point it at another tree, as tests/scripts/tst_InstallDeps does.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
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

# One question for every package: those not reported installed are missing.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null \
  | awk '$2 == "install" && $3 == "ok" && $4 == "installed" { printf "%s ", $1 }' || true)"
missing=()
for p in "${PACKAGES[@]}"; do
  case "$installed" in *" $p "*) ;; *) missing+=("$p") ;; esac
done

# fdk-aac (the AAC-ELD encoder) lives in Debian's non-free component. Enable
# that component in a sources entry of our own, leaving the others untouched,
# from the same mirror, suites and key as the machine's own entry for the
# release, so it reaches what main reaches (a local mirror or proxy) at the
# same archive state. apt's own settings say where the sources are, so
# APT_CONFIG can point the script at another tree.
# Prints the entry for the release: deb822 stanzas, "present" when the
# machine's own entry already has non-free, nothing when apt has no entry.
release_entry() { # <codename> <sources.list> <sources.list.d/> <own file>
  local codename=$1 list=$2 parts=$3 own=$4 f files=()
  [ -f "$list" ] && files+=("$list")
  for f in "$parts"*.list "$parts"*.sources; do
    [ -f "$f" ] && [ "$f" != "$own" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v release="$codename" '
    function lower(s) { return tolower(s) }
    function ofRelease(suite) { return suite == release || index(suite, release "-") == 1 }
    # One source entry: its URIs, suites, components and key (deb822 text).
    function add(uris, suites, comps, key,   n) {
      n = ++count; entryUris[n] = uris; entrySuites[n] = suites; entryKey[n] = key
      entryComps[n] = " " comps " "
    }
    function endStanza() {
      if (inStanza && st["types"] ~ /(^| )deb( |$)/ && lower(st["enabled"]) != "no")
        add(st["uris"], st["suites"], st["components"], st["signed-by"])
      delete st; inStanza = 0; field = ""
    }
    FNR == 1 { endStanza(); deb822 = FILENAME ~ /[.]sources$/ }
    deb822 {
      if ($0 ~ /^#/) next
      if ($0 ~ /^[ \t]*$/) { endStanza(); next }
      if ($0 ~ /^[ \t]/) { if (field == "signed-by") st[field] = st[field] "\n" $0; next }
      inStanza = 1
      field = lower(substr($0, 1, index($0, ":") - 1))
      value = substr($0, index($0, ":") + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", value); gsub(/[ \t]+/, " ", value)
      st[field] = value
      next
    }
    {
      line = $0; sub(/#.*/, "", line)
      key = ""
      if (match(line, /\[[^]]*\]/)) {
        opts = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, 1, RSTART - 1) " " substr(line, RSTART + RLENGTH)
        n = split(opts, o, /[ \t]+/)
        for (i = 1; i <= n; i++)
          if (lower(o[i]) ~ /^signed-by=/) key = substr(o[i], 11)
      }
      n = split(line, w, /[ \t]+/)
      j = 0; for (i = 1; i <= n; i++) if (w[i] != "") v[++j] = w[i]
      if (j < 3 || v[1] != "deb") next
      comps = ""; for (i = 4; i <= j; i++) comps = comps " " v[i]
      # The lines of one mirror and key form one entry, as in deb822.
      id = v[2] SUBSEP key
      if (!(id in lineEntry)) { lineEntry[id] = ++lines; lineUri[lines] = v[2]; lineKey[lines] = key }
      e = lineEntry[id]; lineSuites[e] = lineSuites[e] " " v[3]
      if (v[3] == release) lineComps[e] = lineComps[e] comps
    }
    END {
      endStanza()
      for (e = 1; e <= lines; e++) add(lineUri[e], substr(lineSuites[e], 2), lineComps[e], lineKey[e])
      for (n = 1; n <= count; n++) {
        split(entryUris[n], us, " "); ok = 0
        for (i in us) if (us[i] !~ /^cdrom:/) ok = 1
        m = split(entrySuites[n], ss, " "); suites = ""; has = 0
        for (i = 1; i <= m; i++) {
          if (ss[i] == release) has = 1
          if (ofRelease(ss[i]) && index(" " suites " ", " " ss[i] " ") == 0) suites = suites " " ss[i]
        }
        if (!ok || !has) continue
        if (entryComps[n] ~ / non-free /) { print "present"; exit }
        text = "Types: deb\nURIs: " entryUris[n] "\nSuites: " substr(suites, 2) "\nComponents: non-free\n"
        # A key given inline starts on the next line.
        if (entryKey[n] != "") text = text "Signed-By:" (entryKey[n] ~ /^\n/ ? "" : " ") entryKey[n] "\n"
        if (!(text in seen)) { seen[text] = 1; out = out (out == "" ? "" : "\n") text }
      }
      printf "%s", out
    }' "${files[@]}"
}

. "${VEXOCAST_OS_RELEASE:-/etc/os-release}"
if [ "${ID:-}" = debian ]; then
  codename=${VERSION_CODENAME:-bookworm}
  eval "$(apt-config shell SRCLIST Dir::Etc::sourcelist/f SRCPARTS Dir::Etc::sourceparts/d)"
  NONFREE="${SRCPARTS}vexocast-non-free.sources"
  entry=$(release_entry "$codename" "$SRCLIST" "$SRCPARTS" "$NONFREE")
  if [ "$entry" = present ]; then
    # The machine's own entry has it: ours would only name it twice.
    if [ -f "$NONFREE" ]; then
      $SUDO rm -f "$NONFREE"
    fi
  elif [ -z "$entry" ]; then
    cat >&2 <<MSG
install-deps.sh: apt knows no source entry for Debian $codename (in $SRCLIST or $SRCPARTS).
Add your Debian mirror's entry for the release, e.g. as ${SRCPARTS}debian.sources:
  Types: deb
  URIs: <your Debian mirror's address>
  Suites: $codename $codename-updates
  Components: main
  Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
then run this script again.
MSG
    if [ ${#missing[@]} -gt 0 ]; then
      exit 1
    fi
  elif [ ! -f "$NONFREE" ] || [ "$(cat "$NONFREE")" != "$entry" ]; then
    # Written afresh when the machine's entry changed (or an older one of
    # ours named a fixed mirror).
    printf '%s\n' "$entry" | $SUDO tee "$NONFREE" >/dev/null
    NEED_UPDATE=1
  fi
fi

if [ -n "${NEED_UPDATE:-}" ] && [ ${#missing[@]} -eq 0 ]; then
  $SUDO apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "${NEED_UPDATE:-}" ] || [ ! -d /var/lib/apt/lists ] || [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v lock)" ] \
     || ! apt-cache show "${missing[0]}" >/dev/null 2>&1; then
    $SUDO apt-get update
  fi
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
