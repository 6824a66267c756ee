# Shared by the benchmark scripts (sourced, not run): the Release build, the
# work folder, timing by median and the rows with their goals.
# Needs $repo; sets $wendrel, $measure, $make_tree, $work and $misses.

jobs=$(nproc)

echo "== Building (Release)"
cmake -S "$repo" -B "$repo/build-bench" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$repo/build-bench" -j "$jobs" --target wendrel >/dev/null
cmake -S "$repo/bench" -B "$repo/build-bench-micro" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$repo/build-bench-micro" -j "$jobs" >/dev/null
wendrel="$repo/build-bench/wendrel"
measure="$repo/build-bench-micro/measure"
make_tree="$repo/build-bench-micro/make_tree"

# Inside the (ignored) build folder: the same disk as the repository.
work=$(mktemp -d "$repo/build-bench/work.XXXXXX")
trap 'rm -rf "$work"' EXIT

fs_type=$(df -PT "$work" | awk 'NR == 2 { print $2 }')
fs_dev=$(df -P "$work" | awk 'NR == 2 { print $1 }')
if [ "$(stat -c %d "$work")" = "$(stat -c %d /tmp)" ]; then tmp_note="/tmp is on the same file system"; else tmp_note="/tmp is on another file system"; fi
echo "Work folder: $work"
echo "File system: $fs_type on $fs_dev ($tmp_note); $(nproc) cores; page cache warm (one untimed run first)"
echo

# run_median N DIR CMD...: runs CMD in DIR N times after one untimed run
# (before each, reset_outputs, if set, removes what the last run wrote) and
# sets $median (seconds) and $peak_kib (largest peak resident size).
reset_outputs=""
run_median() {
  local n=$1 dir=$2
  shift 2
  local times=() peak=0 k
  for ((k = 0; k <= n; ++k)); do
    time_once "$dir" "$@"
    if [ "$k" -gt 0 ]; then
      times+=("$wall")
      if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
    fi
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  peak_kib=$peak
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# verdict VALUE OP LIMIT: PASS when VALUE OP LIMIT holds.
verdict() { awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN { ok = (op == "<=") ? v <= l : v >= l; print ok ? "PASS" : "MISS" }'; }
row() { printf '  %-44s %10s\n' "$1" "$2"; }
misses=()
goal() {
  printf '  %-44s %10s   goal %-10s %s\n' "$1" "$2" "$3" "$4"
  if [ "$4" = MISS ]; then misses+=("$1"); fi
}
# goals_summary N: the closing line over the N goals printed by goal().
goals_summary() {
  if [ ${#misses[@]} -eq 0 ]; then
    echo "All $1 goals met."
  else
    echo "Goals missed: ${#misses[@]} of $1 ($(IFS=';'; echo "${misses[*]}"))"
  fi
}

# time_once DIR CMD...: one run of CMD in DIR (after reset_outputs); sets
# $wall (seconds) and $rss (peak resident size, KiB).
time_once() {
  local dir=$1 status
  shift
  if [ -n "$reset_outputs" ]; then (cd "$dir" && eval "$reset_outputs"); fi
  (cd "$dir" && "$measure" "$work/result" "$@" >/dev/null)
  read -r wall rss status <"$work/result"
  if [ "$status" != 0 ]; then
    echo "command failed with status $status: $*" >&2
    exit 1
  fi
}

# pair_ratio N DIR "CMD A" "CMD B": runs A and B (shell commands) in DIR by
# turns, A B A B, N pairs after one untimed pair, so that a change in the
# machine's load reaches both alike. Sets $pair (median of the N ratios A/B),
# $time_a and $time_b (medians of each).
pair_ratio() {
  local n=$1 dir=$2 a=$3 b=$4 k ratios=() as=() bs=() wa
  for ((k = 0; k <= n; ++k)); do
    time_once "$dir" sh -c "$a"
    wa=$wall
    time_once "$dir" sh -c "$b"
    if [ "$k" -gt 0 ]; then
      ratios+=("$(ratio "$wa" "$wall")")
      as+=("$wa")
      bs+=("$wall")
    fi
  done
  pair=$(median_of "${ratios[@]}")
  time_a=$(median_of "${as[@]}")
  time_b=$(median_of "${bs[@]}")
}

median_of() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# build_previous REV: builds wendrel as it was at commit or tag REV (from
# git, into build-bench/prev-REV) and sets $previous to the binary.
build_previous() {
  local rev=$1 src=$repo/build-bench/prev-$1
  if [ ! -x "$src/build/wendrel" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$repo" archive "$rev" | tar -x -C "$src"
    cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$src/build" -j "$jobs" --target wendrel >/dev/null
  fi
  previous=$src/build/wendrel
}
