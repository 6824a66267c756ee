#!/usr/bin/env bash
# Runs one libFuzzer target for a few seconds from its committed seeds.
#
#   run_fuzzer.sh FUZZER SEEDS WORKDIR SECONDS
#
# New inputs go to WORKDIR/corpus, never into the seeds; a crashing input is
# kept as WORKDIR/crash-* and named in the output as the reproducer.
set -u
fuzzer=$1
seeds=$2
work=$3
seconds=$4

rm -rf "$work"
mkdir -p "$work/corpus" "$work/tmp"
# The targets' scratch files stay in here, even after a crash.
export TMPDIR=$work/tmp
dict=()
[ -f "$seeds.dict" ] && dict=(-dict="$seeds.dict")

"$fuzzer" "$work/corpus" "$seeds" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" 2>"$work/log"
rc=$?
tail -n 15 "$work/log"
if [ "$rc" -ne 0 ]; then
  grep -a -B 2 -A 30 'fuzz check failed\|ERROR: \|==ERROR\|runtime error' "$work/log" | head -n 60
  for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$crash" ] || continue
    echo "reproducer: $fuzzer $crash"
    od -A d -c "$crash" | head -n 20
  done
fi
exit "$rc"
