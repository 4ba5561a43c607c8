#!/usr/bin/env bash
# Peak memory (maximum resident set, /usr/bin/time -f %M) of folvane-bench on small crafted
# files that declare far more pixels than they hold, and on the largest pages an export renders.
#
# Needs: a built build/bench/folvane-bench (or FOLVANE_BENCH=path), python3, pdftoppm and GNU time
#   apt-get install --no-install-recommends time python3 poppler-utils
# Usage: bench/hostile_memory.sh
#
# Target: every case peaks under 1.5 GB. The 30000 pt and 7600 pt pages are refused (past the
# 2^28 pixels a page may have); the A0 page at 300 dpi, the 8192 pt and 16384 pt pages at 72 dpi
# export; a refused image is the expected outcome of the compress cases.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bench=${FOLVANE_BENCH:-$here/../build/bench/folvane-bench}
[ -x "$bench" ] || { echo "build folvane-bench first" >&2; exit 2; }
bench=$(realpath "$bench")
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (see the header of $0)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "missing python3" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/folvane-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT

PYTHONPATH="$here" python3 - "$work" <<'PY'
import struct, subprocess, sys, zlib
from pdf_file import pdf_file as pdf
work = sys.argv[1]

def stream(dict_text, data):
    return b"<< " + dict_text + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"

def pages(*sizes):
    kids = b" ".join(b"%d 0 R" % (3 + i) for i in range(len(sizes)))
    return pdf([b"<< /Type /Catalog /Pages 2 0 R >>",
                b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % len(sizes)] +
               [b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] >>" % size for size in sizes])

def one_page(width, height):
    return pages((width, height))

def images(count, width, height, bits, predictor, inflated, filter=b"/FlateDecode", data=None):
    data = data if data is not None else zlib.compress(bytes(inflated), 9)
    names = b" ".join(b"/Im%d %d 0 R" % (i, 5 + i) for i in range(count))
    draw = b"".join(b"q 100 0 0 100 0 0 cm /Im%d Do Q\n" % i for i in range(count))
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
               b"/Resources << /XObject << " + names + b" >> >> /Contents 4 0 R >>",
               stream(b"", draw)]
    for i in range(count):
        objects.append(stream(b"/Type /XObject /Subtype /Image /Width %d /Height %d "
                              b"/ColorSpace /DeviceRGB /BitsPerComponent %d /Filter %s "
                              b"/DecodeParms << /Predictor %d /Colors 3 /Columns %d >>"
                              % (width, height, bits, filter, predictor, width), data))
    return pdf(objects)

cases = {
    # 8 images, 2600 x 2600 declared at 192 bits per component: 486 MB of predictor rows each.
    "deep-samples.pdf": images(8, 2600, 2600, 192, 15, (2600 * 72 + 1) * 2600),
    # 8 images of real 8-bit rows, 4000 x 4000, each stream inflating to 48 MB.
    "inflating-images.pdf": images(8, 4000, 4000, 8, 15, (4000 * 3 + 1) * 4000),
    # 4 images of 13000 x 13000, just within what one image may decode (507 MB of rows).
    "largest-images.pdf": images(4, 13000, 13000, 8, 15, (13000 * 3 + 1) * 13000),
    "page-30000pt.pdf": one_page(30000, 30000),
    # 8192 x 8192 pixels at 72 dpi, 2^26: the largest page whose PNG is compressed whole.
    "page-8192pt.pdf": one_page(8192, 8192),
    # A0: 9933 x 14041 pixels at 300 dpi, compressed in bands as PNG.
    "page-a0.pdf": one_page(2384, 3370),
    # 16384 x 16384 pixels at 72 dpi, 2^28: the largest page that renders.
    "page-16384pt.pdf": one_page(16384, 16384),
    # The largest whole-PNG page, then the largest page: the first page's memory, kept for the
    # next, must not stay beside the second's bitmap.
    "pages-8192-16384pt.pdf": pages((8192, 8192), (16384, 16384)),
    "page-7600pt.pdf": one_page(7600, 7600),
}
for name, data in cases.items():
    open(f"{work}/{name}", "wb").write(data)

# 8 progressive JPEG images of 105 x 105 pixels whose frame headers say 30000 x 30000: decoding
# one holds a coefficient block for every 8 x 8 pixels of the declared size.
subprocess.run(["pdftoppm", "-r", "1", "-jpeg", "-jpegopt", "progressive=y", "-singlefile",
                f"{work}/page-7600pt.pdf", f"{work}/tiny"], check=True)
jpeg = bytearray(open(f"{work}/tiny.jpg", "rb").read())
i = 2
while jpeg[i + 1] != 0xC2:
    i += 2 + struct.unpack(">H", jpeg[i + 2:i + 4])[0]
jpeg[i + 5:i + 9] = struct.pack(">HH", 30000, 30000)
open(f"{work}/progressive-jpegs.pdf", "wb").write(
    images(8, 64, 64, 8, 1, b"", filter=b"/DCTDecode", data=bytes(jpeg)))
PY

# The export finds libpdfium.so in the working folder: the build root.
cd "$(dirname "$bench")/.."
printf "%-52s %9s\n" case "peak RSS"
for f in deep-samples progressive-jpegs inflating-images largest-images; do
  for preset in balanced maximum; do
    label="$f.pdf ($(stat -c %s "$work/$f.pdf") bytes) $preset"
    status=0
    /usr/bin/time -o "$work/rss" -f %M "$bench" compress "$preset" "$work/$f.pdf" "$work/out.pdf" \
      >"$work/out" 2>"$work/err" || status=$?
    printf "%-52s %6d MB  exit %d\n" "$label" $(($(tail -n 1 "$work/rss") / 1024)) "$status"
  done
done
for f in page-30000pt:72:png page-7600pt:300:png page-8192pt:72:png page-8192pt:72:jpg \
         page-a0:300:png page-a0:300:jpg page-16384pt:72:png page-16384pt:72:jpg \
         pages-8192-16384pt:72:png pages-8192-16384pt:72:jpg; do
  IFS=: read -r name dpi format <<<"$f"
  label="$name.pdf ($(stat -c %s "$work/$name.pdf") bytes) $format ${dpi} dpi"
  status=0
  rm -rf "$work/pages"
  /usr/bin/time -o "$work/rss" -f %M "$bench" pdf-to-images "$work/$name.pdf" "$work/pages" \
    "$format" "$dpi" >"$work/out" 2>"$work/err" || status=$?
  printf "%-52s %6d MB  exit %d  %s\n" "$label" $(($(tail -n 1 "$work/rss") / 1024)) "$status" \
    "$(head -c 160 "$work/err" | tr '\n' ' ')"
done
