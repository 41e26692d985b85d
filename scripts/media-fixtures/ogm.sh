#!/bin/sh
# Writes the Ogg/OGM media fixtures into tests/fixtures/media (or the folder given as $1).
# Needs ffmpeg (with libvorbis and libtheora) and ogmmerge (ogmtools). Safe to run again.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"

# 2.2 s of 64x48 video at 25 frames per second, MPEG-4 part 2 under two four-character codes.
ff -f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 55 -c:v mpeg4 -q:v 10 -vtag XVID $exact \
    "$work/xvid.avi"
ff -f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 55 -c:v mpeg4 -q:v 10 -vtag DX50 $exact \
    "$work/dx50.avi"
# Vorbis audio: stereo 44.1 kHz at a nominal 64 kbit/s.
ff -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2.2 -ac 2 -c:a libvorbis -b:a 64k $exact \
    "$work/audio.ogg"

ogmmerge -q -o "$out/ogm_xvid_vorbis.ogm" "$work/xvid.avi" "$work/audio.ogg"
ogmmerge -q -o "$out/ogm_dx50_video_only.ogm" "$work/dx50.avi"
# The same streams with the Vorbis audio first.
ogmmerge -q -o "$out/ogm_vorbis_first_xvid.ogm" "$work/audio.ogg" "$work/xvid.avi"

# Plain Ogg Vorbis audio (mono 22.05 kHz) and an Ogg with Theora video first, Vorbis second.
ff -f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 -ac 1 -c:a libvorbis -q:a 0 $exact \
    "$out/ogg_vorbis_mono.ogg"
ff -f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 \
    -frames:v 25 -c:v libtheora -q:v 1 -c:a libvorbis -q:a 0 -ac 1 $exact "$out/ogg_theora_vorbis.ogv"
