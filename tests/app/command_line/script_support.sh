# Sourced by the command-line script tests: a scratch folder that is also the private home,
# no display, one `check` a case, PNG readings (png_pixels.py) and the closing count.
support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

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
png_size() { python3 "$support/png_pixels.py" size "$1"; }                   # WxH
png_pixel() { python3 "$support/png_pixels.py" pixel "$@"; }                 # FILE X Y: r g b a
png_pixel_on_white() { python3 "$support/png_pixels.py" on-white "$@"; }     # FILE X Y: r g b
# The closing line and status.
finish() {
  echo "$passed passed, $failed failed"
  exit $((failed > 0))
}
