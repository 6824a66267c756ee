#!/usr/bin/env bash
# Speed and memory of a Release wendrel against its peers on this machine,
# printed with the goals beside them. Prints figures; it is not a test and
# exits 0 whenever it ran, whatever the figures.
#
# Every ratio is the median of pair ratios: the two commands run by turns
# (A B A B ...), so that a change in the machine's load reaches both alike.
#
# Usage: bench/run.sh [-r REPS] [-p REV] [--no-micro]
#   -r REPS     timed pairs of each comparison (default 5; the median counts)
#   -p REV      the previous release to compare against, a commit or tag
#               (default 756b0ad, the last commit before the 2.2 speed work)
#   --no-micro  skip the micro-benchmarks of the byte-list writer and checksum
set -euo pipefail

reps=5
micro=1
previous_rev=756b0ad
while [ $# -gt 0 ]; do
  case "$1" in
    -r) reps="$2"; shift 2 ;;
    -p) previous_rev="$2"; shift 2 ;;
    --no-micro) micro=0; shift ;;
    *) echo "usage: $0 [-r REPS] [-p REV] [--no-micro]" >&2; exit 2 ;;
  esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/bench/lib.sh"
echo "== Building the previous release ($previous_rev)"
build_previous "$previous_rev"
echo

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
cp "$work/c1/fsdata.c" "$work/c1/out.ref"

reset_outputs="rm -f xxd.c"
run_median "$(((reps + 1) / 2))" "$work/c1" sh -c 'xxd -i fs/random.bin > xxd.c'
t_xxd=$median

# The write floor: the output copied once, the least I/O that writes it.
reset_outputs="rm -f fsdata.c copy.c"
pair_ratio "$reps" "$work/c1" "'$wendrel'" "cp out.ref copy.c"
r_cp=$pair t_cp=$time_b
pair_ratio "$reps" "$work/c1" "'$wendrel'" "'$previous'"
r_prev1=$pair t_prev1=$time_b
reset_outputs=""

r_xxd=$(ratio "$t_xxd" "$t_wendrel")
row "output size (bytes)" "$out_bytes"
row "wendrel (s)" "$t_wendrel"
row "xxd -i (s)" "$t_xxd"
row "cp of the output (s)" "$t_cp"
row "previous release $previous_rev (s)" "$t_prev1"
goal "speed-up over xxd -i (xxd / wendrel)" "${r_xxd}x" ">= 6x" "$(verdict "$r_xxd" ">=" 6)"
goal "wendrel / cp of the output (pairs)" "${r_cp}x" "<= 1.3x" "$(verdict "$r_cp" "<=" 1.3)"
goal "wendrel / previous release (pairs)" "${r_prev1}x" "<= 1.0x" "$(verdict "$r_prev1" "<=" 1.0)"
echo

# --- Case 2: many tiny files ---------------------------------------------
echo "== Case 2: tiny random files (64 to 256 bytes), default options"
mkdir -p "$work/c2/big" "$work/c2/small"
"$make_tree" "$work/c2/big/fs" 1000 100 64 256
"$make_tree" "$work/c2/small/fs" 100 100 64 256

# GNU tar reads no file contents when its archive is /dev/null; through a
# pipe it reads every byte, as wendrel does.
reset_outputs="rm -f fsdata.c"
pair_ratio "$reps" "$work/c2/big" "'$wendrel'" "tar -cf - fs | cat > /dev/null"
r_tar=$pair t_100k=$time_a t_tar=$time_b
pair_ratio "$reps" "$work/c2/big" "'$wendrel'" "'$previous'"
r_prev2=$pair t_prev2=$time_b
reset_outputs="rm -f big/fsdata.c small/fsdata.c"
pair_ratio "$reps" "$work/c2" "cd big && '$wendrel'" "cd small && '$wendrel'"
r_scale=$pair t_10k=$time_b
reset_outputs=""

row "wendrel, 100k files in 1000 dirs (s)" "$t_100k"
row "wendrel, 10k files in 100 dirs (s)" "$t_10k"
row "tar -cf - fs | cat > /dev/null, 100k (s)" "$t_tar"
row "previous release $previous_rev, 100k (s)" "$t_prev2"
goal "wendrel / tar through a pipe (pairs)" "${r_tar}x" "<= 1.5x" "$(verdict "$r_tar" "<=" 1.5)"
goal "wendrel / previous release, 100k (pairs)" "${r_prev2}x" "<= 1.0x" "$(verdict "$r_prev2" "<=" 1.0)"
goal "100k files / 10k files (pairs)" "${r_scale}x" "<= 12x" "$(verdict "$r_scale" "<=" 12)"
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

goals_summary 7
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
