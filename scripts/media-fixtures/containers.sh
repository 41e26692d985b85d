#!/bin/sh
# Writes the Matroska/WebM, MP4/MOV and MPEG transport stream fixtures into tests/fixtures/media (or the
# folder given as $1), and beside them containers.ffprobe.json: what ffprobe reports of each file, which
# the tests compare the readers with (the tests run without ffmpeg). Needs ffmpeg with libx264, libx265,
# libaom, libvpx, libxvid, libmp3lame, libopus and libvorbis, and mkvmerge. Safe to run again.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/media}
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1"
# 1.6 seconds of 64x48 pictures: long enough for a duration of one whole second to be told apart from a
# cut-down zero, small enough to stay a few kilobytes.
seconds=1.6
pic() { echo "-f lavfi -i testsrc2=size=64x48:rate=$1"; }
tone() { echo "-f lavfi -i sine=frequency=440:sample_rate=$1:duration=$seconds"; }
small="-b:v 40k"

# --- Matroska and WebM ---------------------------------------------------------------------------------
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a aac -ac 2 -b:a 64k $exact \
    "$out/mkv_h264_aac.mkv"
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx265 -preset ultrafast -x265-params log-level=none $small \
    -c:a ac3 -ac 6 -b:a 192k $exact "$out/mkv_hevc_ac3_51.mkv"
ff $(pic 25) $(tone 48000) -t $seconds -c:v libvpx-vp9 -deadline realtime $small -c:a libopus -ac 2 -b:a 48k \
    $exact "$out/webm_vp9_opus.webm"
ff $(pic 25) $(tone 44100) -t $seconds -c:v libvpx -deadline realtime $small -c:a libvorbis -ac 1 -b:a 64k \
    $exact "$out/webm_vp8_vorbis_mono.webm"
ff $(pic 25) $(tone 44100) -t $seconds -c:v libaom-av1 -cpu-used 8 $small -c:a flac -ac 2 $exact \
    "$out/mkv_av1_flac.mkv"
ff $(pic 25) $(tone 44100) -t $seconds -c:v libxvid $small -c:a libmp3lame -ac 2 -b:a 128k $exact \
    "$out/mkv_xvid_mp3.mkv"
# NTSC rates.
ff $(pic 30000/1001) $(tone 48000) -t $seconds -c:v mpeg2video $small -c:a mp2 -ac 2 -b:a 128k $exact \
    "$out/mkv_mpeg2_mp2_2997.mkv"
ff $(pic 24000/1001) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a dca -strict -2 -ac 2 -b:a 320k \
    $exact "$out/mkv_h264_dts_23976.mkv"
ff $(pic 60000/1001) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a eac3 -ac 2 -b:a 96k \
    $exact "$out/mkv_h264_eac3_5994.mkv"
ff $(pic 25) $(tone 8000) -t $seconds -c:v prores_ks -profile:v 0 -qscale:v 32 -c:a pcm_s16le -ac 1 $exact \
    "$out/mkv_prores_pcm_mono.mkv"
# Two audio tracks and a subtitle track: the first audio track is the film's.
printf '1\n00:00:00,000 --> 00:00:01,000\nHello\n' > "$out/.containers_sub.srt"
ff $(pic 25) $(tone 48000) -f lavfi -i sine=frequency=300:sample_rate=44100:duration=$seconds \
    -i "$out/.containers_sub.srt" -map 0:v -map 1:a -map 2:a -map 3:s -t $seconds -c:v libx264 -preset veryfast \
    $small -c:a:0 ac3 -ac:a:0 2 -b:a:0 96k -c:a:1 aac -ac:a:1 1 -b:a:1 32k -c:s srt $exact \
    "$out/mkv_two_audio_subtitle.mkv"
# A live recording: written to a pipe, so the segment and the clusters have unknown sizes and there is no
# duration.
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a ac3 -ac 2 -b:a 96k $exact \
    -f matroska - > "$out/mkv_live_unknown_size.mkv"

# --- MP4, M4V and MOV ------------------------------------------------------------------------------------
# ffmpeg writes the movie box after the media data unless told to move it to the front.
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a aac -ac 2 -b:a 64k $exact \
    "$out/mp4_h264_aac_moov_at_end.mp4"
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a aac -ac 2 -b:a 64k \
    -movflags +faststart $exact "$out/mp4_h264_aac_faststart.mp4"
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx265 -preset ultrafast -x265-params log-level=none $small \
    -tag:v hvc1 -c:a eac3 -ac 6 -b:a 192k $exact "$out/mp4_hevc_eac3_51.mp4"
ff $(pic 25) $(tone 48000) -t $seconds -c:v libaom-av1 -cpu-used 8 $small -c:a libopus -ac 2 -b:a 48k $exact \
    "$out/mp4_av1_opus.mp4"
ff $(pic 25) $(tone 44100) -t $seconds -c:v libvpx-vp9 -deadline realtime $small -c:a flac -ac 1 -strict -2 \
    $exact "$out/mp4_vp9_flac_mono.mp4"
ff $(pic 30000/1001) $(tone 44100) -t $seconds -c:v libxvid $small -c:a libmp3lame -ac 2 -b:a 128k $exact \
    "$out/mp4_xvid_mp3_2997.mp4"
