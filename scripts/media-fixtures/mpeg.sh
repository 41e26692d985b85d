#!/bin/sh
# Writes the MPEG program-stream and VCD fixtures into tests/fixtures/media (or $1). Needs ffmpeg and python3.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"

# MPEG-1 system stream: MPEG-1 video 64x48 at 25 fps, MP2 mono 48 kHz at 64 kbit/s, two seconds.
ff -f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 \
    -frames:v 50 -c:v mpeg1video -b:v 100k -c:a mp2 -ac 1 -b:a 64k $exact -f mpeg "$out/mpeg_mpeg1_mp2.mpg"
# MPEG-2 program stream (MPEG-2 pack headers): MPEG-2 video 96x64 at 29.97 fps, MP2 stereo 44.1 kHz at 96 kbit/s.
ff -f lavfi -i testsrc2=size=96x64:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 \
    -frames:v 60 -c:v mpeg2video -b:v 100k -c:a mp2 -ac 2 -b:a 96k $exact -f vob "$out/mpeg_mpeg2_mp2.mpg"
# MPEG-1 video elementary stream only (no pack header).
ff -f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 25 -c:v mpeg1video -b:v 100k $exact -f mpeg1video \
    "$out/mpeg_video_elementary.m1v"

# A VCD track as read from the disc: the MPEG-1 stream in raw 2352-byte mode 2 sectors inside RIFF "CDXA".
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ff -f lavfi -i testsrc2=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 \
    -frames:v 25 -c:v mpeg1video -b:v 100k -c:a mp2 -ac 2 -b:a 64k $exact -f mpeg "$tmp/vcd.mpg"
python3 - "$tmp/vcd.mpg" "$out/vcd_track.dat" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
sectors = []
for i in range(0, len(data), 2324):
    payload = data[i:i + 2324].ljust(2324, b'\0')
    sync = b'\x00' + b'\xff' * 10 + b'\x00'
    header = bytes([0, 2, i // 2324 % 75, 2])       # address, mode 2
    sub = bytes([1, 1, 0x62, 0x0f]) * 2               # form 2 real-time video subheader
    sectors.append(sync + header + sub + payload + b'\0' * 4)
body = b''.join(sectors)
fmt = b'fmt ' + struct.pack('<I', 16) + bytes(16)
chunk = b'CDXA' + fmt + b'data' + struct.pack('<I', len(body)) + body
open(sys.argv[2], 'wb').write(b'RIFF' + struct.pack('<I', len(chunk)) + chunk)
PY
