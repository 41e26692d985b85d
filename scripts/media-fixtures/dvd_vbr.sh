#!/bin/sh
# Writes a DVD-Video folder with one title set whose sequence headers carry the variable-rate marker in
# place of a bit rate (an encoder given no maximum rate writes it) into tests/fixtures/media/dvd_vbr_title
# (under $1 when given). Needs ffmpeg and dvdauthor.
#   title set 1: PAL MPEG-2 352x288 at 25 fps with MP2 audio, one second
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ff -f lavfi -i color=c=gray:size=352x288:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 \
    -frames:v 25 -c:v mpeg2video -q:v 8 -g 12 -aspect 4:3 -c:a mp2 -ac 2 -b:a 64k $exact -f dvd "$tmp/vbr.mpg"

rm -rf "$out/dvd_vbr_title"
VIDEO_FORMAT=PAL dvdauthor -o "$out/dvd_vbr_title" -t "$tmp/vbr.mpg" 2>/dev/null
VIDEO_FORMAT=PAL dvdauthor -o "$out/dvd_vbr_title" -T 2>/dev/null
rmdir "$out/dvd_vbr_title/AUDIO_TS" 2>/dev/null || true
