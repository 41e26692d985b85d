#!/bin/sh
# Encodes one-minute MPEG-2 program streams at DVD and SVCD rates (a moving picture with noise, so that the
# encoder spends the rate) and prints, per stream, how far its last group-of-pictures header lies from the
# end and the duration `vantrel-cli info` reports. Shows why a search of the last 60000 bytes alone misses
# the time code at these rates.
# Usage: bench/media/mpeg_gop_reach.sh [build folder]   (default: ./build; needs ffmpeg and python3)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cli="$build/bin/vantrel-cli"
[ -x "$cli" ] || { echo "no $cli: build vantrel-cli first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# name size rate gop video-bit-rate maxrate format
while read -r name size rate gop bitrate maxrate format; do
    ff -f lavfi -i "testsrc2=size=$size:rate=$rate,noise=alls=12:allf=t" -f lavfi -i sine=frequency=440:sample_rate=48000 -t 60 \
        -c:v mpeg2video -b:v "$bitrate" -maxrate "$maxrate" -bufsize 1835k -g "$gop" -bf 2 \
        -c:a mp2 -b:a 192k -ac 2 -f "$format" "$work/$name.mpg"
    distance=$(python3 -c "import sys; d=open(sys.argv[1],'rb').read(); print(len(d)-d.rfind(b'\0\0\1\xb8'))" \
        "$work/$name.mpg")
    duration=$("$cli" info "$work/$name.mpg" | sed -n 's/^Czas trwania: //p')
    printf '%-14s %10s bytes  last GOP %7s bytes from the end  duration %s\n' \
        "$name" "$(stat -c %s "$work/$name.mpg")" "$distance" "${duration:-(none)}"
    rm -f "$work/$name.mpg"
done <<'LIST'
pal-4M-gop12 720x576 25 12 4M 8M dvd
pal-6M-gop12 720x576 25 12 6M 9M dvd
pal-6M-gop15 720x576 25 15 6M 9M dvd
pal-8M-gop15 720x576 25 15 8M 9.8M dvd
ntsc-4M-gop15 720x480 30000/1001 15 4M 8M dvd
ntsc-6M-gop18 720x480 30000/1001 18 6M 9M dvd
ntsc-8M-gop18 720x480 30000/1001 18 8M 9.8M dvd
svcd-2.5M-gop12 480x576 25 12 2.5M 2.6M svcd
svcd-2.5M-gop15 480x576 25 15 2.5M 2.6M svcd
LIST
