#!/usr/bin/env bash
# What a conversion keeps, checked on the files a user converts: a long RTF text keeps every
# word over as many pages as it needs, a 1-bit picture comes into PDF with every pixel and no
# JPEG, text with ligatures stays searchable in PDF and keeps its bold in SVG, and bitmaps
# are exactly the size asked for. (An SVG's forward references and page: svg_page_size_test.sh.)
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

finish
