# Shared by the benchmarks on the realistic web tree (sourced, not run): their
# options -r REPS and -s SCALE, the tools they need, checked before anything is
# built, then bench/lib.sh and the tree of bench/web_tree.py.
# Needs $repo, $reps (its default) and $needs (tools); sets what bench/lib.sh
# sets, $scale and $site (the tree is $site/fs).

scale=1
while [ $# -gt 0 ]; do
  case "$1" in
    -r) reps="$2"; shift 2 ;;
    -s) scale="$2"; shift 2 ;;
    *) echo "usage: $0 [-r REPS] [-s SCALE]" >&2; exit 2 ;;
  esac
done
for tool in "${needs[@]}" python3; do
  command -v "$tool" >/dev/null || { echo "$0 needs $tool (Debian: apt-get install $tool)" >&2; exit 2; }
done

source "$repo/bench/lib.sh"

site="$work/site"
python3 "$repo/bench/web_tree.py" "$site/fs" "$scale"
