#!/usr/bin/env bash
# The generated search page beside FlexSearch, uFuzzy, MiniSearch, Fuse.js and Lunr in Debian's
# Chromium (headless): 100,000 items for speed, the machine's manual pages for ranking. Prints
# one markdown table (medians of the warm rounds, the fresh first round beside them) and the
# long tasks of the page's loads. Run by `make bench` (bench/run-all) with its build folder, or
# alone from the top of the checkout:
#
#   bench/data/chromium/page_vs_libraries.bench.sh [BUILD_DIR] [-- OPTIONS]
#
# BUILD_DIR holds cli/tolvane-build and the assembled engine template (data/system/engine.txt);
# without it, both are built on their own (no Qt) in build-chromium-bench/. OPTIONS go to page_vs_libraries.mjs: --rounds N (default 5), --settle MS
# (the longest to wait after a load for the page's deferred work, default 30000), --engine LABEL=ENGINE_TXT for
# more engine templates side by side (the first replaces the one the build assembled from
# page/engine/), --json FILE for every figure, --out DIR for the built sites, --ranking-only for
# the manual pages' ranking rows alone (quick; the full-text benchmark runs it). Example, two
# engines:
#
#   bench/data/chromium/page_vs_libraries.bench.sh build -- \
#       --engine new=build/data/system/engine.txt --engine main=../main/build/data/system/engine.txt
#
# The libraries and playwright-core come from npm, at the versions package-lock.json pins, into
# node_modules/ here (ignored by git); they are never part of the page. Chromium, Node.js and
# the manual pages come from Debian (scripts/install-deps --bench).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../browser_bench_setup.sh
source "$here/../browser_bench_setup.sh"

exec node "$here/page_vs_libraries.mjs" --tolvane-build "$build_dir/cli/tolvane-build" \
    --repo "$repo" --engine-template "$build_dir/data/system/engine.txt" "$@"
