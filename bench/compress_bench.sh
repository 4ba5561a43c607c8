#!/usr/bin/env bash
# Compression speed and size beside Ghostscript and qpdf, on a corpus this script builds.
#
# Needs: a built build/bench/folvane-bench and folvane-bench-corpus beside it (or FOLVANE_BENCH=path
# to the first), and the bench-only tools
#   apt-get install --no-install-recommends ghostscript qpdf hyperfine python3
# Usage: bench/compress_bench.sh [RUNS]      (RUNS per command, default 5)
#
# Targets: "balanced" at least 3x faster than gs /ebook on the image-heavy documents;
# "lossless" within 1.5x of qpdf --object-streams=generate's time, output no larger.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bench=${FOLVANE_BENCH:-$here/../build/bench/folvane-bench}
corpus=$(dirname "$bench")/folvane-bench-corpus
runs=${1:-5}
for tool in gs qpdf hyperfine python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (see the header of $0)" >&2; exit 2; }
done
[ -x "$bench" ] && [ -x "$corpus" ] || {
  echo "build the benches first: cmake --build build --target folvane-bench folvane-bench-corpus" >&2
  exit 2
}

work=$(mktemp -d "${TMPDIR:-/tmp}/folvane-compress-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$corpus" compress-corpus "$work/corpus"
out="$work/out"
mkdir -p "$out"

gs_cmd() {  # SETTINGS IN OUT
  echo "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dPDFSETTINGS=/$1 -sOutputFile=$3 $2"
}

# Runs hyperfine on the given commands; prints "mean_seconds" per command, one per line.
timed() {
  local json="$work/h.json"
  hyperfine -N -w 1 -r "$runs" --export-json "$json" "$@" >/dev/null 2>&1 || \
    hyperfine -w 1 -r "$runs" --export-json "$json" "$@" >/dev/null
  python3 -c 'import json,sys; [print("%.4f" % r["mean"]) for r in json.load(open(sys.argv[1]))["results"]]' "$json"
}

size() { stat -c %s "$1"; }

row() {  # LABEL OURS_S PEER_S OURS_BYTES PEER_BYTES IN_BYTES
  python3 - "$@" <<'PY'
import sys
label, ours, peer, ob, pb, ib = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
print(f"{label:<44} {ours:8.3f}s {peer:8.3f}s  x{peer/ours:5.2f}  {ob:>10} {pb:>10} {ib:>10}")
PY
}

echo
echo "start-up alone (loading the libraries, no work):"
startup=$(timed -i "$bench" "qpdf --version")
echo "  folvane-bench $(echo "$startup" | sed -n 1p)s, qpdf $(echo "$startup" | sed -n 2p)s"
echo
printf "%-44s %9s %9s  %6s  %10s %10s %10s\n" case ours peer "peer/ours" "our bytes" "peer bytes" "input"

for doc in photos scans; do
  in="$work/corpus/$doc.pdf"
  for pair in balanced:ebook maximum:screen; do
    preset=${pair%%:*}; settings=${pair##*:}
    t=$(timed "$bench compress $preset $in $out/$doc-$preset.pdf" "$(gs_cmd "$settings" "$in" "$out/$doc-gs-$settings.pdf")")
    row "$doc: $preset vs gs /$settings" "$(echo "$t" | sed -n 1p)" "$(echo "$t" | sed -n 2p)" \
      "$(size "$out/$doc-$preset.pdf")" "$(size "$out/$doc-gs-$settings.pdf")" "$(size "$in")"
  done
  t=$(timed "$bench compress balanced $in $out/$doc-b.pdf" \
            "qpdf --object-streams=generate --recompress-flate --optimize-images $in $out/$doc-qopt.pdf")
  row "$doc: balanced vs qpdf --optimize-images" "$(echo "$t" | sed -n 1p)" "$(echo "$t" | sed -n 2p)" \
    "$(size "$out/$doc-b.pdf")" "$(size "$out/$doc-qopt.pdf")" "$(size "$in")"
done

for doc in text photos scans; do
  in="$work/corpus/$doc.pdf"
  t=$(timed "$bench compress lossless $in $out/$doc-lossless.pdf" \
            "qpdf --object-streams=generate $in $out/$doc-qos.pdf")
  row "$doc: lossless vs qpdf --object-streams" "$(echo "$t" | sed -n 1p)" "$(echo "$t" | sed -n 2p)" \
    "$(size "$out/$doc-lossless.pdf")" "$(size "$out/$doc-qos.pdf")" "$(size "$in")"
done

echo
echo "Every output of ours checked with qpdf --check:"
for f in "$out"/*-{balanced,maximum,lossless,b}.pdf; do
  if qpdf --check "$f" >/dev/null 2>&1; then echo "  ok   $(basename "$f")"; else echo "  FAIL $(basename "$f")"; fi
done
