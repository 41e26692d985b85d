#!/bin/sh
# Writes the MPEG fixtures of realistic length into tests/fixtures/media (or $1). Needs ffmpeg and python3.
#   mpeg_dvd_ntsc_6mbit.cut  a one-minute NTSC DVD-rate stream (6 Mbit/s, 18-frame groups of pictures)
#                            kept as its cut: the pieces the readers look at, the rest left as a hole
#                            that tests fill with zero bytes (see tests/media/media_test_support.h)
#   mpeg_timecode_10h.mpg    an MPEG-2 stream whose time codes start at 10:00:00:00
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"

# Noise makes the encoder spend the rate, as film grain does.
ff -f lavfi -i "testsrc2=size=720x480:rate=30000/1001,noise=alls=12:allf=t" \
    -f lavfi -i sine=frequency=440:sample_rate=48000 -t 60 \
    -c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -g 18 -bf 2 -c:a mp2 -b:a 192k -ac 2 $exact \
    -f dvd "$tmp/ntsc.mpg"
# The cut keeps the start (pack, sequence and first group-of-pictures headers), the pack that holds the
# last group-of-pictures header, and the last 32 KiB (where the last audio packet lies); a cut file is one
# text line "VANTRELCUT <size> <offset>:<length> ..." followed by the pieces' bytes.
python3 - "$tmp/ntsc.mpg" "$out/mpeg_dvd_ntsc_6mbit.cut" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
size = len(data)
gop = data.rfind(b'\0\0\1\xb8')
audio = data.rfind(b'\0\0\1\xc0')
pack = gop - gop % 2048
pieces = [(0, 16384), (pack, 2048), (size - 32768, 32768)]
assert size - gop > 60000, 'the last group of pictures lies within the last 60000 bytes'
assert audio >= size - 32768, 'the last audio packet is not in the tail piece'
head = 'VANTRELCUT %d %s\n' % (size, ' '.join('%d:%d' % p for p in pieces))
with open(sys.argv[2], 'wb') as f:
    f.write(head.encode())
    for offset, length in pieces:
        f.write(data[offset:offset + length])
print('last group of pictures %d bytes from the end of %d' % (size - gop, size))
PY

ff -f lavfi -i testsrc2=size=96x64:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 2.5 \
    -c:v mpeg2video -b:v 50k -g 12 -timecode 10:00:00:00 -c:a mp2 -b:a 32k -ac 1 $exact \
    -f vob "$out/mpeg_timecode_10h.mpg"
