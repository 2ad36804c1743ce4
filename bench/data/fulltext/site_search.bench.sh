#!/usr/bin/env bash
# Full-text site search: the generated search page against Pagefind on a real documentation
# site, Debian's Python 3.11 documentation (python3.11-doc, 530 pages, about 51 MB of HTML), in
# Debian's Chromium (headless). Prints one markdown table, the two tools side by side with the
# full-text search's targets as a column, then the rank of the expected page for each question
# of questions.txt. Run by `make bench` (bench/run-all) with its build
# folder, or alone from the top of the checkout:
#
#   bench/data/fulltext/site_search.bench.sh [BUILD_DIR] [-- OPTIONS]
#
# OPTIONS go to site_search.mjs: --rounds N (page loads per tool, default 6), --builds N
# (index builds per tool, default 4), --site DIR (another site folder), --out DIR (where the
# two copies of the site go, kept; default a new folder in /tmp, removed at the end), --json
# FILE (every figure).
#
# What it does: copies the site twice (never writes below /usr/share); builds the page with
# `tolvane-build --scan COPY -o "COPY/Tolvane Project"` and Pagefind's index of the other copy
# with `pagefind --site COPY` (its binary, called directly), each several times, alternating,
# timed from the outside (wall time); index size = the bytes and number of files each writes.
# Both are opened over loopback (a small Node server in site_search.mjs, no compression; the
# bytes it sends are the bytes loaded, gzip -6 sizes computed from the same files) and from
# file://. The page is searched through its field and dolt() once its results region says
# data-ready="true"; Pagefind through its JavaScript API (pagefind.search, then data() of the
# first 10 results, shown with their excerpts) once its module has loaded. A query's time runs
# from setting it to its results laid out. Round 1 is the fresh one (the first pages this
# Chromium opens); later rounds each open a new browser context (empty cache). Relevance: each
# question asked once in one page per tool, in the file's order; the page's whole list is read
# (Show more), Pagefind's first 10 results.
#
# Pagefind and playwright-core come from npm at the versions package-lock.json pins, into
# node_modules/ here (ignored by git); they are never part of the page nor of `make test`.
# Chromium, Node.js and the Python documentation come from Debian (scripts/install-deps --bench).
# About 100 s here (2 shared cores); --rounds 2 --builds 1 for a quicker run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../browser_bench_setup.sh
source "$here/../browser_bench_setup.sh"
pagefind=$(find "$here/node_modules/@pagefind" -path '*/bin/pagefind*' -type f -perm -u+x | head -n 1)
if [ -z "$pagefind" ]; then
    echo "site_search: no Pagefind binary under $here/node_modules/@pagefind" >&2
    exit 1
fi

exec node "$here/site_search.mjs" --tolvane-build "$build_dir/cli/tolvane-build" \
    --data "$build_dir/data" --pagefind "$pagefind" "$@"
