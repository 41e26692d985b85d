#!/bin/sh
# Times `vantrel-cli info` over a folder of 200 media files against `mediainfo` (when installed) and prints
# the ratio. Usage: bench/media/compare_mediainfo.sh [build folder]   (default: ./build)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cli="$build/bin/vantrel-cli"
fixtures="$here/../../tests/fixtures/media"
[ -x "$cli" ] || { echo "no $cli: build vantrel-cli first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 200 files: the film fixtures copied round-robin under new names.
set -- "$fixtures"/avi_*.avi "$fixtures"/mpeg_*.mpg "$fixtures"/vcd_*.dat "$fixtures"/wmv_*.wmv \
    "$fixtures"/ogm_*.ogm "$fixtures"/rm_*.rm
# MEDIA_SET=containers: the Matroska, MP4/MOV and transport stream fixtures only.
if [ "${MEDIA_SET:-}" = containers ]; then
    set -- "$fixtures"/mkv_*.mkv "$fixtures"/webm_*.webm "$fixtures"/mp4_*.mp4 "$fixtures"/mov_*.mov \
        "$fixtures"/m4v_*.m4v "$fixtures"/ts_*.ts "$fixtures"/m2ts_*.m2ts
fi
i=0
while [ $i -lt 200 ]; do
    for f in "$@"; do
        [ $i -lt 200 ] || break
        [ -f "$f" ] || continue
        cp "$f" "$work/$(printf '%03d' $i)_$(basename "$f")"
        i=$((i + 1))
    done
done

now() { date +%s.%N; }
t0=$(now)
"$cli" info "$work"/* > /dev/null
t1=$(now)
ours=$(awk "BEGIN { print $t1 - $t0 }")
printf 'vantrel-cli info, 200 files: %.3f s\n' "$ours"

if command -v mediainfo > /dev/null 2>&1; then
    t0=$(now)
    mediainfo "$work"/* > /dev/null
    t1=$(now)
    theirs=$(awk "BEGIN { print $t1 - $t0 }")
    printf 'mediainfo, 200 files:       %.3f s\n' "$theirs"
    printf 'ratio: vantrel-cli is %.1fx faster\n' "$(awk "BEGIN { print $theirs / $ours }")"
else
    echo "mediainfo is not installed: no comparison (apt-get install mediainfo)"
fi
