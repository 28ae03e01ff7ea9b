#!/usr/bin/env bash
# Drives the installed program's command line as a shell script would: installs the build
# into a private prefix, converts files without a display and checks the files written, the
# exit codes and the messages.
# Usage: command_line_test.sh BUILD_DIR
set -uo pipefail
build=$1
source "$(dirname "$0")/script_support.sh"
cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "install failed"; exit 1; }
vek="$work/prefix/bin/vekanto"
example="$work/prefix/share/vekanto/help/example.vek"
cd "$work"

png_width() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] && png_size "$1" | cut -dx -f1 || echo -1; }
# The pixel size of a JPEG from its frame header; a pixel of it as the program reads it back.
identify_jpeg() {
  python3 - "$1" <<'PY'
import struct, sys
d, pos = open(sys.argv[1], "rb").read(), 2
while d[pos] == 0xff and d[pos + 1] not in (0xc0, 0xc1, 0xc2):
    pos += 2 + struct.unpack(">H", d[pos + 2:pos + 4])[0]
height, width = struct.unpack(">HH", d[pos + 5:pos + 9])
print("%dx%d" % (width, height))
PY
}
jpeg_pixel() { "$vek" --export "$1.png" "$1" && png_pixel "$1.png" "$2" "$3"; }
# near "R G B A" "R G B A" TOLERANCE: whether two pixels differ by at most TOLERANCE a channel.
near() { python3 -c 'import sys; a, b = sys.argv[1].split(), sys.argv[2].split(); sys.exit(any(abs(int(p) - int(q)) > int(sys.argv[3]) for p, q in zip(a, b)))' "$1" "$2" "$3"; }
pdf_pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
starts_with() { [ "$(head -c "${#2}" "$1" 2>/dev/null)" = "$2" ]; }

cat > drawing.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect x="10" y="10" width="80" height="40" fill="#c03030" stroke="black"/>
  <circle cx="150" cy="60" r="30" fill="rgb(40,90,200)"/>
  <text x="20" y="90" font-size="14">Batch text</text>
</svg>
SVG
printf '{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Hello from the command line.\\par}' > note.rtf

# Version and help need no display and no file.
check "version" bash -c '"$0" --version | grep -q "^Vekanto [0-9]"' "$vek"
check "help lists --export" bash -c '"$0" --help | grep -q -- "--export OUT IN"' "$vek"

# One call, several files: each --export takes the input in its place.
"$vek" --export drawing.png drawing.svg --export drawing.pdf drawing.svg --export note.txt note.rtf \
  --export drawing.eps drawing.svg --export again.svg drawing.svg 2> several.err
check "several files exit 0" test $? -eq 0
check "several files say nothing" test ! -s several.err
check "png of the svg at one pixel a point" test "$(png_width drawing.png)" = 200
check "pdf of the svg" test "$(pdf_pages drawing.pdf)" = 1
check "pdf text is searchable" bash -c 'pdftotext drawing.pdf - | grep -q "Batch text"'
check "text of the rtf" grep -q "Hello from the command line." note.txt
check "eps of the svg" starts_with drawing.eps "%!PS-Adobe"
check "svg of the svg is well-formed" xmllint --noout again.svg
check "svg keeps the text as text" grep -q ">Batch text</text>" again.svg

# A drawing without text starts without the GUI platform: the same PNG and PDF pages as with
# it, and no platform plug-in loaded.
sed '/<text/d' drawing.svg > shapes.svg
"$vek" --export shapes.png shapes.svg --export shapes.pdf shapes.svg
VEKANTO_CONVERT_WITH_GUI_PLATFORM=1 "$vek" --export shapes-gui.png shapes.svg --export shapes-gui.pdf shapes.svg
check "a drawing without text: the same PNG" cmp -s shapes.png shapes-gui.png
check "a drawing without text: the same PDF page" \
  test "$(pdftoppm -r 36 -png shapes.pdf | md5sum)" = "$(pdftoppm -r 36 -png shapes-gui.pdf | md5sum)"
if command -v strace > /dev/null; then
  check "a drawing without text loads no platform plug-in" bash -c \
    '! strace -f -e trace=openat "$0" --export s.png shapes.svg 2>&1 | grep -q "platforms/lib"' "$vek"
fi

# Pixels: --dpi and --width.
"$vek" --export big.png drawing.svg --dpi 144
check "dpi 144 doubles the pixels" test "$(png_width big.png)" = 400
"$vek" --width 50 --export small.png drawing.svg
check "width sets the pixels" test "$(png_width small.png)" = 50
cat > corner.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect x="20" y="20" width="50" height="30" fill="green"/>
</svg>
SVG
"$vek" --export drawn.png corner.svg --area drawing
w=$(png_width drawn.png)
check "drawing area is what the objects cover, with their redraw margin" test "$w" -ge 50 -a "$w" -le 64

# Exact sizes: a document of two pages of 595.276 x 841.89 points, whose scaled edges fall
# between pixels. --width alone: that width, the height in proportion (rounded); --height on
# page 2 alone (which lies at a fractional offset): that height.
printf '{ QMBGInfo = { viewW = 595.276; viewH = 841.89; }; QMObjectInfo = { numPages = 2; }; }' > a4.qomt
for width in 1 37 99 100 101 250 333 500 595 596 640 1000 1024 1025 1500; do
  "$vek" --export "w$width.png" a4.qomt --width "$width"
  check "--width $width" test "$(png_size "w$width.png")" = \
    "${width}x$(awk -v w="$width" 'BEGIN { printf "%d", w * 2 * 841.89 / 595.276 + 0.5 }')"
done
for height in 1 100 421 841 842 1000 1024; do
  "$vek" --export "h$height.png" a4.qomt --pages 2 --height "$height"
  check "--height $height of page 2" test "$(png_size "h$height.png")" = \
    "$(awk -v h="$height" 'BEGIN { printf "%d", h * 595.276 / 841.89 + 0.5 }')x$height"
done
"$vek" --export pages.jpg a4.qomt --pages 1-2 --width 300 --height 200
check "--width and --height: exactly both, each page" \
  test "$(identify_jpeg pages-1.jpg)" = 300x200 -a "$(identify_jpeg pages-2.jpg)" = 300x200

# Both sides given: the drawing keeps its proportions, fitted and centred on the background;
# without --background what lies beside it stays transparent (white in a JPEG).
cat > full.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">
  <rect width="200" height="100" fill="#00ff00"/>
</svg>
SVG
"$vek" --export fit.png full.svg --width 100 --height 100 --background '#ff000080'
check "fitted: exactly both sides" test "$(png_size fit.png)" = 100x100
check "fitted: the background above the drawing" near "$(png_pixel fit.png 50 10)" "255 0 0 128" 1
check "fitted: the drawing in the middle" near "$(png_pixel fit.png 50 50)" "0 255 0 255" 1
check "fitted: the background below the drawing" near "$(png_pixel fit.png 50 90)" "255 0 0 128" 1
"$vek" --export fit-plain.png full.svg --width 100 --height 100
check "no --background: transparent beside the drawing" test "$(png_pixel fit-plain.png 50 10 | cut -d' ' -f4)" = 0
"$vek" --export corner-navy.png corner.svg --background navy
"$vek" --export corner-white.jpg corner.svg
check "--background by name under the page" near "$(png_pixel corner-navy.png 5 5)" "0 0 128 255" 1
check "and the drawing over it" near "$(png_pixel corner-navy.png 40 30)" "0 128 0 255" 1
check "a JPEG without --background stays white" near "$(jpeg_pixel corner-white.jpg 5 5)" "255 255 255 255" 6
"$vek" --export corner-navy.jpg corner.svg --background '#000080'
check "a JPEG takes --background" near "$(jpeg_pixel corner-navy.jpg 5 5)" "0 0 128 255" 8
for colour in '#12345' '#0x1234' '#ff00zz' notacolour '#1234567890'; do
  "$vek" --export bad.png corner.svg --background "$colour" 2>/dev/null
  check "--background $colour is refused" test $? -eq 2
done

# An image opened as the page background is its drawing.
"$vek" --export image-area.png drawing.png --area drawing 2> image-area.err
check "--area drawing of an image" test "$(png_size image-area.png)" = "$(png_size drawing.png)"

# Pages: a PDF of two pages opens as a document of two pages (Ghostscript writes it).
cat > two.ps <<'PS'
%!PS
<< /PageSize [200 100] >> setpagedevice
/Helvetica findfont 20 scalefont setfont
20 40 moveto (First page) show showpage
20 40 moveto (Second page) show showpage
PS
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=two.pdf two.ps
"$vek" --export both.pdf two.pdf
"$vek" --export second.pdf two.pdf --pages 2
check "whole document to pdf" test "$(pdf_pages both.pdf)" = 2
check "chosen page to pdf" test "$(pdf_pages second.pdf)" = 1
check "chosen page is the second" bash -c 'pdftotext second.pdf - | grep -q "Second page"'
"$vek" --export page.png two.pdf --pages 1-2
check "pages to numbered bitmaps" test -s page-1.png -a -s page-2.png -a ! -e page.png
"$vek" --export page.svg two.pdf --pages 1-2
check "pages to numbered svg files" test -s page-1.svg -a -s page-2.svg -a ! -e page.svg
"$vek" --export both.svg two.pdf
svg_height() { sed -n 's/.*<svg [^>]* height="\([0-9.]*\)".*/\1/p' "$1" | head -1; }
check "the whole document to one svg, pages one below the other" \
  test "$(svg_height both.svg)" = "$(awk -v h="$(svg_height page-1.svg)" 'BEGIN { print 2 * h }')"
"$vek" --export bad.pdf two.pdf --pages 3 2> pages.err
check "a page not in the document fails" test $? -eq 1
check "and says which" grep -q "names no page" pages.err
"$vek" --export example.pdf "$example"
check "the example document converts" test "$(pdf_pages example.pdf)" -ge 1

# Images and PDF open as a page background; RTF as a text box on the page; a predecessor
# document with its own page size.
"$vek" --export drawing.tiff drawing.png --export again.png drawing.pdf
check "image and pdf inputs" test -s drawing.tiff -a -s again.png
"$vek" --export note.pdf note.rtf
check "rtf text drawn on the page" bash -c 'pdftotext note.pdf - | grep -q "Hello from the command line."'
printf '{ QMBGInfo = { viewW = 300; viewH = 150; }; QMObjectInfo = { numPages = 1; }; }' > old.qomt
"$vek" --export old.png old.qomt
check "predecessor document at its page size" test "$(png_width old.png)" = 300

# Documents: SVG, RTF, predecessor and PDF inputs stored as documents, in the archive form or
# the readable text form, and opened again by the program hold what the inputs held.
"$vek" --export drawing.vek drawing.svg --export note.vek note.rtf --export old.vek old.qomt 2> documents.err
check "inputs to documents exit 0" test $? -eq 0 -a ! -s documents.err
"$vek" --export second.vek two.pdf --pages 2
check "the archive form" test "$(head -c 13 drawing.vek | tail -c 11)" = streamtyped
"$vek" --export readable.vek drawing.svg --readable
check "the readable text form" starts_with readable.vek "{"
"$vek" --export reopened.svg drawing.vek --export reopened-text.svg readable.vek --export reopened.txt note.vek \
  --export reopened.png old.vek --export reopened.pdf second.vek
check "the documents open again" test $? -eq 0
shapes() { grep -o '<\(path\|rect\|circle\|ellipse\|text\)\b' "$1" | sort | uniq -c | tr -s ' '; }
check "the svg's objects, from the archive" test "$(shapes reopened.svg)" = "$(echo " 2 <path"; echo " 1 <text")"
check "drawn as the svg itself converts" cmp -s reopened.svg again.svg
check "the same from the text form" cmp -s reopened-text.svg again.svg
check "and its text" grep -q ">Batch text</text>" reopened.svg
check "the rtf's text box" grep -q "Hello from the command line." reopened.txt
check "the predecessor's page size" test "$(png_width reopened.png)" = 300
check "the chosen page of the pdf" test "$(pdf_pages reopened.pdf)" = 1
check "is the second" bash -c 'pdftotext reopened.pdf - | grep -q "Second page"'

# Converting changes nothing of the user's own: no preferences or recent files are written.
check "conversions leave the preferences alone" test ! -e "$HOME/.config/kestrum.Vekanto.plist"

# A conversion to PDF that draws no shadow never reads the preferences (it would set an
# unreadable file aside); the user's shadow defaults still go into the documents it writes.
prefs="$HOME/.config/kestrum.Vekanto.plist"
mkdir -p "$HOME/.config"
echo "not a property list" > "$prefs"
cat > shades.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><linearGradient id="g"><stop stop-color="gold"/>
<stop offset="1" stop-color="red"/></linearGradient><rect width="200" height="100" fill="url(#g)"/></svg>
SVG
"$vek" --export shades.pdf shades.svg 2> shades.err
check "drawings convert without reading the preferences" \
  test $? -eq 0 -a ! -s shades.err -a ! -e "$prefs.corrupt" -a "$(cat "$prefs")" = "not a property list"
cat > "$prefs" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>shadow</key><dict><key>offset</key><real>9.5</real><key>angle</key>
<real>30</real><key>blur</key><real>2</real></dict></dict></plist>
PLIST
"$vek" --export shades.vek shades.svg --readable
check "the user's shadow defaults go into documents" grep -q 'shwOffset = 9.5;' shades.vek
rm -f "$prefs"

# Failures: a message on standard error naming the file, exit 1; the other files are still written.
head -c 300 "$example" > damaged.vek
"$vek" --export out1.pdf damaged.vek --export out2.png drawing.svg --export out3.pdf missing.vek \
  --export out4.xyz drawing.svg --export no/such/folder/out5.pdf drawing.svg 2> failures.err
check "failures exit 1" test $? -eq 1
check "damaged file named" grep -q "damaged.vek" failures.err
check "missing file named" grep -q "missing.vek: it could not be opened" failures.err
check "unknown kind named" grep -q "out4.xyz: files of this kind cannot be written" failures.err
check "unwritable output named" grep -q "out5.pdf could not be written" failures.err
check "good file among failures written" test -s out2.png
check "no output for a failed input" test ! -e out1.pdf -a ! -e out3.pdf

# An output that is the input (by its name, through a link either way, as a hard link, or as
# one of the numbered page files) is refused: the input stays as it was and nothing is written.
cp drawing.svg self.svg && cp note.rtf self.rtf && cp drawing.svg target.svg && ln -s target.svg link.svg
cp drawing.svg hard.svg && ln hard.svg hard-too.svg && cp two.pdf paged.pdf && ln -s paged.pdf paged-2.png
for job in "self.svg self.svg" "self.rtf self.rtf" "self.txt self.rtf" "link.svg target.svg" "target.svg link.svg" \
  "hard-too.svg hard.svg" "paged.png paged.pdf --pages 1-2"; do
  set -- $job
  out=$1 in=$2
  shift 2
  before=$(md5sum < "$in")
  "$vek" --export "$out" "$in" "$@" 2> self.err
  status=$?
  if [ "$out" = self.txt ]; then   # another file: written
    check "$out from $in is written" test $status -eq 0 -a -s self.txt
    continue
  fi
  check "$out from $in: refused" test $status -eq 1
  check "$out from $in: says why" grep -q "would write over the file being converted" self.err
  check "$out from $in: the input is left as it was" test "$(md5sum < "$in")" = "$before"
done
check "no page file beside the input's" test ! -e paged-1.png

# What is not a regular file is refused at once, saying what it is: a FIFO of any name (also
# through a link), a folder where a file is named, a device.
mkfifo pipe.vek pipe.png pipe.svg && ln -s pipe.vek pipe-link.vek && mkdir folder.vek
for input in pipe.vek:FIFO pipe.png:FIFO pipe.svg:FIFO pipe-link.vek:FIFO folder.vek:folder /dev/zero:device; do
  file=${input%%:*} kind=${input#*:}
  timeout 20 "$vek" --export not-regular.pdf "$file" 2> not-regular.err
  status=$?
  check "$file: refused at once" test $status -eq 1
  check "$file: said to be a $kind" grep -q "is a $kind, not a regular file" not-regular.err
  check "$file: nothing written" test ! -e not-regular.pdf
done

# Conversions load no widget, printing or network library; the windows come from the module
# the installed program finds beside its libraries (here it reads a wrong option and stops).
check "the program itself links no widgets" bash -c '! ldd "$0" | grep -q "Qt6Widgets\|Qt6PrintSupport\|Qt6Network"' "$vek"
# The loader looks the symbols every library needs up in the C and C++ runtimes before Qt's
# libraries (a sanitizer's runtime comes first instead). grep reads ldd's whole list: under
# pipefail, ldd stopped by a pipe that `grep -q` closed would count as no sanitizer.
if ! ldd "$vek" | grep asan > /dev/null; then
  search=$(LD_DEBUG=scopes "$vek" --version 2>&1 >/dev/null | grep -m1 "scope 0:" | tr ' ' '\n' | grep "/" |
    sed -n '2,5s|.*/||p' | tr '\n' ' ')
  check "the runtimes come first in the loader's search" test "$search" = "libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6 "
fi
# Poppler and QPDF come with the PDF module, loaded when a file has PDF in it.
check "the program itself links no PDF library" bash -c '! ldd "$0" | grep -q "poppler\|qpdf"' "$vek"
# A PDF of a drawing without links, CMYK colours or PDF pages is finished without the module.
LD_DEBUG=libs "$vek" --export plain.pdf drawing.svg 2> plain-libs.err
check "a plain pdf export loads no PDF library" bash -c '! grep -q "libpoppler\|libqpdf" plain-libs.err'
check "and is a pdf" test "$(pdf_pages plain.pdf)" = 1
LD_DEBUG=libs "$vek" --export again.png drawing.pdf 2> pdf-input-libs.err
check "a pdf input loads the module" grep -q "libVekantoPdf" pdf-input-libs.err
# A big input starts the program once more, its heap in huge pages, and converts the same;
# a tunable the user set already is left as it is, and the program starts once.
python3 -c 'import sys; sys.stdout.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">" + ("<g/>" + " " * 8192) * 1100 + "<rect width=\"10\" height=\"10\"/></svg>")' > big.svg
LD_DEBUG=libs "$vek" --export big.pdf big.svg 2> big-libs.err
check "a big input converts" test "$(pdf_pages big.pdf)" = 1
starts=2
ldd "$vek" | grep -q asan && starts=1   # the sanitizer's allocator is its own: no second start
check "after a second start" test "$(grep -c "initialize program:" big-libs.err)" = "$starts"
GLIBC_TUNABLES=glibc.malloc.hugetlb=0 LD_DEBUG=libs "$vek" --export big.png big.svg 2> big-once.err
check "a set tunable: one start" test "$(grep -c "initialize program:" big-once.err)" = 1 -a -s big.png
# The image codecs and hyphenation come with their own module, loaded when an image or a
# text needs them.
check "the program itself links no image codec" bash -c '! ldd "$0" | grep -q "tiff\|openjp2\|lcms2\|jpeg\|hyphen"' "$vek"
check "a plain pdf export loads no codec" bash -c '! grep -q "libVekantoCodecs\|libtiff\|libopenjp2\|libhyphen" plain-libs.err'
LD_DEBUG=libs "$vek" --export drawing.jp2 drawing.svg 2> jp2-libs.err
check "a JPEG 2000 export loads the codecs" grep -q "libVekantoCodecs" jp2-libs.err
check "and is a JP2 file" test "$(head -c 12 drawing.jp2 | od -An -tx1 | tr -d ' \n')" = 0000000c6a5020200d0a870a
"$vek" -platform offscreen -x 2> windows.err
check "the installed window module loads" test $? -eq 2
check "and reads the command line" grep -q "unknown option -x" windows.err

# A 500 MB document file (a hole, nothing on disk) whose first bytes are no document's, or
# only a document's signature, is refused from those bytes: never read whole into memory.
peak_kb() { python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"; }
for start in 'x' '\004\013streamtyped'; do
  printf "$start" > large.vek && truncate -s 500M large.vek
  check "a large non-document starting with $start is refused" bash -c '! "$1" --export large.pdf large.vek 2> /dev/null' _ "$vek"
  check "without reading it whole" test "$(peak_kb "$vek" --export large.pdf large.vek)" -lt 200000
done
rm -f large.vek

# A wrong command line: exit 2 with a hint.
"$vek" --export only.pdf 2> usage.err
check "missing input exits 2" test $? -eq 2
check "usage hint" grep -q "vekanto --help" usage.err
"$vek" --frobnicate 2>/dev/null
check "unknown option exits 2" test $? -eq 2

finish
