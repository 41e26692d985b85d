#!/bin/sh
# Writes damaged files cut from the other fixtures into tests/fixtures/media (or $1); runs after avi.sh and mpeg.sh (name order).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

# The main AVI header ends at 100 bytes: nothing past it can be read.
head -c 100 "$out/avi_xvid_mp3.avi" > "$out/bad_avi_truncated.avi"
# The first 2000 bytes of an MPEG-1 stream: the start is intact, the end is gone mid-packet.
head -c 2000 "$out/mpeg_mpeg1_mp2.mpg" > "$out/bad_mpeg_truncated.mpg"
# Shorter than the 16 bytes recognition needs.
printf '\000\000\001\272abcdef' > "$out/bad_short.bin"
