#!/usr/bin/env bash
# An SVG drawing converted from the command line keeps the file's page and layout in every
# format: a drawing that names what it defines later in the file and bleeds past its page
# gives a PDF, PNG and SVG of the page's size, with every shape drawn where the file puts
# it and what lies beyond the page cut off.
# Usage: svg_page_size_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
source "$(dirname "$0")/script_support.sh"
cd "$work"

is_white() { [ "$(png_pixel_on_white "$@")" = "255 255 255" ]; }
is_blue() { read -r r g b <<< "$(png_pixel_on_white "$@")"; [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -gt 190 ]; }
is_warm() { read -r r g b <<< "$(png_pixel_on_white "$@")"; [ "$r" -gt 190 ] && [ "$b" -lt 60 ]; }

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
check "png of the drawing's size" test "$(png_size drawing.png)" = 200x100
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
check "blank png of its size" test "$(png_size blank.png)" = 120x80
check "blank png is blank" is_white blank.png 4 4
check "blank pdf of its size" bash -c 'pdfinfo blank.pdf | grep -q "^Page size: *120 x 80 pts"'

# The page is the root's size however small, the view box's, or without either what the
# drawing inks; each format has that page (an EPS box is what is inked, here all of it) and
# --width scales it. A size of 0 is refused, as is a negative one seen as left out.
while IFS='|' read -r name expected root content; do
  echo "<svg xmlns=\"http://www.w3.org/2000/svg\" $root>$content</svg>" > "$name.svg"
  "$vek" --export "$name.png" "$name.svg" --export "$name.pdf" "$name.svg" --export "$name.eps" "$name.svg" \
    --export "$name.svg.svg" "$name.svg" 2> "$name.err"
  check "$name: converts" test $? -eq 0
  width=${expected%x*} height=${expected#*x}
  check "$name: png ${expected}" test "$(png_size "$name.png")" = "$expected"
  check "$name: pdf ${expected}" bash -c "pdfinfo $name.pdf | grep -q '^Page size: *$width x $height pts'"
  check "$name: eps ${expected}" grep -q "^%%BoundingBox: 0 0 $width $height\$" "$name.eps"
  check "$name: svg ${expected}" grep -q "width=\"$width\" height=\"$height\"" "$name.svg.svg"
  "$vek" --export "$name-wide.png" "$name.svg" --width 400
  check "$name: --width 400" test "$(png_size "$name-wide.png")" = "400x$(((800 * height / width + 1) / 2))"
done <<'ROWS'
tiny|3x2|width="3" height="2"|<rect width="3" height="2"/>
wide|20x4|width="20" height="4"|<rect width="20" height="4"/>
tall|4x20|width="4" height="20"|<rect width="4" height="20"/>
view|5x5|viewBox="0 0 5 5"|<rect width="5" height="5"/>
unsized|100x100||<rect x="10" y="10" width="80" height="80" stroke="black" stroke-width="20"/>
negative|100x50|width="-5" height="10"|<rect width="100" height="50"/>
ROWS
for root in 'width="0" height="10"' 'width="10" height="0mm"' 'viewBox="0 0 0 10"'; do
  echo "<svg xmlns=\"http://www.w3.org/2000/svg\" $root><rect width=\"5\" height=\"5\"/></svg>" > zero.svg
  "$vek" --export zero.png zero.svg 2> zero.err
  check "$root: refused" test $? -eq 1 -a ! -e zero.png
  check "$root: says why" grep -q "no size" zero.err
done

finish
