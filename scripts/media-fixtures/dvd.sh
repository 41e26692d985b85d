#!/bin/sh
# Writes a DVD-Video folder with two title sets into tests/fixtures/media/dvd_two_titles (under $1 when
# given). Needs ffmpeg and dvdauthor.
#   title set 1: PAL MPEG-2 720x576 at 25 fps with MP2 audio, one second
#   title set 2: NTSC MPEG-2 352x240 at 29.97 fps with AC-3 audio, one second
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ff -f lavfi -i color=c=gray:size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 \
    -frames:v 25 -c:v mpeg2video -b:v 300k -maxrate 300k -bufsize 224k -g 12 -aspect 4:3 \
    -c:a mp2 -ac 2 -b:a 64k $exact -f dvd "$tmp/pal.mpg"
ff -f lavfi -i color=c=gray:size=352x240:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 \
    -frames:v 30 -c:v mpeg2video -b:v 200k -maxrate 200k -bufsize 224k -g 15 -aspect 4:3 \
    -c:a ac3 -ac 2 -b:a 64k $exact -f dvd "$tmp/ntsc.mpg"

rm -rf "$out/dvd_two_titles"
export VIDEO_FORMAT=PAL
dvdauthor -o "$out/dvd_two_titles" -t "$tmp/pal.mpg" 2>/dev/null
VIDEO_FORMAT=NTSC dvdauthor -o "$out/dvd_two_titles" -t "$tmp/ntsc.mpg" 2>/dev/null
dvdauthor -o "$out/dvd_two_titles" -T 2>/dev/null
# dvdauthor leaves an empty AUDIO_TS folder, which git does not keep.
rmdir "$out/dvd_two_titles/AUDIO_TS" 2>/dev/null || true
