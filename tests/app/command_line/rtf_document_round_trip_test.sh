#!/usr/bin/env bash
# An RTF file converted into a document and from there to PDF and PNG gives what the RTF
# converted directly gives: the same words, the same pictures at the same size and the same
# pages, a file a page in PNG.
# Usage: rtf_document_round_trip_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
source "$(dirname "$0")/script_support.sh"
cd "$work"

# A WIDTHxHEIGHT PNG picture as the hexadecimal digits of an RTF \pict group.
png_hex() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
w, h = int(sys.argv[1]), int(sys.argv[2])
rows = b"".join(b"\0" + b"".join(bytes([x * 255 // w, y * 255 // h, 128]) for x in range(w)) for y in range(h))
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
print(png.hex())
PY
}
head='{\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0\fs24 '

# A picture shown at its goal size (120 x 90 points for 160 x 120 pixels) between two
# paragraphs, and a text of three pages started by \page and \sect.
printf '%sFirst paragraph before.\\par{\\pict\\pngblip\\picw160\\pich120\\picwgoal2400\\pichgoal1800\n%s}\\par Second paragraph after.\\par}' \
  "$head" "$(png_hex 160 120)" > picture.rtf
printf '%sPage one.\\page Page two.\\sect Page three.\\par}' "$head" > pages.rtf

pdf_pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2} /^Page size:/ {print $3, $5}'; }
words() { pdftotext "$1" - | tr -s ' \n\f' '\n\n\n' | grep .; }
pictures() { pdfimages -list "$1" | tail -n +3 | awk '{print $1, $4, $5, $13, $14}'; }   # page, pixels, ppi
pngs() { for f in "$1"*.png; do echo "${f#"$1"} $(png_size "$f")"; done; }

for name in picture pages; do
  "$vek" --export "$name-direct.pdf" "$name.rtf" --export "$name-direct.png" "$name.rtf" 2> /dev/null
  check "$name: converts directly" test $? -eq 0
  "$vek" --export "$name.vek" "$name.rtf" 2> /dev/null
  check "$name: becomes a document" test $? -eq 0
  "$vek" --export "$name-doc.pdf" "$name.vek" --export "$name-doc.png" "$name.vek" 2> /dev/null
  check "$name: the document converts" test $? -eq 0
  check "$name: the same words" diff <(words "$name-direct.pdf") <(words "$name-doc.pdf")
  check "$name: the same pictures" diff <(pictures "$name-direct.pdf") <(pictures "$name-doc.pdf")
  check "$name: the same pages" diff <(pdf_pages "$name-direct.pdf") <(pdf_pages "$name-doc.pdf")
  check "$name: the same PNG pages" diff <(pngs "$name-direct") <(pngs "$name-doc")
done
check "the picture's words are all there" bash -c "pdftotext picture-doc.pdf - | grep -q 'Second paragraph after.'"
check "the picture at its goal size" bash -c "pdfimages -list picture-doc.pdf | grep -q ' 160 *120 .* 96 *96 '"
check "the pages text takes three pages" test "$(pdf_pages pages-doc.pdf | head -1)" = 3
check "a PNG file a page" test "$(pngs pages-doc | wc -l)" = 3
finish
