#!/usr/bin/env bash
# Rebuilds the two embedded typefaces and their licence texts in resources/fonts/.
# Rerun from the repository root: bash tools/fonts/make_fonts.sh
# Needs the Debian packages fonts-play, npm and python3-fonttools, and the npm registry.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/resources/fonts"
mkdir -p "$out"

# Latin UI face: straight from the Debian package.
play_dir=/usr/share/fonts/truetype/play
cp "$play_dir/Play-Regular.ttf" "$out/Play-Regular.ttf"
# The Debian copyright file carries the font's licence text; keep its OFL section.
/usr/bin/python3 - "$out/OFL-Play.txt" <<'PY'
import re, sys
text = open("/usr/share/doc/fonts-play/copyright", encoding="utf-8").read()
block = text.split("Files: Play-*.ttf", 1)[1]
block = block.split("\nFiles:", 1)[0]
lines = []
for line in block.splitlines():
    if line.startswith(" "):
        line = line[1:]
        lines.append("" if line == "." else line)
    else:
        lines.append(line)
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(lines).strip() + "\n")
PY

# Japanese face: the complete hinted WOFF from the npm package, converted to TrueType.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent @ibm/plex-sans-jp@3.0.0 > /dev/null && tar xzf ./*.tgz)
/usr/bin/python3 - "$work/package/fonts/complete/woff/hinted/IBMPlexSansJP-Regular.woff" \
    "$out/IBMPlexSansJP-Regular.ttf" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
font.flavor = None
font.save(sys.argv[2], reorderTables=True)
PY
cp "$work/package/LICENSE.txt" "$out/OFL-IBMPlexSansJP.txt"

ls -l "$out"
