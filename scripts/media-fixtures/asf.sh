#!/bin/sh
# Writes the ASF/WMV media fixtures into tests/fixtures/media (or the folder given as $1).
# Needs ffmpeg. Safe to run again.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
video="-f lavfi -i testsrc2=size=64x48:rate=25"
audio="-f lavfi -i sine=frequency=440:sample_rate=22050:duration=2"

# Windows Media Video 8 with Windows Media Audio 2, stereo 22.05 kHz at 32 kbit/s.
ff $video $audio -frames:v 50 -c:v wmv2 -q:v 20 -c:a wmav2 -ac 2 -b:a 32k $exact -f asf \
    "$out/wmv_wmv2_wmav2.wmv"
# MPEG-4 Microsoft v3 video with mono WMA2 at 24 kbit/s, as a plain .asf.
ff $video $audio -frames:v 50 -c:v msmpeg4 -q:v 20 -c:a wmav2 -ac 1 -b:a 24k $exact -f asf \
    "$out/asf_msmpeg4_wmav2.asf"
# Video only.
ff $video -frames:v 25 -c:v wmv2 -q:v 20 $exact -f asf "$out/asf_wmv2_video_only.asf"
# 5.1 AC-3 with the extensible wave format tag (0xFFFE), 1.2 seconds (a play duration under one second
# is refused).
ff $video -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1.2 -frames:v 30 -c:v wmv2 -q:v 20 \
    -c:a ac3 -ac 6 -b:a 192k $exact -f asf "$out/asf_wmv2_ac3_51.asf"
