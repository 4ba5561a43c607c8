#!/usr/bin/env bash
# Conversion speed, side by side with the tools a user would otherwise pick, in one run:
#   - PDF pages to images at 150 dpi, PNG and JPEG: folvane-bench pdf-to-images against
#     `pdftoppm -r 150` (same format; JPEG at the same quality, 95) and `mutool draw -r 150`
#     (PNG only: mutool 1.21 writes no JPEG);
#   - images to PDF, 100 JPEGs and 20 PNGs: folvane-bench images-to-pdf against `img2pdf`.
# Needs: a built tree (build/bench/folvane-bench and build/libpdfium.so), python3, and the Debian
# packages poppler-utils (pdftoppm), mupdf-tools (mutool) and img2pdf. The documents and images
# are made here: a 40-page text-and-vector PDF written by python3, page images cut from it by
# pdftoppm, and a 20-page scanned-style PDF built from those JPEGs.
# Usage: bench/convert_bench.sh [BUILD_DIR]   (each figure is the best of 3 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench="$build/bench/folvane-bench"
for tool in "$bench" pdftoppm mutool img2pdf python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
work=$(mktemp -d /tmp/folvane-convert-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
runs=3

# best_of CMD...: the fastest of $runs runs, in seconds; output folders are emptied first.
best_of() {
  local best=""
  for _ in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/stderr" || { echo "failed: $* ($(head -3 "$work/stderr"))" >&2; exit 1; }
    end=$(date +%s.%N)
    best=$(python3 -c "b='$best'; t=$end-$start; print(f'{t:.3f}' if not b or t < float(b) else b)")
  done
  echo "$best"
}

# engine_best CMD...: the fastest engine time of $runs runs as folvane-bench reports it, without
# the process's start-up (loading libvips and its ~100 libraries), which the desktop program
# pays once and a command-line tool pays on every call.
engine_best() {
  local best=""
  for _ in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local t
    t=$(FOLVANE_BENCH_TIMING=1 "$@" 2>&1 >/dev/null | sed -n 's/^engine-seconds //p')
    [ -n "$t" ] || { echo "failed: $*" >&2; exit 1; }
    best=$(python3 -c "b='$best'; t=$t; print(f'{t:.3f}' if not b or t < float(b) else b)")
  done
  echo "$best"
}

echo "== making inputs in $work"
python3 - "$work/text.pdf" <<'PY'
import sys
# 40 Letter pages of justified Helvetica and Times text, rules and filled shapes.
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua ut enim ad minim veniam quis").split()
objects = []
def add(body):
    objects.append(body)
    return len(objects)
font_h = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
font_t = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")
pages_num = add(None)
kids = []
for p in range(40):
    ops = ["BT /H 18 Tf 72 740 Td (Chapter %d) Tj ET" % (p + 1)]
    y = 712
    line = 0
    while y > 90:
        text = " ".join(words[(line * 7 + i + p) % len(words)] for i in range(13))
        font = "/T 11" if line % 5 else "/H 11"
        ops.append("BT %s Tf 72 %d Td (%s) Tj ET" % (font, y, text))
        y -= 14
        line += 1
    for k in range(6):
        ops.append("%.2f %.2f %.2f rg %d %d 40 20 re f" % (k / 6, 0.3, 1 - k / 6, 80 + k * 70, 40))
    ops.append("0.5 w 72 60 m 540 60 l S")
    data = "\n".join(ops).encode()
    content = add(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
    kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                    b"/Resources << /Font << /H %d 0 R /T %d 0 R >> >> >>"
                    % (pages_num, content, font_h, font_t)))
objects[pages_num - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
    b" ".join(b"%d 0 R" % k for k in kids), len(kids))
root = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages_num)
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for off in offsets:
    out += b"%010d 00000 n \n" % off
