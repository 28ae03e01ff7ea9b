#!/usr/bin/env bash
# What a conversion keeps, checked on the files a user converts: a long RTF text keeps every
# word over as many pages as it needs, a 1-bit picture comes into PDF with every pixel and no
# JPEG, text with ligatures stays searchable in PDF and keeps its bold in SVG, bitmaps are
# exactly the size asked for, RTF page breaks begin pages, every format gets the PDF's pages,
# RTF pictures come through, and text between tabs stays text in SVG. (An SVG's forward references and page: svg_page_size_test.sh.)
# Usage: conversion_fidelity_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
source "$(dirname "$0")/script_support.sh"
cd "$work"
pngs="$support/png_pixels.py"

convert_quietly() {   # convert_quietly OUT IN [OPTIONS...]: exit 0 and nothing on standard error
  "$vek" --export "$@" 2> err.txt && [ ! -s err.txt ] || { cat err.txt; false; }
}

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
python3 "$pngs" write-bits bits.png
check "1-bit picture converts" convert_quietly bits.pdf bits.png
check "the picture is stored one bit deep, without JPEG" \
  bash -c 'pdfimages -list bits.pdf | awk "NR > 2 { print \$9, \$8 }" | grep -qx "image 1"'
pdfimages -png bits.pdf stored
check "every pixel of the picture is kept" test "$(python3 "$pngs" same bits.png stored-000.png)" = same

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
  check "PNG exactly $width wide" test "$(png_size "w$width.png" | cut -dx -f1)" = "$width"
done

# Pictures in PDF: a JPEG opened directly keeps its own bytes; grey and 16-bit pictures keep
# their colour space and depth; writing pictures loads no image plug-in.
printf '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"><circle cx="60" cy="40" r="30" fill="teal"/></svg>' > shape.svg
check "a photo converts to JPEG" convert_quietly photo.jpg shape.svg
check "the JPEG converts to PDF" convert_quietly photo.pdf photo.jpg
check "the JPEG is in the PDF as its own bytes" \
  python3 -c 'import sys; sys.exit(open("photo.jpg", "rb").read() not in open("photo.pdf", "rb").read())'
check "the PDF's picture is the JPEG" bash -c 'pdfimages -list photo.pdf | grep -Eq " rgb +3 +8 +jpeg "'
for picture in "grey 1 8" "deep 3 16"; do
  set -- $picture
  python3 "$pngs" write-samples "$1.png" "$2" "$3"
  check "the $1 PNG converts to PDF" convert_quietly "$1.pdf" "$1.png"
  colour=$([ "$2" = 1 ] && echo gray || echo rgb)
  check "the $1 PNG keeps $colour at $3 bits in PDF" \
    bash -c "pdfimages -list $1.pdf | grep -Eq ' $colour +$2 +$3 +image '"
done
printf '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><mask id="m"><rect width="200" height="200" fill="white"/><circle cx="100" cy="100" r="50" fill="black"/></mask><g mask="url(#m)"><rect x="20" y="20" width="160" height="160" fill="teal"/></g></svg>' > masked.svg
check "a masked drawing converts to PDF" convert_quietly masked.pdf masked.svg
check "writing its picture loads no image plug-in" \
  bash -c "! LD_DEBUG=files '$vek' --export masked.pdf masked.svg 2>&1 | grep -q 'imageformats/'"
# A drawing with plain PNG pictures, beside it and inside it, and a colour JPEG is read with
# no image plug-in but the JPEG one, and without the codecs.
python3 "$pngs" write-samples beside.png 3 8
printf '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><image width="100" height="100" href="beside.png"/><image x="100" width="64" height="40" href="data:image/png;base64,%s"/><image y="100" width="100" height="100" href="photo.jpg"/></svg>' \
  "$(base64 -w0 grey.png)" > pictured.svg
