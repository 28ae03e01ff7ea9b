#!/usr/bin/env bash
# Writes app/conversion_code_order.txt, the order in which the program's link lays out the
# functions conversions run: those an SVG-to-PDF conversion of paths runs first, then what one
# of a gradient, a mask and a reference adds, then a PNG conversion of the paths and a PDF
# conversion of text. Run it on a build (tools/build.sh)
# after moving much code into or out of conversions, then build again; needs valgrind
# (tools/setup.sh bench).
# Usage: tools/order_conversion_code.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program=$(realpath "$build/app/vekanto")

# A page of closed cubic paths at random places, some crossing its edges (as the benchmarks'
# pages), a page of paint servers, masks and references, and a shape with text.
awk 'BEGIN { srand(7); print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\">"
  for (i = 0; i < 60; ++i) {
    x = rand() * 400; y = rand() * 400; d = sprintf("M%.2f %.2f", x, y)
    for (k = 0; k < 3; ++k)
      d = d sprintf("C%.2f %.2f %.2f %.2f %.2f %.2f", x + rand() * 60 - 30, y + rand() * 60 - 30,
                    x + rand() * 60 - 30, y + rand() * 60 - 30, x + rand() * 60 - 30, y + rand() * 60 - 30)
    printf "<path d=\"%sZ\" fill=\"#%06x\" fill-opacity=\"0.7\" stroke=\"#%06x\" stroke-width=\"1.5\" stroke-miterlimit=\"10\"/>\n",
           d, int(rand() * 16777216), int(rand() * 16777216)
  }
  print "</svg>" }' > "$work/paths.svg"
cat > "$work/paint.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="480" height="360">
<defs><linearGradient id="g"><stop offset="0" stop-color="gold"/><stop offset="1" stop-color="crimson" stop-opacity="0.5"/></linearGradient>
<radialGradient id="r" cx="0.4" cy="0.4" r="0.6"><stop offset="0" stop-color="white"/><stop offset="1" stop-color="navy"/></radialGradient>
<mask id="m"><rect width="480" height="360" fill="white"/><circle cx="240" cy="180" r="100" fill="black"/></mask>
<polygon id="p" points="10,10 60,10 35,50" fill="url(#r)"/></defs>
<circle cx="240" cy="180" r="150" fill="url(#g)" stroke="black" stroke-width="4"/>
<g mask="url(#m)"><rect x="40" y="40" width="400" height="280" fill="teal"/></g>
<use xlink:href="#p" x="20" y="20"/><ellipse cx="400" cy="300" rx="40" ry="20" fill="steelblue"/>
</svg>
SVG
cat > "$work/text.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
<rect x="10" y="10" width="120" height="80" fill="#3070c0" stroke="#202020"/>
<text x="20" y="150" font-family="DejaVu Sans" font-size="14">Sample text</text>
</svg>
SVG

# The functions of the program that one conversion runs, by their symbols, in callgrind's order.
functions_run() {
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/run.out" "$program" --export "$@" \
    > /dev/null 2>&1
  awk -v program="$program" '
    # Names are given once with their number ("(3) name"), then by the number alone; the
    # callee lines (cob=, cfn=) name them as well.
    function named(table, text,   id) {
      if (!match(text, /^\([0-9]+\)/)) return text
      id = substr(text, 1, RLENGTH)
      if (length(text) > RLENGTH) table[id] = substr(text, RLENGTH + 2)
      return table[id]
    }
    /^c?ob=/ { object = named(objects, substr($0, index($0, "=") + 1)); if (/^ob=/) ours = object == program; next }
    /^c?fn=/ { name = named(names, substr($0, index($0, "=") + 1)); if (/^fn=/ && ours && !(name in seen)) { seen[name] = 1; print name } }' "$work/run.out"
}
{
  functions_run "$work/paths.pdf" "$work/paths.svg"
  functions_run "$work/paint.pdf" "$work/paint.svg"
  functions_run "$work/paths.png" "$work/paths.svg"
  functions_run "$work/text.pdf" "$work/text.svg"
} > "$work/functions"

# A function's section, as the libraries hold it: its own, or the start-up or hot one GCC
# chose, else the rarely-run one (a function GCC expects to run rarely as a whole); a ".cold"
# part lies in the rarely-run section of its function, which only a ".cold" part run brings
# in. Callgrind names a constructor or destructor by the complete-object symbol (C1, D1), which
# shares the section of the base-object one (C2, D2), and marks a recursive call with a quote.
for library in "$build"/libvekfoundation.a "$build"/libvekmodel.a "$build"/libvekconvert.a; do
  readelf -SW "$library" | sed -n 's/^ *\[ *[0-9]*\] \(\.text\.[^ ]*\) .*/\1/p'
done | sort -u > "$work/sections"
sed "s/'[0-9]*\$//" "$work/functions" | sed -E 'p; s/([CD])1([EI])/\12\2/g' | awk '
  NR == FNR { present[$0] = 1; next }
  function add(section) { if ((section in present) && !(section in added)) { added[section] = 1; print section; return 1 } }
  /\.cold$/ { sub(/\.cold$/, ""); add(".text.unlikely." $0); next }
  { if (!(add(".text." $0) + add(".text.startup." $0) + add(".text.hot." $0))) add(".text.unlikely." $0) }' \
  "$work/sections" - > "$work/order"
# The static constructors all run before main, one after the other: they come first, side by
# side (callgrind lists them among the functions main runs, which spread them over the text).
{
  grep '^\.text\.startup\.' "$work/order" || true
  grep -v '^\.text\.startup\.' "$work/order"
} > app/conversion_code_order.txt
echo "app/conversion_code_order.txt: $(wc -l < app/conversion_code_order.txt) sections"
