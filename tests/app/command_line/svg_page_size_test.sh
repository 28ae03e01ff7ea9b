#!/usr/bin/env bash
# An SVG drawing converted from the command line keeps the file's page and layout in every
# format: a drawing that names what it defines later in the file and bleeds past its page
# gives a PDF, PNG and SVG of the page's size, with every shape drawn where the file puts
# it and what lies beyond the page cut off.
# Usage: svg_page_size_test.sh BUILD_DIR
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
# The colour of a pixel of a PNG (8-bit RGB or RGBA, not interlaced) as "r g b".
pixel() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
channels = {2: 3, 6: 4}[colour]
raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
for r in range(height):
    kind, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - channels] if i >= channels else 0
        b, c = previous[i], previous[i - channels] if i >= channels else 0
        p = a + b - c
        predictor = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
        line[i] = (line[i] + [0, a, b, (a + b) // 2, predictor][kind]) & 255
    rows.append(line)
    previous = line
px = rows[y][x * channels:(x + 1) * channels]
alpha = px[3] if channels == 4 else 255
print(*[(v * alpha + 255 * (255 - alpha)) // 255 for v in px[:3]])
PY
}
is_white() { [ "$(pixel "$@")" = "255 255 255" ]; }
is_blue() { read -r r g b <<< "$(pixel "$@")"; [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -gt 190 ]; }
is_warm() { read -r r g b <<< "$(pixel "$@")"; [ "$r" -gt 190 ] && [ "$b" -lt 60 ]; }
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$1"; }

# The gradient and clip path come after the shapes that name them; the circle bleeds past
# the right edge, and its clip leaves only the part from x 170 on showing.
cat > drawing.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect x="10" y="20" width="80" height="60" fill="url(#warm)"/>
  <circle cx="190" cy="50" r="30" fill="blue" clip-path="url(#right)"/>
  <defs>
    <linearGradient id="warm"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="yellow"/></linearGradient>
    <clipPath id="right"><rect x="170" y="0" width="100" height="100"/></clipPath>
  </defs>
</svg>
SVG

"$vek" --export drawing.pdf drawing.svg --export drawing.png drawing.svg --export again.svg drawing.svg 2> err.txt
check "conversions succeed quietly" test $? -eq 0 -a ! -s err.txt
check "pdf page of the drawing's size" bash -c 'pdfinfo drawing.pdf | grep -q "^Page size: *200 x 100 pts"'
check "png of the drawing's size" test "$(png_size drawing.png)" = "200 100"
check "svg of the drawing's size" grep -q 'width="200" height="100"' again.svg
pdftoppm -r 72 -png -singlefile drawing.pdf from_pdf
rsvg-convert -o from_svg.png again.svg
for picture in drawing.png from_pdf.png from_svg.png; do
  check "$picture: the gradient defined later fills the rect" is_warm "$picture" 40 50
  check "$picture: the clipped circle shows where the file puts it" is_blue "$picture" 190 50
  check "$picture: nothing moved in from beyond the edge" is_white "$picture" 160 50
done

# A drawing with nothing to draw converts to a blank page of its size.
echo '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" display="none"><rect width="9" height="9"/></svg>' > blank.svg
"$vek" --export blank.png blank.svg --export blank.pdf blank.svg 2> blank.err
check "blank drawing converts" test $? -eq 0
check "blank png of its size" test "$(png_size blank.png)" = "120 80"
check "blank png is blank" is_white blank.png 4 4
check "blank pdf of its size" bash -c 'pdfinfo blank.pdf | grep -q "^Page size: *120 x 80 pts"'

[ "$failed" -eq 0 ] && echo "all passed"
exit $((failed > 0))