check "a drawing with PNG and JPEG pictures converts" convert_quietly pictured.png pictured.svg
check "its pictures are drawn" bash -c "[ \"\$(python3 '$pngs' pixel pictured.png 150 20)\" != '0 0 0 0' ] &&
  [ \"\$(python3 '$pngs' pixel pictured.png 50 150)\" != '0 0 0 0' ]"
check "reading its pictures loads no other image plug-in and no codec" \
  bash -c "! LD_DEBUG=files '$vek' --export pictured.png pictured.svg 2>&1 | grep -v libqjpeg |
    grep -q 'imageformats/\\|libVekantoCodecs'"

# Page breaks: each of six chapters begins its own page, and RTF writes the breaks back.
{
  printf '{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss DejaVu Sans;}\\f0\\fs24 '
  for c in 1 2 3 4 5 6; do printf 'Chapter%d begins here.\\par ' "$c"; [ "$c" -lt 6 ] && printf '\\page '; done
  printf '}'
} > chapters.rtf
check "chapters convert" convert_quietly chapters.pdf chapters.rtf
check "six chapters take six pages" test "$(pdfinfo chapters.pdf | sed -n 's/^Pages: *//p')" = 6
check "each page begins with its chapter" bash -c 'for c in 1 2 3 4 5 6; do
  pdftotext -f $c -l $c chapters.pdf - | grep -q "^Chapter$c begins" || exit 1; done'
check "chapters convert to RTF" convert_quietly chapters-back.rtf chapters.rtf
check "the page breaks are written back" test "$(grep -o '\\page' chapters-back.rtf | wc -l)" = 5

# Every format gets the PDF's pages at the PDF's size: a file a page where the format has none.
check "chapters convert to every format" convert_quietly ch.png chapters.rtf --export ch.svg chapters.rtf \
  --export ch.eps chapters.rtf --export ch.jpg chapters.rtf
paper=$(pdfinfo chapters.pdf | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p')
check "a PNG a page" test -f ch-1.png -a -f ch-6.png -a ! -e ch.png
check "each PNG is the paper's size" test "$(png_size ch-6.png)" = "$paper"
check "each SVG is the paper's size" grep -q "width=\"${paper%x*}\" height=\"${paper#*x}\"" ch-3.svg
check "an EPS a page" test -f ch-1.eps -a -f ch-6.eps -a ! -e ch.eps
check "a JPEG a page" test -f ch-1.jpg -a -f ch-6.jpg
check "--pages to EPS numbers its files" convert_quietly sel.eps chapters.rtf --pages 1-2
check "one EPS for each page chosen" test -f sel-1.eps -a -f sel-2.eps -a ! -e sel.eps
check "a one-page text to PNG is one file of the paper" convert_quietly one.png words.rtf
check "of the paper's size" test "$(png_size one.png)" = "$(pdfinfo words.pdf | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p')"

# A PNG picture (40 x 20 pixels shown at 40 x 20 points) comes through to PDF, SVG and RTF.
python3 - <<'PY'
import struct, zlib
def chunk(kind, body): return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
rows = b"".join(b"\0" + bytes([200, 30, 30] * 40) for y in range(20))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40, 20, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
body = "{\\rtf1\\ansi{\\fonttbl\\f0 DejaVu Sans;}\\f0 Before {\\pict\\pngblip\\picw40\\pich20\\picwgoal800\\pichgoal400 %s} after\\par}"
open("picture.rtf", "w").write(body % png.hex())
open("metafile.rtf", "w").write(body.replace("pngblip", "wmetafile8") % "0102")
PY
check "a picture converts" convert_quietly picture.pdf picture.rtf --export picture.svg picture.rtf \
  --export picture-back.rtf picture.rtf
check "the PDF holds the 40 x 20 picture" bash -c 'pdfimages -list picture.pdf | awk "NR > 2 { print \$4, \$5 }" | grep -qx "40 20"'
check "the SVG holds it" grep -q '<image' picture.svg
check "the RTF holds it" grep -q 'pict\\pngblip\\picw40\\pich20\\picwgoal800\\pichgoal400' picture-back.rtf
"$vek" --export metafile.pdf metafile.rtf 2> metafile.err
check "a picture of another kind fails the conversion" test $? -eq 1
check "and says which" grep -q 'picture 1 (WMF)' metafile.err

# Text between tab stops stays text in SVG.
printf '{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss DejaVu Sans;}\\f0\\fs24\\tx2000\\tx4000 Name\\tab Value\\tab End\\par}' > tabs.rtf
check "tabbed text converts to SVG" convert_quietly tabs.svg tabs.rtf
for word in Name Value End; do
  check "'$word' is text" grep -q ">$word</text>" tabs.svg
done
check "and nothing is outlines" bash -c '! grep -q "<path" tabs.svg'

finish
