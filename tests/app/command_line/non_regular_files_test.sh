#!/usr/bin/env bash
# Conversions never wait on, read or replace what is not a regular file, and leave nothing
# behind when ended: a FIFO, device or folder named by a drawing or a text is left out at
# once and named; one given as the output (or a link to one) is refused and left as it is;
# a PNG export ended by SIGINT or SIGTERM leaves no temporary file beside its output.
# Usage: non_regular_files_test.sh BUILD_DIR
set -uo pipefail
vek=$(cd "$1" && pwd)/app/vekanto
source "$(dirname "$0")/script_support.sh"
cd "$work"

# A bound in seconds for work that should take well under a second, scaled by the load.
bound=$(awk -v cores="$(nproc)" '{ f = $1 / cores; print int(10 * (f > 1 ? f : 1)) }' /proc/loadavg)

# A 1x1 red PNG beside the drawings, so that a row differs from the plain case only in
# what the picture's name leads to.
python3 -c 'import base64,sys; sys.stdout.buffer.write(base64.b64decode(
"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="))' > red.png

# A picture named by an SVG, and an attachment named by an RTFD folder, that is not a
# regular file: each conversion ends within the bound, names the file and says what it is.
# kind|make the file named pic.png in the row's folder|what the message calls it
while IFS='|' read -r row make kind; do
  mkdir "$row" && cd "$row" || exit 1
  eval "$make"
  echo '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20"><rect width="20" height="20" fill="blue"/><image xlink:href="pic.png" width="10" height="10"/></svg>' > in.svg
  mkdir in.rtfd
  printf '{\\rtf1\\ansi before {{\\NeXTGraphic pic.png \\width200 \\height200}\254} after}' > in.rtfd/TXT.rtf
  (cd in.rtfd && eval "$make")
  for output in out.pdf out.png; do
    timeout "$bound" "$vek" --export "$output" in.svg 2> svg.err
    status=$?
    check "$row: svg to $output ends in time" test $status -ne 124
    check "$row: svg to $output fails, as it lacks the picture" test $status -eq 1
    check "$row: svg to $output is written" test -s "$output"
    check "$row: svg to $output says what the picture is" grep -q "\"pic.png\" ($kind)" svg.err
  done
  timeout "$bound" "$vek" --export text.pdf in.rtfd 2> rtfd.err
  status=$?
  check "$row: rtfd ends in time" test $status -ne 124
  check "$row: rtfd fails, as it lacks the picture" test $status -eq 1
  check "$row: rtfd is written" test -s text.pdf
  # An RTFD folder's links are never followed, so only what is there itself is named.
  [ -L in.rtfd/pic.png ] || check "$row: rtfd says what was left out" grep -q "pic.png ($kind)" rtfd.err
  cd "$work" || exit 1
done <<'ROWS'
fifo|mkfifo pic.png|a FIFO
fifo-link|mkfifo real.pipe && ln -s real.pipe pic.png|a FIFO
device|mknod pic.png c 1 5|a device
folder|mkdir pic.png|a folder
missing|:|No such file or directory
ROWS

# An output that is not a regular file is refused, with a message, and left as it is: a
# device node (made here: never the system's own), a link to one, a FIFO; for a picture
# written whole and one written piece by piece.
echo '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="blue"/></svg>' > blue.svg
mknod null-node c 1 3
describe() { stat -c '%F %t:%T' "$1"; }   # what the node is, its device numbers
while IFS='|' read -r row make kind; do
  for output in "$row.pdf" "$row.png"; do
    eval "${make//OUT/$output}"
    before=$(describe "$output")
    timeout "$bound" "$vek" --export "$output" blue.svg 2> out.err
    status=$?
    check "$output: refused" test $status -eq 1
    check "$output: says it is $kind" grep -q "is $kind, not a regular file" out.err
    check "$output: left as it was" test "$(describe "$output")" = "$before"
    check "$output: nothing left beside it" bash -c "! ls -A | grep -q '^$output.part-'"
  done
done <<'ROWS'
device|mknod OUT c 1 3|a device
device-link|ln -s null-node OUT|a device
fifo-output|mkfifo OUT|a FIFO
ROWS
check "the device linked to is left as it was" test "$(describe null-node)" = "$(stat -c '%F' /dev/null) 1:3"

# A PNG export ended while it writes leaves neither the output nor a part of it. The
# export is large enough to be caught writing: the signal goes once its file is open.
echo '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="blue"/><circle cx="50" cy="50" r="40" fill="red" opacity="0.5"/></svg>' > big.svg
for signal in INT TERM; do
  rm -f big.png
  # Started with SIGINT as a terminal leaves it (a script's background job ignores it).
  python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$vek" --export big.png big.svg --width 8000 2> big.err &
  pid=$!
  writing=no
  for _ in $(seq 1 $((bound * 50))); do
    if ls -l "/proc/$pid/fd" 2> /dev/null | grep -q -e "$work/big.png.part-" -e "$work/#"; then writing=yes; break; fi
    sleep 0.02
  done
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  check "SIG$signal: caught while writing" test $writing = yes
  check "SIG$signal: ended by the signal" test $status -eq $((128 + $(kill -l "$signal")))
  check "SIG$signal: no output" test ! -e big.png
  check "SIG$signal: no part left beside it" bash -c "! ls -A | grep -q 'big.png.part-'"
done

finish
