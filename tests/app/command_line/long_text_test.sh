#!/usr/bin/env bash
# Converts generated RTF texts with the built program as a shell script would: a text of
# several pages keeps every word over as many pages as it needs, a text that cannot be
# placed fails, and texts full of tabs or fonts convert within a bounded time.
# Usage: long_text_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cd "$work"

passed=0
failed=0
check() {   # check NAME COMMAND...: counts and reports one case
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}
pdf_pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }
# convert SECONDS OUT IN: the conversion, stopped when it takes longer than the bound.
convert() { timeout "$1" "$vek" --export "$2" "$3"; }

# 3,000 numbered words, 25 a paragraph: several pages of any page size.
words=3000
awk -v n=$words 'BEGIN {
  printf "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 "
  for (i = 1; i <= n; i++) printf "n%d%s", i, (i % 25 == 0 ? "\\par\n" : " ")
  print "}" }' > long.rtf
convert 120 long.pdf long.rtf 2> long.err
check "a long text converts" test $? -eq 0
check "and says nothing" test ! -s long.err
pages=$(pdf_pages long.pdf)
check "over more than one page" test "${pages:-0}" -gt 1
# Every word once, in order: the words of the PDF's text are exactly n1 ... n3000.
pdftotext long.pdf - | tr -s ' \n\f' '\n\n\n' | grep . > found.txt
seq 1 $words | sed 's/^/n/' > wanted.txt
check "every word in order" cmp -s found.txt wanted.txt

# A line taller than a page: what fits is written, the conversion says so and fails.
printf '{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\fs24 Before.\\par\\fs4000 Huge\\par\\fs24 After.\\par}' > tall.rtf
convert 60 tall.pdf tall.rtf 2> tall.err
check "text that cannot be placed fails" test $? -eq 1
check "and says which file" grep -q 'tall.rtf' tall.err
check "what fits is written" bash -c 'pdftotext tall.pdf - | grep -q "Before."'

# Tabs: one paragraph of 4,000 tabs, and a page of paragraphs of 256 tabs each.
awk 'BEGIN { printf "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 start"
  for (i = 0; i < 4000; i++) printf "\\tab x"
  print " end\\par}" }' > tabs.rtf
convert 10 tabs.pdf tabs.rtf
check "4,000 tabs in a paragraph within the bound" test $? -eq 0
awk 'BEGIN { printf "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 "
  for (p = 0; p < 60; p++) { for (i = 0; i < 256; i++) printf "\\tab %d", i; print "\\par" }
  print "}" }' > tab-rows.rtf
convert 10 tab-rows.pdf tab-rows.rtf
check "paragraphs of 256 tabs within the bound" test $? -eq 0

# Many fonts: 2,000 fonts in the table, each used for five words.
awk 'BEGIN { printf "{\\rtf1\\ansi{\\fonttbl"
  for (i = 0; i < 2000; i++) printf "\\f%d\\fswiss Font Number %d;", i, i
  printf "}"
  for (r = 0; r < 5; r++) for (i = 0; i < 2000; i++) printf "\\f%d w%d ", i, i
  print "\\par}" }' > fonts.rtf
convert 12 fonts.pdf fonts.rtf
check "2,000 fonts within the bound" test $? -eq 0
check "and their words" bash -c 'pdftotext fonts.pdf - | grep -q "w1999"'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
