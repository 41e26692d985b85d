#!/bin/sh
# Writes the RealMedia fixtures into tests/fixtures/media (or the folder given as $1).
# Needs ffmpeg. Safe to run again.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
video="-f lavfi -i testsrc2=size=64x48:rate=25"

# RealVideo 1.0 with AC-3 audio (RealAudio "dnet"), mono 32 kHz at 32 kbit/s; video stream first.
ff $video -f lavfi -i sine=frequency=440:sample_rate=32000:duration=2 -frames:v 50 \
    -map 0:v -map 1:a -c:v rv10 -q:v 20 -c:a ac3 -ac 1 -b:a 32k $exact -f rm "$out/rm_rv10_ac3.rm"
# RealVideo 2.0 with stereo 48 kHz AC-3 at 96 kbit/s.
ff $video -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -frames:v 50 \
    -map 0:v -map 1:a -c:v rv20 -q:v 20 -c:a ac3 -ac 2 -b:a 96k $exact -f rm "$out/rm_rv20_ac3.rm"
