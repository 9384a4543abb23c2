#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a while.
#   bench/fuzz.sh [seconds per target (180)] [targets at once (3)] [target names...]
# Seeds are generated into build-fuzz/seeds/<target>/ (small audio files,
# pictures, playlists, INI and CDDB texts, the committed CDDB fixtures); each
# target keeps its corpus in build-fuzz/corpus/<target>/ between runs. A
# crash leaves its input as build-fuzz/findings/<target>/crash-* (or leak-,
# timeout-, oom-) and its log beside it; the script ends non-zero then.
# Needs Debian's clang and libclang-rt-14-dev (libFuzzer and the sanitizers'
# runtimes for clang); the tests do not, so deps/debian-packages.txt leaves
# them out. The seeds are made with ffmpeg, lame, flac, oggenc and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-180}
parallel=${2:-3}
shift $(( $# > 2 ? 2 : $# )) || true
all=(playlist cddb stream_resolver html_text lyrics_pages ini templates image asf mp4_atoms tag_facade id3v2 album_art_pages)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

build=$root/build-fuzz
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work} CCACHE_NOHASHDIR=true
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DORBELANTO_FUZZ=ON -DORBELANTO_SANITIZE=ON \
    -DORBELANTO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(( $(nproc) > 4 ? 4 : $(nproc) ))" \
  --target $(printf 'orbelanto_%s_fuzz ' "${targets[@]}")

# ---- seeds ---------------------------------------------------------------------------
seeds=$build/seeds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seed() {  # seed <target> <name> <bytes on stdin>
  mkdir -p "$seeds/$1"
  cat >"$seeds/$1/$2"
}
prefixed() {  # prefixed <target> <name> <first byte, decimal> <file>
  { printf "\\$(printf '%03o' "$3")"; cat "$4"; } | seed "$1" "$2"
}
quiet() { "$@" >/dev/null 2>&1; }

if [ ! -d "$seeds" ]; then
  printf '#EXTM3U\r\n#EXTINF:215,Band - One\r\n/m/one.mp3\r\nhttp://x.example/live\r\n' | seed playlist m3u
  printf '\001[playlist]\nFile1=/m/a.mp3\nTitle1=A\nFile2147483647=b.ogg\nNumberOfEntries=2\nVersion=2\n' |
    seed playlist pls
  printf '\002<asx version="3.0"><entry><title>&amp;</title><ref href="file:///m/c.mp3"/></entry></asx>' |
    seed playlist asx
  for f in tests/fixtures/cddb/*.xmcd; do seed cddb "$(basename "$f")" <"$f"; done
  printf '210 rock 7a0b4c09 CD database entry follows\r\n# xmcd\r\nDISCID=7a0b4c09\r\nDTITLE=A / B\r\nTTITLE0=x - y\r\n.\r\n' |
    seed cddb answer
  printf '\000http://HOST/a.pls\nhttp://s.example/1\n\000[playlist]\nFile1=http://s.example/2\n' | seed stream_resolver m3u
  printf '\002<ASX Version="3.0"><Entry><Ref href="mms://s.example/a?x=1&amp;y=2" /></Entry></ASX>' |
    seed stream_resolver asx
  printf '\003<OBJECT CLASSID="CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6"><PARAM NAME="URL" VALUE="http://p.example/s.asx"></OBJECT>\000<asx version><ref href="http://p.example/live">' |
    seed stream_resolver player
  printf '<p>Caf&eacute; &amp; &#233;&#x263A; <b>bold</b><br>line</p><script>x</script>' | seed html_text page
  printf '<a href="/imgres?imgurl=http://i.example/a.jpg&amp;h=1"></a><a href="/IMGRES?imgurl=https%%3A%%2F%%2Fi.example%%2Fb.png&x">' |
    seed album_art_pages results
  printf '<a href="/display/a/s.html">Song</a> by <a href="/a.html">Artist</a></b> for <b>x<table><a href="http://find.test/">f</a><a href="http://two.test/l/s.html" target="_top">S <b>A</b> LYRICS</a></table><font face=arial size=2>\nla<br>la</font><div id="lyrics" class="SCREENONLY">la</div>q=related:w.example/x+<a href="/search?q"><a href="http://w.example/y">' |
    seed lyrics_pages page
  printf 'value\000; comment\r\n[Settings]\r\nVolume = 80\r\nQuoted="  x  "\r\nk=v\r\r\nFont=Tahoma,8,clRed,1,0,0,0\r\n[settings]\nLate=@Lines(a\\nb)\n' |
    seed ini settings
  printf 'ARTIST - ALBUM (YEAR) TRACK. TITLE ACCESSED CREATED RATING\000\000Band\000\001\177\377\377\377\377\377\377\377\002\177\360\000\000\000\000\000\001' |
    seed templates row
  # The image target's first byte: bit 7 decodes the picture to be shown
  # small (as thumbnails do) rather than whole; the rest, the target's side.
  if quiet ffmpeg -hide_banner -f lavfi -i testsrc2=size=24x16:rate=1 -frames:v 1 "$tmp/p.png"; then
    prefixed image png 64 "$tmp/p.png"
    for ext in jpg bmp gif; do
      quiet ffmpeg -hide_banner -y -i "$tmp/p.png" "$tmp/p.$ext" && prefixed image "$ext" 64 "$tmp/p.$ext"
    done
    [ -s "$tmp/p.jpg" ] && prefixed image jpg-shown 192 "$tmp/p.jpg"
  fi
  # Pictures that cost far more than their bytes: BMP headers declaring more
  # pixels than the bytes behind them hold, and one-bit and palette PNGs of
  # 7,900 x 7,900 and 6,900 x 6,900 packed by deflate.
  python3 - "$tmp" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def bmp(name, width, height, bits, compression, size):
    colours = 1 << bits if bits <= 8 else 0
    offset = 14 + 40 + 4 * colours
    data = b"BM" + struct.pack("<IIII", size, 0, offset, 40) + struct.pack("<iiHHIIiiII", width, height, 1, bits,
                                                                            compression, 0, 2835, 2835, colours, 0)
    data += b"".join(struct.pack("<I", (i * 255 // max(colours - 1, 1)) * 0x010101) for i in range(colours))
    open(f"{out}/{name}", "wb").write(data.ljust(size, b"\0")[:size])
def png(name, side, bits, palette):
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    row = (side * bits + 7) // 8
    stripe = b"\x01" if palette else b"\x55"
    lines = [b"\0" + (stripe if i % 50 == 0 else b"\0") * row for i in range(side)]
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, bits, 3 if palette else 0, 0, 0, 0))
    if palette:
        body += chunk(b"PLTE", bytes([255, 165, 0, 0, 0, 255]))
    body += chunk(b"IDAT", zlib.compress(b"".join(lines), 9)) + chunk(b"IEND", b"")
    open(f"{out}/{name}", "wb").write(b"\x89PNG\r\n\x1a\n" + body)
bmp("rle-53x182016.bmp", 53, 182016, 8, 1, 631)
bmp("rle-7900x7900.bmp", 7900, 7900, 8, 1, 4105)
bmp("24bit-7900x7900.bmp", 7900, 7900, 24, 0, 4105)
png("1bit-7900.png", 7900, 1, False)
png("palette8-7900.png", 7900, 8, True)
png("palette8-6900.png", 6900, 8, True)
PY
  for f in rle-53x182016.bmp rle-7900x7900.bmp 24bit-7900x7900.bmp 1bit-7900.png palette8-7900.png palette8-6900.png; do
    [ -s "$tmp/$f" ] && [ "$(stat -c %s "$tmp/$f")" -lt 65536 ] || continue
    prefixed image "$f" 64 "$tmp/$f"
    prefixed image "shown-$f" 192 "$tmp/$f"
  done
  # Short sounds in each format, for the tag readers.
  if quiet ffmpeg -hide_banner -f lavfi -i sine=frequency=440:duration=0.2 -ac 2 "$tmp/s.wav"; then
    quiet lame --quiet --tt Title --ta Artist --tl Album --ty 1999 --tn 3/9 --ti "$tmp/p.png" "$tmp/s.wav" "$tmp/s.mp3" || true
    quiet flac -s -f -T TITLE=T -T ARTIST=A "$tmp/s.wav" -o "$tmp/s.flac" || true
    quiet oggenc -Q -t T -a A "$tmp/s.wav" -o "$tmp/s.ogg" || true
    quiet ffmpeg -hide_banner -y -i "$tmp/s.wav" -c:a aac -b:a 32k -metadata title=T -metadata artist=A "$tmp/s.m4a" || true
    quiet ffmpeg -hide_banner -y -i "$tmp/s.wav" -c:a wmav2 -b:a 32k -metadata title=T -metadata author=A "$tmp/s.wma" || true
    quiet ffmpeg -hide_banner -y -i "$tmp/s.wav" -c:a aac -b:a 32k -f adts "$tmp/s.aac" || true
    # The index of each extension in tag_facade_fuzz.cpp's list.
    declare -A index=([aac]=0 [flac]=4 [ogg]=5 [mp3]=6 [m4a]=7 [wav]=13 [wma]=14)
    for ext in "${!index[@]}"; do
      [ -s "$tmp/s.$ext" ] || continue
      head -c 65536 "$tmp/s.$ext" >"$tmp/cut.$ext"
      prefixed tag_facade "$ext" "${index[$ext]}" "$tmp/cut.$ext"
    done
    [ -s "$tmp/s.mp3" ] && head -c 16384 "$tmp/s.mp3" | seed id3v2 mp3
    [ -s "$tmp/s.m4a" ] && seed mp4_atoms m4a <"$tmp/s.m4a"
    [ -s "$tmp/s.wma" ] && head -c 8192 "$tmp/s.wma" | seed asf wma
  fi
fi

# ---- runs ----------------------------------------------------------------------------
declare -A max_len=([image]=65536 [tag_facade]=65536 [mp4_atoms]=65536 [asf]=16384 [id3v2]=16384)
status=0
run() {
  local name=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  mkdir -p "$corpus" "$findings" "$seeds/$name"
  echo "fuzzing $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen \
    "$build/tests/fuzz/orbelanto_${name}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$name]:-8192}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$seeds/$name" >"$findings/log.txt" 2>&1; then
    echo "$name: FOUND something, see $findings/" >&2
    return 1
  fi
  echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$findings/log.txt" || echo done)"
}
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || status=1; done
  run "$name" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
exit $status
