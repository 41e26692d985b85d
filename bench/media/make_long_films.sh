#!/bin/sh
# Writes the long films the media benchmarks read into the folder given (default /tmp/vantrel-long-films):
# a one-hour MP4 with its movie box at the end (ten seconds of 64x48 pictures and AAC, looped by stream
# copy) and a 10 GB sparse Matroska file (a real file's header, its segment made live-sized, the rest
# holes). Needs ffmpeg; takes a few seconds and a few megabytes of disk.
set -eu

out=${1:-/tmp/vantrel-long-films}
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

ff -f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 10 \
    -c:v libx264 -preset veryfast -b:v 40k -g 250 -c:a aac -b:a 64k "$out/.clip.mp4"
ff -stream_loop 359 -i "$out/.clip.mp4" -c copy "$out/one_hour_moov_at_end.mp4"
rm -f "$out/.clip.mp4"

ff -f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 10 \
    -c:v libx264 -preset veryfast -b:v 40k -c:a ac3 -b:a 96k "$out/sparse_10gb.mkv"
# The segment's size (eight bytes after its identifier) becomes "unknown", as a live recording's, so the
# reader has nothing to go by but the file's own 10 GB.
python3 - "$out/sparse_10gb.mkv" <<'PY'
import sys
path = sys.argv[1]
with open(path, 'r+b') as f:
    data = f.read(4096)
    at = data.find(b'\x18\x53\x80\x67')
    f.seek(at + 4)
    f.write(b'\x01\xff\xff\xff\xff\xff\xff\xff')
    f.truncate(10 * 1024 ** 3)
PY
ls -ls "$out"
