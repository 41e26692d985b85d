#!/bin/sh
# Writes the AVI fixtures into tests/fixtures/media (or the folder given as $1). Needs ffmpeg.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
video="-f lavfi -i testsrc2=size=64x48:rate=25"

# MPEG-4 ASP tagged XVID with MP3 audio, stereo 44.1 kHz at 128 kbit/s, two seconds.
ff $video -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -frames:v 50 \
    -c:v mpeg4 -vtag XVID -q:v 20 -c:a libmp3lame -ac 2 -b:a 128k $exact "$out/avi_xvid_mp3.avi"
# MPEG-4 ASP tagged DX50 at 23.976 fps with AC-3 audio, stereo 48 kHz at 96 kbit/s.
ff -f lavfi -i testsrc2=size=80x64:rate=24000/1001 -f lavfi -i sine=frequency=300:sample_rate=48000:duration=2 \
    -frames:v 48 -c:v mpeg4 -vtag DX50 -q:v 20 -c:a ac3 -ac 2 -b:a 96k $exact "$out/avi_dx50_ac3.avi"
# Microsoft MPEG-4 v3 tagged DIV3 with 16-bit PCM, mono 8 kHz, one second at 15 fps.
ff -f lavfi -i testsrc2=size=64x48:rate=15 -f lavfi -i sine=frequency=500:sample_rate=8000:duration=1 \
    -frames:v 15 -c:v msmpeg4v3 -vtag DIV3 -q:v 20 -c:a pcm_s16le -ac 1 $exact "$out/avi_div3_pcm.avi"
# Video only (no second stream list), 10 fps.
ff -f lavfi -i testsrc2=size=48x32:rate=10 -frames:v 20 -c:v mpeg4 -vtag XVID -q:v 20 $exact \
    "$out/avi_xvid_video_only.avi"
# NTSC rates: the main header can only hold whole microseconds per frame (33366, 16683); the video
# stream header holds 30000/1001 and 60000/1001. Unsigned 8-bit PCM, mono 8 kHz.
ff -f lavfi -i testsrc2=size=48x32:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=8000:duration=2 \
    -frames:v 60 -c:v mpeg4 -vtag XVID -q:v 20 -c:a pcm_u8 -ac 1 $exact "$out/avi_ntsc_2997.avi"
ff -f lavfi -i testsrc2=size=48x32:rate=60000/1001 -f lavfi -i sine=frequency=440:sample_rate=8000:duration=2 \
    -frames:v 120 -c:v mpeg4 -vtag XVID -q:v 20 -c:a pcm_u8 -ac 1 $exact "$out/avi_ntsc_5994.avi"
