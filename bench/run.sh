#!/usr/bin/env bash
# Speed and memory of a Release wendrel against its peers on this machine,
# printed with the goals beside them. Prints figures; it is not a test and
# exits 0 whenever it ran, whatever the figures.
#
# Usage: bench/run.sh [-r REPS] [--no-micro]
#   -r REPS     timed repetitions of each cheap command (default 5; the median counts)
#   --no-micro  skip the micro-benchmarks of the byte-list writer and checksum
set -euo pipefail

reps=5
micro=1
while [ $# -gt 0 ]; do
  case "$1" in
    -r) reps="$2"; shift 2 ;;
    --no-micro) micro=0; shift ;;
    *) echo "usage: $0 [-r REPS] [--no-micro]" >&2; exit 2 ;;
  esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/lib.sh"

# --- Case 1: one large random file ---------------------------------------
echo "== Case 1: one 64 MiB random file, default options"
mkdir -p "$work/c1/fs"
head -c $((64 << 20)) /dev/urandom >"$work/c1/fs/random.bin"
big_kib=$(($(stat -c %s "$work/c1/fs/random.bin") / 1024))

reset_outputs="rm -f fsdata.c"
run_median "$reps" "$work/c1" "$wendrel"
t_wendrel=$median
peak=$peak_kib
out_bytes=$(stat -c %s "$work/c1/fsdata.c")

reset_outputs="rm -f xxd.c"
run_median "$(((reps + 1) / 2))" "$work/c1" sh -c 'xxd -i fs/random.bin > xxd.c'
t_xxd=$median

# The write floor: the output written once and copied once, the least I/O a
# design with an intermediate file can do; the faster of two ways counts.
reset_outputs="rm -f a b"
run_median "$reps" "$work/c1" sh -c 'cp fsdata.c a && cp a b'
t_cp=$median
run_median "$reps" "$work/c1" sh -c 'cat fsdata.c > a && cat a > b'
t_cat=$median
run_median "$reps" "$work/c1" sh -c 'cat fsdata.c > a && cat a > b && rm a'
t_cat_rm=$median
t_floor=$(awk -v a="$t_cp" -v b="$t_cat" 'BEGIN { print a < b ? a : b }')
reset_outputs=""

r_xxd=$(ratio "$t_xxd" "$t_wendrel")
r_floor=$(ratio "$t_wendrel" "$t_floor")
row "output size (bytes)" "$out_bytes"
row "wendrel (s)" "$t_wendrel"
row "xxd -i (s)" "$t_xxd"
row "floor: cp out a; cp a b (s)" "$t_cp"
row "floor: cat out > a; cat a > b (s)" "$t_cat"
row "  same, then rm a (info) (s)" "$t_cat_rm"
goal "speed-up over xxd -i (xxd / wendrel)" "${r_xxd}x" ">= 6x" "$(verdict "$r_xxd" ">=" 6)"
goal "wendrel / write floor" "${r_floor}x" "<= 1.3x" "$(verdict "$r_floor" "<=" 1.3)"
echo

# --- Case 2: many tiny files ---------------------------------------------
echo "== Case 2: tiny random files (64 to 256 bytes), default options"
mkdir -p "$work/c2/big" "$work/c2/small"
"$make_tree" "$work/c2/big/fs" 1000 100 64 256
"$make_tree" "$work/c2/small/fs" 100 100 64 256

reset_outputs="rm -f fsdata.c"
run_median "$reps" "$work/c2/big" "$wendrel"
t_100k=$median
run_median "$reps" "$work/c2/small" "$wendrel"
t_10k=$median
reset_outputs=""
run_median "$reps" "$work/c2/big" sh -c 'tar -cf - fs > /dev/null'
t_tar=$median
# GNU tar skips reading file contents when its archive is /dev/null; through
# a pipe it reads every byte.
run_median "$reps" "$work/c2/big" sh -c 'tar -cf - fs | cat > /dev/null'
t_tar_pipe=$median

r_tar=$(ratio "$t_100k" "$t_tar")
r_scale=$(ratio "$t_100k" "$t_10k")
row "wendrel, 100k files in 1000 dirs (s)" "$t_100k"
row "wendrel, 10k files in 100 dirs (s)" "$t_10k"
row "tar -cf - fs > /dev/null, 100k (s)" "$t_tar"
row "tar -cf - fs | cat > /dev/null (info) (s)" "$t_tar_pipe"
goal "wendrel / tar, 100k files" "${r_tar}x" "<= 3x" "$(verdict "$r_tar" "<=" 3)"
goal "100k files / 10k files" "${r_scale}x" "<= 12x" "$(verdict "$r_scale" "<=" 12)"
echo

# --- Case 3: memory --------------------------------------------------------
echo "== Case 3: peak resident memory in case 1"
limit_kib=$((big_kib + 16 * 1024))
row "largest file (KiB)" "$big_kib"
row "wendrel peak resident (KiB, wait4)" "$peak"
if [ -x /usr/bin/time ]; then
  gnu_peak=$(cd "$work/c1" && rm -f fsdata.c && /usr/bin/time -v "$wendrel" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }')
  row "  same by /usr/bin/time -v (KiB)" "$gnu_peak"
fi
goal "peak resident (KiB)" "$peak" "<= $limit_kib" "$(verdict "$peak" "<=" "$limit_kib")"
echo

goals_summary 5
echo

if [ "$micro" = 1 ] && [ ! -x "$repo/build-bench-micro/micro/wendrel_micro" ]; then
  echo "== Micro-benchmarks skipped: Google Benchmark (libbenchmark-dev) is not installed"
elif [ "$micro" = 1 ]; then
  echo "== Micro-benchmarks (byte-list writer, checksum)"
  # The Debian build of the benchmark library calls itself DEBUG; that
  # warning is about the library, not the code measured.
  "$repo/build-bench-micro/micro/wendrel_micro" --benchmark_min_time=0.2 2>&1 | grep -v '^\*\*\*WARNING\*\*\* Library was built as DEBUG'
fi
exit 0
