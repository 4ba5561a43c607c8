#!/usr/bin/env bash
# Conversion speed, side by side with the tools a user would otherwise pick, in one run:
#   - PDF pages to images at 150 dpi, PNG and JPEG, on text pages, scanned pages and photo pages:
#     folvane-bench pdf-to-images against `pdftoppm -r 150` (same format; JPEG at the same
#     quality, 95) and `mutool draw -r 150` (PNG only: mutool 1.21 writes no JPEG); the pixel
#     sizes of the first page are printed for all three;
#   - images to PDF, 100 JPEGs and 20 PNGs: folvane-bench images-to-pdf against `img2pdf`.
# Needs: a built tree (build/bench/folvane-bench, build/bench/folvane-bench-corpus and
# build/libpdfium.so), python3, and the Debian packages poppler-utils (pdftoppm), mupdf-tools
# (mutool) and img2pdf. The documents and images are made here: a 40-page text-and-vector PDF
# written by python3, page images cut from it by pdftoppm, a 20-page scanned-style PDF built from
# those JPEGs, and a 20-page photo PDF built from 1196 x 796 photo JPEGs (smooth colour fields
# with grain, made by folvane-bench-corpus and cut out by pdftoppm at quality 90).
# Usage: bench/convert_bench.sh [--before OLD_BUILD_DIR] [--export-only] [BUILD_DIR]
#   --before: time a second build (say, of the previous commit) in the same run, as "before".
# Each figure is the best of 3 runs of the whole command (one when it takes over 30 s), start-up
# included; "peak" is the largest resident memory of one run of ours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=""
export_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --before) before=$(cd "$2" && pwd); shift 2 ;;
    --export-only) export_only=1; shift ;;
    *) break ;;
  esac
done
build=$(cd "${1:-${FOLVANE_BUILD_DIR:-$root/build}}" && pwd)
bench="$build/bench/folvane-bench"
corpus="$build/bench/folvane-bench-corpus"
for tool in "$bench" "$corpus" pdftoppm mutool python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ "$export_only" = 1 ] || command -v img2pdf >/dev/null || { echo "missing: img2pdf" >&2; exit 2; }
[ -z "$before" ] || [ -x "$before/bench/folvane-bench" ] || { echo "missing: $before/bench/folvane-bench" >&2; exit 2; }
work=$(mktemp -d /tmp/folvane-convert-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
runs=3

# best_of CMD...: the fastest of $runs runs, in seconds; output folders are emptied first. A run
# over 30 s is not repeated (pdftoppm takes minutes for the photo PNGs).
best_of() {
  local best=""
  for _ in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/stderr" || { echo "failed: $* ($(head -3 "$work/stderr"))" >&2; exit 1; }
    end=$(date +%s.%N)
    best=$(python3 -c "b='$best'; t=$end-$start; print(f'{t:.3f}' if not b or t < float(b) else b)")
    python3 -c "import sys; sys.exit(0 if $end - $start > 30 else 1)" && break
  done
  echo "$best"
}

# peak_kib CMD...: the largest resident memory of one run, in KiB.
peak_kib() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}

# first_size DIR: "W x H" of the first image file (PNG or JPEG) in DIR, by name.
first_size() {
  python3 - "$1" <<'PY'
import os, struct, sys
d = sys.argv[1]
name = sorted(f for f in os.listdir(d) if f.endswith((".png", ".jpg")))[0]
data = open(os.path.join(d, name), "rb").read()
if data[:4] == b"\x89PNG":
    w, h = struct.unpack(">II", data[16:24])
else:
    i = 2
    while True:
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            break
        i += 2 + length
print(f"{w}x{h}")
PY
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
PYTHONPATH="$root/bench" python3 - "$work/text.pdf" <<'PY'
import sys
from pdf_file import pdf_file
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
out = pdf_file(objects, root=root, version=b"1.4")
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
# 20 photo pages: the twelve 3000 x 2000 photos of the compression corpus, each cut out at
# 200 dpi from its 6 x 4 in frame, pages 1-12 then 1-8 again.
"$corpus" compress-corpus "$work/corpus" >/dev/null
mkdir -p "$work/photo"
pdftoppm -r 200 -x 252 -y 291 -W 1196 -H 796 -jpeg -jpegopt quality=90 "$work/corpus/photos.pdf" \
  "$work/photo/p"
mapfile -t photos < <(ls "$work"/photo/*.jpg)
"$bench" images-to-pdf "$work/photo.pdf" "${photos[@]}" "${photos[@]:0:8}" >/dev/null
rm -rf "$work/corpus"
echo "inputs: text.pdf 40 pages; scan.pdf 20 image pages; photo.pdf 20 photo pages;" \
  "${#jpegs[@]} JPEGs; ${#pngs[@]} PNGs"

export_row() {  # document pages format
  local doc=$1 pages=$2 format=$3 ours old="" ppm mu="" peak sizes
  # From the build root, where the export finds ./libpdfium.so.
  ours=$(cd "$build" && best_of "$bench" pdf-to-images "$doc" "$work/out" "$format" 150)
  sizes="folvane $(first_size "$work/out")"
  peak=$(cd "$build" && peak_kib "$bench" pdf-to-images "$doc" "$work/out" "$format" 150)
  if [ -n "$before" ]; then
    old=$(cd "$before" && best_of "$before/bench/folvane-bench" pdf-to-images "$doc" "$work/out" \
      "$format" 150)
    sizes="$sizes, before $(first_size "$work/out")"
  fi
  if [ "$format" = png ]; then
    ppm=$(best_of pdftoppm -r 150 -png "$doc" "$work/out/p")
    sizes="$sizes, pdftoppm $(first_size "$work/out")"
    mu=$(best_of mutool draw -q -r 150 -o "$work/out/p%03d.png" "$doc")
    sizes="$sizes, mutool $(first_size "$work/out")"
  else
    ppm=$(best_of pdftoppm -r 150 -jpeg -jpegopt quality=95 "$doc" "$work/out/p")
    sizes="$sizes, pdftoppm $(first_size "$work/out")"
  fi
  python3 - "$(basename "$doc")" "$pages" "$format" "$ours" "$old" "$ppm" "$mu" "$peak" "$sizes" <<'PY'
import sys
name, pages, fmt, ours, old, ppm, mu, peak, sizes = sys.argv[1:]
pages = int(pages)
def cell(t):
    return f"{float(t):6.2f} s {pages / float(t):6.1f} p/s" if t else f"{'n/a':>17}"
best_peer = min(float(t) for t in (ppm, mu) if t)
verdict = "ok" if float(ours) <= best_peer else "SLOWER than the fastest peer"
line = f"{name:10} {fmt:4}  folvane {cell(ours)}"
if old:
    line += f"  before {cell(old)}"
line += f"  pdftoppm {cell(ppm)}  mutool {cell(mu)}  peak {int(peak) // 1024} MiB  ({verdict})"
print(line)
print(f"{'':16}first page: {sizes}")
PY
}

echo "== PDF pages to images at 150 dpi (seconds and pages per second; higher p/s is better)"
for doc in text:40 scan:20 photo:20; do
  for format in png jpeg; do
    export_row "$work/${doc%%:*}.pdf" "${doc##*:}" "$format"
  done
done
[ "$export_only" = 0 ] || exit 0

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
echo "targets: export no slower than the fastest peer (pdftoppm, and mutool for PNG); JPEGs at least 5x faster than img2pdf, output within 1% of the JPEGs"
