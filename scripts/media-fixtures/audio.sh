#!/bin/sh
# Writes the plain audio fixtures (MP3 and WAV) into tests/fixtures/media (or $1). Needs ffmpeg.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:a +bitexact -map_metadata -1"

ff -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a libmp3lame -b:a 64k -id3v2_version 0 \
    -write_xing 0 $exact "$out/audio_sine.mp3"
ff -f lavfi -i sine=frequency=440:sample_rate=8000:duration=1 -c:a pcm_u8 $exact "$out/audio_sine.wav"