out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, root, xref)
open(sys.argv[1], "wb").write(out)
PY
mkdir -p "$work/jpeg" "$work/png"
# 100 JPEGs: the 40 pages at three resolutions (the first 100 files), 20 PNGs at 100 dpi.
pdftoppm -r 100 -jpeg "$work/text.pdf" "$work/jpeg/a"
pdftoppm -r 120 -jpeg "$work/text.pdf" "$work/jpeg/b"
pdftoppm -r 90 -jpeg -f 1 -l 20 "$work/text.pdf" "$work/jpeg/c"
pdftoppm -r 100 -png -f 1 -l 20 "$work/text.pdf" "$work/png/p"
mapfile -t jpegs < <(ls "$work"/jpeg/*.jpg | head -100)
mapfile -t pngs < <(ls "$work"/png/*.png)
"$bench" images-to-pdf "$work/scan.pdf" "${jpegs[@]:0:20}" >/dev/null
echo "inputs: text.pdf 40 pages; scan.pdf 20 image pages; ${#jpegs[@]} JPEGs; ${#pngs[@]} PNGs"

export_row() {  # document pages format
  local doc=$1 pages=$2 format=$3 ours ppm mu
  # From the build root, where the export finds ./libpdfium.so.
  ours=$(cd "$build" && best_of "$bench" pdf-to-images "$doc" "$work/out" "$format" 150)
  if [ "$format" = png ]; then
    ppm=$(best_of pdftoppm -r 150 -png "$doc" "$work/out/p")
    mu=$(best_of mutool draw -q -r 150 -o "$work/out/p%d.png" "$doc")
  else
    ppm=$(best_of pdftoppm -r 150 -jpeg -jpegopt quality=95 "$doc" "$work/out/p")
    mu=""
  fi
  python3 - "$(basename "$doc")" "$pages" "$format" "$ours" "$ppm" "$mu" <<'PY'
import sys
name, pages, fmt, ours, ppm, mu = sys.argv[1:]
pages = int(pages)
rate = lambda t: f"{pages / float(t):7.1f} p/s" if t else "      n/a"
verdict = "ok" if float(ours) <= float(ppm) else "SLOWER than pdftoppm"
print(f"{name:10} {fmt:4}  folvane {rate(ours)}  pdftoppm {rate(ppm)}  mutool {rate(mu)}  "
      f"(x{float(ppm) / float(ours):.2f} vs pdftoppm: {verdict})")
PY
}

echo "== PDF pages to images at 150 dpi (pages per second, higher is better)"
export_row "$work/text.pdf" 40 png
export_row "$work/text.pdf" 40 jpeg
export_row "$work/scan.pdf" 20 png
export_row "$work/scan.pdf" 20 jpeg

images_row() {  # label files...
  local label=$1
  shift
  local ours engine theirs sum ours_size theirs_size
  ours=$(best_of "$bench" images-to-pdf "$work/out/ours.pdf" "$@")
  engine=$(engine_best "$bench" images-to-pdf "$work/out/ours.pdf" "$@")
  theirs=$(best_of img2pdf -o "$work/out/img2pdf.pdf" "$@")
  "$bench" images-to-pdf "$work/ours.pdf" "$@" >/dev/null
  img2pdf -o "$work/img2pdf.pdf" "$@"
  sum=$(cat "$@" | wc -c)
  ours_size=$(stat -c %s "$work/ours.pdf")
  theirs_size=$(stat -c %s "$work/img2pdf.pdf")
  python3 - "$label" "$ours" "$engine" "$theirs" "$sum" "$ours_size" "$theirs_size" <<'PY'
import sys
label, ours, engine, theirs, total, ours_size, theirs_size = sys.argv[1:]
ours, engine, theirs, total = float(ours), float(engine), float(theirs), int(total)
ours_size, theirs_size = int(ours_size), int(theirs_size)
print(f"{label:9}  folvane {ours:.3f} s (engine {engine:.3f} s)  img2pdf {theirs:.3f} s  "
      f"(x{theirs / ours:.1f} faster, x{theirs / engine:.1f} by engine time)  "
      f"inputs {total} B  folvane {ours_size} B ({100 * (ours_size - total) / total:+.2f}%)  "
      f"img2pdf {theirs_size} B ({100 * (theirs_size - total) / total:+.2f}%)")
PY
}

echo "== images to PDF (seconds, lower is better; sizes against the summed inputs)"
images_row "100 JPEG" "${jpegs[@]}"
images_row "20 PNG" "${pngs[@]}"
mapfile -t many < <(for _ in $(seq 10); do printf '%s\n' "${jpegs[@]}"; done)
images_row "1000 JPEG" "${many[@]}"
echo "targets: export no slower than pdftoppm; JPEGs at least 5x faster than img2pdf, output within 1% of the JPEGs"
