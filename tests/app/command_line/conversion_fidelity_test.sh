#!/usr/bin/env bash
# What a conversion keeps, checked on the files a user converts: a long RTF text keeps every
# word over as many pages as it needs, a 1-bit picture comes into PDF with every pixel and no
# JPEG, text with ligatures stays searchable in PDF and keeps its bold in SVG, and bitmaps
# are exactly the size asked for. (An SVG's forward references and page: svg_page_size_test.sh.)
# Usage: conversion_fidelity_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cd "$work"

failed=0
check() {   # check NAME COMMAND...
  local name=$1
  shift
  "$@" || { failed=$((failed + 1)); echo "FAILED: $name"; }
}
convert_quietly() {   # convert_quietly OUT IN [OPTIONS...]: exit 0 and nothing on standard error
  "$vek" --export "$@" 2> err.txt && [ ! -s err.txt ] || { cat err.txt; false; }
}

# PNG files: writing a 1-bit one, and the pixels of any non-interlaced one as grey levels.
cat > png.py <<'PY'
import struct, sys, zlib

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

def write_bits(path, width, height, bit):
    rows = b""
    for y in range(height):
        bits = [bit(x, y) for x in range(width)] + [0] * 7
        rows += b"\0" + bytes(sum(bits[i + k] << (7 - k) for k in range(8)) for i in range(0, width, 8))
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

def grey_levels(path):
    data, pos, idat = open(path, "rb").read(), 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    unit = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw, previous, levels = zlib.decompress(idat), bytearray(stride), []
    for r in range(height):
        kind, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - unit] if i >= unit else 0
            b, c = previous[i], previous[i - unit] if i >= unit else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            paeth = a if pa <= pb and pa <= pc else b if pb <= pc else c
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth][kind]) & 255
        previous = line
        for x in range(width):
            if depth == 1:
                levels.append(255 * ((line[x // 8] >> (7 - x % 8)) & 1))
            else:
                levels.append(sum(line[x * channels:x * channels + min(channels, 3)]) // min(channels, 3))
    return width, height, levels

if sys.argv[1] == "bits":
    write_bits(sys.argv[2], 61, 37, lambda x, y: (x // 3 + y // 2) % 2 if (x + y) % 7 else 1)
elif sys.argv[1] == "same":
    print("same" if grey_levels(sys.argv[2]) == grey_levels(sys.argv[3]) else "different")
elif sys.argv[1] == "size":
    width, height, _ = grey_levels(sys.argv[2])
    print(width, height)
PY

# A long RTF text: 3,000 numbered words over several pages, every one of them in the PDF.
{
  printf '{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss DejaVu Sans;}\\f0\\fs24 '
  for i in $(seq 1 3000); do printf 'word%d ' "$i"; [ $((i % 40)) -eq 0 ] && printf '\\par '; done
  printf '}'
} > long.rtf
check "long text converts" convert_quietly long.pdf long.rtf
pages=$(pdfinfo long.pdf 2>/dev/null | sed -n 's/^Pages: *//p')
check "long text takes several pages" test "${pages:-0}" -gt 1
pdftotext long.pdf long.txt
check "every word of the long text is in the PDF" \
  test "$(grep -o 'word[0-9]*' long.txt | sort -u | wc -l)" -eq 3000
check "the long text's last page converts to PNG" convert_quietly last.png long.rtf --pages "$pages" --width 300

# A 1-bit picture: every pixel kept, one bit deep, never JPEG.
python3 png.py bits bits.png
check "1-bit picture converts" convert_quietly bits.pdf bits.png
check "the picture is stored one bit deep, without JPEG" \
  bash -c 'pdfimages -list bits.pdf | awk "NR > 2 { print \$9, \$10 }" | grep -qx "image 1"'
pdfimages -png bits.pdf stored
check "every pixel of the picture is kept" test "$(python3 png.py same bits.png stored-000.png)" = same

# Ligatures: searchable in PDF, bold kept in SVG, exact sizes in PNG.
printf '{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss DejaVu Sans;}\\f0\\fs48 The fireworks raffle {\\b was efficient} at the office.\\par}' > words.rtf
check "ligature text converts" convert_quietly words.pdf words.rtf
pdftotext words.pdf words.txt
for word in fireworks raffle efficient office; do
  check "PDF text finds '$word'" grep -q "$word" words.txt
done
check "no ligature characters in the PDF's text" bash -c '! grep -q "[ﬀﬁﬂﬃﬄ]" words.txt'
check "ligature text converts to SVG" convert_quietly words.svg words.rtf
check "the bold run stays bold in SVG" grep -Eq 'font-weight="(bold|700)"' words.svg
for width in 99 100 333 1024; do
  check "PNG exactly $width wide" convert_quietly "w$width.png" words.rtf --width "$width"
  check "PNG exactly $width wide" test "$(python3 png.py size "w$width.png" | cut -d' ' -f1)" = "$width"
done

[ "$failed" -eq 0 ] && echo "all passed"
exit $((failed > 0))
