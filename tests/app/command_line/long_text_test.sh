#!/usr/bin/env bash
# Converts generated RTF texts with the built program as a shell script would: a text of
# several pages keeps every word over as many pages as it needs, a text that cannot be
# placed fails where it is drawn (not as text or a document), and texts full of tabs or
# fonts convert within a bounded time.
# Usage: long_text_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
source "$(dirname "$0")/script_support.sh"
cd "$work"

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
# Outputs that hold the whole text lose nothing: they succeed with all the words.
for out in tall-text.txt tall-text.rtf tall-text.vek; do
  convert 60 "$out" tall.rtf 2> /dev/null
  check "$out holds all of the text and succeeds" test $? -eq 0
done
check "the text after the tall line is in the plain text" grep -q 'After.' tall-text.txt

# Tabs and fonts cost about what plain text costs: each file converts within a few times the
# CPU time of the same words with blanks for tabs and one font (the bound follows the machine's
# speed; a layout quadratic in its tabs or fonts exceeds it many times over). CPU time, not
# the clock's: a loaded machine or a sanitizer's build stretches the wall time of one run
# more than another's, and the wall-clock limit is loose for the same reason.
cpu_seconds() {   # cpu_seconds OUT IN: the conversion's user and system time, in seconds
  local TIMEFORMAT='%3U %3S' times
  times=$( { time convert 900 "$1" "$2" > /dev/null 2>&1; } 2>&1 ) || return 1
  awk -v t="$times" 'BEGIN { split(t, part, " "); print part[1] + part[2] }'
}
# The sanitizers' checks weigh more on the tab and font code than on plain text (8 times the
# plain text's CPU time for 4,000 tabs there, 5.7 times in an optimised build): their build gets
# a wider ratio, still far below what a quadratic layout takes.
ratio=4
ldd "$vek" | grep asan > /dev/null && ratio=12
within_plain_time() {   # within_plain_time NAME PLAIN.rtf HEAVY.rtf
  local plain heavy
  plain=$(cpu_seconds plain.pdf "$2") || return 1
  heavy=$(cpu_seconds heavy.pdf "$3") || return 1
  awk -v h="$heavy" -v p="$plain" -v r="$ratio" 'BEGIN { exit !(h <= r * p + 3) }' ||
    { echo "$1: $heavy s against $plain s plain"; false; }
}
awk -v sep='\\tab ' 'BEGIN { printf "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 start"
  for (i = 0; i < 4000; i++) printf "%sx", sep
  print " end\\par}" }' > tabs.rtf
sed 's/\\tab /  /g' tabs.rtf > tabs-plain.rtf
check "4,000 tabs in a paragraph" within_plain_time tabs tabs-plain.rtf tabs.rtf
awk 'BEGIN { printf "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 "
  for (p = 0; p < 60; p++) { for (i = 0; i < 256; i++) printf "\\tab %d", i; print "\\par" }
  print "}" }' > tab-rows.rtf
sed 's/\\tab /  /g' tab-rows.rtf > tab-rows-plain.rtf
check "paragraphs of 256 tabs" within_plain_time tab-rows tab-rows-plain.rtf tab-rows.rtf

# Many fonts: 2,000 fonts in the table, each used for five words.
awk 'BEGIN { printf "{\\rtf1\\ansi{\\fonttbl"
  for (i = 0; i < 2000; i++) printf "\\f%d\\fswiss Font Number %d;", i, i
  printf "}"
  for (r = 0; r < 5; r++) for (i = 0; i < 2000; i++) printf "\\f%d w%d ", i, i
  print "\\par}" }' > fonts.rtf
sed 's/\\f[0-9]* w/\\f0 w/g' fonts.rtf > fonts-plain.rtf
check "2,000 fonts" within_plain_time fonts fonts-plain.rtf fonts.rtf
check "and their words" bash -c 'pdftotext heavy.pdf - | grep -q "w1999"'

finish
