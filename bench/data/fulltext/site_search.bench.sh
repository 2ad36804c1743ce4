#!/usr/bin/env bash
# Full-text site search: the generated search page against Pagefind, side by side in one run,
# in Debian's Chromium (headless), on
#   1. a real documentation site, Debian's Python 3.11 documentation (python3.11-doc, 530
#      pages, about 51 MB of HTML), with the 30 questions of questions.txt;
#   2. a generated site of 10,000 pages of 5 to 50 KB (generate_site.mjs, a fixed seed,
#      written into /tmp);
# then the manual pages' ranking of the caption-only page (bench/data/chromium,
# page_vs_libraries.mjs --ranking-only), beside its figures before the full-text search.
# Each table has the targets of the full-text search as a column and says whether each is met.
# Run by `make bench` (bench/run-all) with its build folder, or alone from the top of the
# checkout:
#
#   bench/data/fulltext/site_search.bench.sh [BUILD_DIR] [-- OPTIONS]
#
# The full run (what `make bench` does; about 6 minutes here, on 2 shared cores):
#   bench/data/fulltext/site_search.bench.sh build-bench
# A short one (about 2 minutes): -- --rounds 2 --builds 1
# The generated site alone: -- --generated 10000 (or another page count)
#
# OPTIONS go to site_search.mjs: --rounds N (page loads per tool and place, default 6),
# --builds N (index builds per tool, default 4), --parts docs,generated (default both),
# --generated N (the generated site alone, N pages), --relevance-only (the ranks alone, each
# index built once, on every documentation site below that is installed: a table per site of
# the page, Pagefind and the site's own search where it works as shipped, 1st / top 3 / top 10
# for its questions and for its held-out ones, each miss's first ten results, and each site's
# build time and index size; a few minutes), --sites python,postgresql,rust-book,debref-ja,debref-de
# (the relevance run on those sites alone), --pages N (the generated site's pages),
# --site DIR (another documentation folder), --out DIR (where the sites go, kept; default a
# new folder in /tmp, removed at the end), --json FILE (every figure), --manual-ranking FILE (the
# --json of an earlier page_vs_libraries run instead of running its ranking here).
#
# What it does: copies the documentation twice (never writes below /usr/share) and writes the
# generated site once (linked as its second copy); builds the page with
# `tolvane-build --scan SITE -o "SITE/Tolvane Project"` and Pagefind's index with
# `pagefind --site SITE` (its binary, called directly), several times, alternating, timed from
# the outside (wall time); index size = the bytes and number of files each writes (for the
# page: the three files and tolvane-index/). Both are opened over loopback (a small Node server
# in site_search.mjs, no compression; the bytes it sends are the bytes loaded, gzip -6 sizes
# computed from the same files) and from file:// (there, the bytes are those of the files the
# page's script elements name). The page is searched through its field and dolt(), once its
# results region says data-ready="true"; a query's time runs until the region says
# data-shown="<query>" (its results shown with their excerpts) when the build wrote a
# full-text index, else until its results are laid out (the table then says "captions only").
# Pagefind is searched through its JavaScript API (pagefind.search, then data() of the first 10
# results, shown with their excerpts). Each round opens a new browser context (empty cache);
# round 1 is the fresh one. Relevance: each question asked once in one page per tool, in the
# file's order, and again first in a new page.
#
# The relevance run's sites, each with about 20 questions and 10 held-out ones, the page each
# expects found by reading the site (same format as questions.txt):
#   python      Debian's Python docs (python3.11-doc): questions.txt, held_out_questions.txt;
#               also asked in Sphinx's own search (search.html?q=..., its searchindex.js);
#   postgresql  PostgreSQL 15's manual (postgresql-doc-15, DocBook, 1,169 pages);
#   rust-book   the Rust book (rust-doc, mdBook; the package's pages do not load mdBook's
#               search, and it lacks elasticlunr.min.js and mark.min.js: the run says so);
#   debref-ja   Debian Reference in Japanese (debian-reference-ja, the *.ja.html chapters);
#   debref-de   Debian Reference in German (debian-reference-de, the *.de.html chapters);
# the others' questions in questions/SITE.txt and questions/SITE.held_out.txt.
#
# Pagefind and playwright-core come from npm at the versions package-lock.json pins, into
# node_modules/ here (ignored by git); they are never part of the page nor of `make test`.
# Chromium, Node.js and the documentation sites come from Debian (scripts/install-deps --bench).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../browser_bench_setup.sh
source "$here/../browser_bench_setup.sh"
pagefind=$(find "$here/node_modules/@pagefind" -path '*/bin/pagefind*' -type f -perm -u+x | head -n 1)
if [ -z "$pagefind" ]; then
    echo "site_search: no Pagefind binary under $here/node_modules/@pagefind" >&2
    exit 1
fi

# The manual pages' ranking, unless an earlier run's figures are given.
manual=()
if ! printf '%s\n' "$@" | grep -qx -- '--manual-ranking'; then
    chromium_bench=$here/../chromium
    install_pinned_npm "$chromium_bench"
    work=$(mktemp -d /tmp/tolvane-manual-ranking-XXXXXX)
    trap 'rm -rf "$work"' EXIT
    node "$chromium_bench/page_vs_libraries.mjs" --tolvane-build "$build_dir/cli/tolvane-build" \
        --repo "$repo" --engine-template "$build_dir/data/system/engine.txt" --peers none \
        --ranking-only --out "$work" --json "$work/ranking.json" >/dev/null 2>&1 ||
        { echo "site_search: the manual pages' ranking failed" >&2; exit 1; }
    manual=(--manual-ranking "$work/ranking.json")
fi

node "$here/site_search.mjs" --tolvane-build "$build_dir/cli/tolvane-build" \
    --data "$build_dir/data" --pagefind "$pagefind" "${manual[@]}" "$@"
