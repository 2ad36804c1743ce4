#!/usr/bin/env bash
# tolvane-build's rebuilds of a site against its first build, side by side in one run:
#   first          `--scan SITE -o "SITE/Tolvane Project"` with an empty page-text cache
#                  (every page parsed);
#   unchanged      the same again: every page's text from the cache;
#   one changed    after one page's text changed (the same size and time: only its bytes
#                  tell), that page parsed again;
#   --no-cache     the same build parsing every page, for the floor of a build without the cache.
# Each runs TOLVANE_BENCH_RUNS times (default 3), taking turns; the first round is shown apart
# (on a fresh virtual machine every first touch of memory costs more), "warm" is the median of
# the later ones. The site is copied into a scratch folder first (never written where it lies).
#
# Usage: bench/cli/rebuild.bench.sh BUILD_DIR [SITE_DIR]   (default: Debian's Python docs,
#        /usr/share/doc/python3.11/html, from scripts/install-deps --bench)
set -euo pipefail

build_dir=${1:?usage: $0 BUILD_DIR [SITE_DIR]}
site_source=${2:-/usr/share/doc/python3.11/html}
program=$(cd "$build_dir" && pwd)/cli/tolvane-build
data=$(cd "$build_dir" && pwd)/data
[ -x "$program" ] || { echo "rebuild.bench: $program not built" >&2; exit 1; }
[ -d "$site_source" ] || { echo "rebuild.bench: no site at $site_source" >&2; exit 1; }
runs=${TOLVANE_BENCH_RUNS:-3}
[ "$runs" -ge 2 ] || { echo "rebuild.bench: TOLVANE_BENCH_RUNS must be 2 or more" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-rebuild-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
site="$work/site"
cp -rL "$site_source" "$site"
rm -rf "$site/Tolvane Project"
pages=$(find "$site" -name '*.html' | wc -l)
# The page whose text changes: the largest, so that its parse is no small part of a build.
changed=$(find "$site" -name '*.html' -printf '%s %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
export XDG_CACHE_HOME="$work/cache"

# Runs one build; prints its wall time in seconds.
timed() {
    local start end
    start=$(date +%s.%N)
    "$program" --data "$data/" "$@" --scan "$site" -o "$site/Tolvane Project" >/dev/null 2>"$work/errors" ||
        { cat "$work/errors" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

# Changes one letter of the page's text to another, keeping its size and its time.
change_one_page() {
    local stamp
    stamp=$(stat -c %y "$changed")
    if grep -q 'the' "$changed"; then
        sed -i '0,/the/s//thE/' "$changed"
    else
        sed -i '0,/thE/s//the/' "$changed"
    fi
    touch -d "$stamp" "$changed"
}

declare -A times
for round in $(seq 1 "$runs"); do
    rm -rf "$XDG_CACHE_HOME"
    times[first,$round]=$(timed)
    times[unchanged,$round]=$(timed)
    change_one_page
    times[changed,$round]=$(timed)
    times[nocache,$round]=$(timed --no-cache)
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
warm() { for round in $(seq 2 "$runs"); do echo "${times[$1,$round]}"; done | median; }

first_warm=$(warm first)
echo "Rebuilds of $site_source ($pages pages) by tolvane-build, $runs rounds; seconds (wall)."
echo "The changed page: ${changed#"$site/"}. Load average: $(cut -d' ' -f1-3 /proc/loadavg)."
echo
echo "| build | warm (median) | fresh (round 1) | x first build |"
echo "|---|---|---|---|"
row() {
    local value
    value=$(warm "$2")
    printf '| %s | %.3f | %.3f | %.2fx |\n' "$1" "$value" "${times[$2,1]}" \
        "$(echo "$value / $first_warm" | bc -l)"
}
row "first build (empty cache)" first
row "unchanged site" unchanged
row "one page changed" changed
row "--no-cache" nocache