ff $(pic 24000/1001) $(tone 48000) -t $seconds -c:v mpeg2video $small -c:a mp2 -ac 2 -b:a 128k $exact -f mp4 \
    "$out/m4v_mpeg2_mp2_23976.m4v"
ff $(pic 25) $(tone 8000) -t $seconds -c:v prores_ks -profile:v 0 -qscale:v 32 -c:a pcm_s16le -ac 2 $exact \
    "$out/mov_prores_pcm.mov"
ff $(pic 60000/1001) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a ac3 -ac 2 -b:a 96k $exact \
    "$out/mov_h264_ac3_5994.mov"
ff $(pic 24000/1001) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a dca -strict -2 -ac 2 \
    -b:a 320k $exact "$out/mp4_h264_dts_23976.mp4"
# Fragmented, as streaming and live encoders write: an empty movie box, then fragment after fragment.
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -g 10 -c:a aac -ac 2 -b:a 64k \
    -movflags frag_keyframe+empty_moov+default_base_moof $exact "$out/mp4_fragmented_h264_aac.mp4"
# Two audio tracks and a subtitle track.
ff $(pic 25) $(tone 48000) -f lavfi -i sine=frequency=300:sample_rate=44100:duration=$seconds \
    -i "$out/.containers_sub.srt" -map 0:v -map 1:a -map 2:a -map 3:s -t $seconds -c:v libx264 -preset veryfast \
    $small -c:a:0 ac3 -ac:a:0 6 -b:a:0 192k -c:a:1 aac -ac:a:1 1 -b:a:1 32k -c:s mov_text $exact \
    "$out/mp4_two_audio_subtitle.mp4"
rm -f "$out/.containers_sub.srt"
# mkvmerge (mkvtoolnix) writes per-track statistics tags: the rates of AAC and H.264, which no header states.
if command -v mkvmerge > /dev/null 2>&1; then
    mkvmerge -q -o "$out/mkv_mkvmerge_statistics.mkv" "$out/mkv_h264_aac.mkv"
fi

# --- MPEG transport streams ------------------------------------------------------------------------------
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a aac -ac 2 -b:a 64k $exact \
    "$out/ts_h264_aac.ts"
ff $(pic 30000/1001) $(tone 48000) -t $seconds -c:v mpeg2video $small -c:a mp2 -ac 2 -b:a 128k $exact \
    "$out/ts_mpeg2_mp2_2997.ts"
ff $(pic 25) $(tone 48000) -t $seconds -c:v libx265 -preset ultrafast -x265-params log-level=none $small \
    -c:a eac3 -ac 2 -b:a 96k $exact "$out/ts_hevc_eac3.ts"
ff $(pic 24000/1001) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a dca -strict -2 -ac 2 \
    -b:a 320k $exact "$out/ts_h264_dts_23976.ts"
ff $(pic 25) $(tone 44100) -t $seconds -c:v libx264 -preset veryfast $small -c:a libmp3lame -ac 1 -b:a 64k \
    $exact "$out/ts_h264_mp3_mono.ts"
# The Blu-ray form: a 4-byte time code before each packet.
ff $(pic 60000/1001) $(tone 48000) -t $seconds -c:v libx264 -preset veryfast $small -c:a ac3 -ac 6 -b:a 192k \
    -mpegts_m2ts_mode 1 $exact -f mpegts "$out/m2ts_h264_ac3_51_5994.m2ts"

# --- expectations ----------------------------------------------------------------------------------------
probe() {
    ffprobe -v error -of json -show_entries \
        format=duration,size,bit_rate:stream=index,codec_type,codec_name,codec_tag_string,profile,width,height,r_frame_rate,avg_frame_rate,sample_rate,channels,bit_rate:stream_tags=BPS \
        "$1"
}
json="$out/containers.ffprobe.json"
{
    echo "{"
    first=1
    for f in "$out"/mkv_* "$out"/webm_* "$out"/mp4_* "$out"/mov_* "$out"/m4v_* "$out"/ts_* "$out"/m2ts_*; do
        [ -f "$f" ] || continue
        [ $first -eq 1 ] || echo ","
        first=0
        printf '"%s": {"probe": ' "$(basename "$f")"
        probe "$f"
        # The nominal rate in a Vorbis identification header: ffprobe tells it of the stream alone in Ogg.
        case $(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$f") in
        vorbis)
            ff -i "$f" -map 0:a:0 -c copy "$out/.containers_vorbis.ogg"
            printf ', "vorbis_nominal_bit_rate": "%s"' "$(ffprobe -v error -select_streams a:0 \
                -show_entries stream=bit_rate -of csv=p=0 "$out/.containers_vorbis.ogg")"
            rm -f "$out/.containers_vorbis.ogg"
            ;;
        mp3)
            # MP4 names MPEG audio of either layer by one object type, which ffprobe reads as mp3; the
            # frames alone, probed as a raw stream, say which layer it is.
            ff -i "$f" -map 0:a:0 -c copy -f mp3 "$out/.containers_audio.bin"
            printf ', "raw_audio_codec_name": "%s"' "$(ffprobe -v error -select_streams a:0 \
                -show_entries stream=codec_name -of csv=p=0 "$out/.containers_audio.bin")"
            rm -f "$out/.containers_audio.bin"
            ;;
        esac
        printf '}'
    done
    echo "}"
} > "$json"
