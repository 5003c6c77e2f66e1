#!/usr/bin/env bash
# Brings every translatable text of the code into the catalogues lang/*.ts.
# Not part of the build: run it after adding or changing tr()/translate()
# texts, translate what it reports as unfinished, and commit the .ts files.
#
#   tools/update-translations.sh            update all catalogues
#   tools/update-translations.sh --check    only report; exit 1 when a
#                                           catalogue would change or has
#                                           unfinished messages
#
# lupdate (Debian: qttools5-dev-tools) reads the sources and designer forms of
# the folders below plus lang/FormTexts.cpp (texts of forms not in the tree
# yet); -no-obsolete drops texts the code no longer has, -locations none keeps
# file names and line numbers out of the catalogues so unrelated edits do not
# churn them.
#
# One message is removed after lupdate on purpose: ConnectServerHelper's
# "unknow device" has no entry in the Polish catalogue, so a Polish interface
# shows the source text while every other catalogue turns it into a blank.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--check]" >&2
  exit 2
fi

lupdate=${LUPDATE:-}
if [ -z "$lupdate" ]; then
  for c in lupdate /usr/lib/qt5/bin/lupdate /usr/lib/x86_64-linux-gnu/qt5/bin/lupdate; do
    if command -v "$c" >/dev/null 2>&1; then
      lupdate=$c
      break
    fi
  done
fi
if [ -z "$lupdate" ]; then
  echo "lupdate not found (apt-get install qttools5-dev-tools)" >&2
  exit 1
fi

# Every source folder of the client; tests, tools and the build trees are not
# scanned (their texts are not the interface's).
dirs=()
for d in app platform connect cast encoder drivers widgets mainwindow preview board localstop picker update fileexchange api; do
  [ -d "$d" ] && dirs+=("$d")
done
sources=("${dirs[@]}" main.cpp lang/FormTexts.cpp)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ts=()
for f in lang/*.ts; do
  cp "$f" "$work/"
  ts+=("$work/$(basename "$f")")
done

"$lupdate" -silent -no-obsolete -locations none -extensions cpp,h,ui -I "$here" \
  "${sources[@]}" -ts "${ts[@]}"

# Drop the Polish entry of "unknow device" (see above).
python3 - "$work/pl.ts" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
ctx = re.search(r"<context>\s*<name>ConnectServerHelper</name>.*?</context>\n", text, re.S)
if ctx:
    block = re.sub(r"\s*<message>\s*<source>unknow device</source>.*?</message>", "",
                   ctx.group(0), flags=re.S)
    if "<message>" not in block:
        block = ""
    text = text[:ctx.start()] + block + text[ctx.end():]
open(path, "w", encoding="utf-8").write(text)
EOF

status=0
for f in lang/*.ts; do
  new="$work/$(basename "$f")"
  unfinished=$(grep -c 'type="unfinished"' "$new" || true)
  if [ "$unfinished" -gt 0 ]; then
    echo "$f: $unfinished unfinished message(s)" >&2
    status=1
  fi
  if ! cmp -s "$f" "$new"; then
    if [ $check -eq 1 ]; then
      echo "$f: out of date with the sources" >&2
      status=1
    else
      cp "$new" "$f"
      echo "$f: updated" >&2
    fi
  fi
done
if [ $check -eq 1 ]; then
  exit $status
fi
# Unfinished messages are reported above; translate them in the .ts files
# (by hand or with linguist) and run this script again to confirm.
exit 0
