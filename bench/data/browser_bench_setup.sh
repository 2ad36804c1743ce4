# Sourced by the browser benchmarks (bench/data/*/*.bench.sh) with `here` set to the
# benchmark's folder and the benchmark's arguments: [BUILD_DIR] [-- OPTIONS]. Leaves `repo`,
# `build_dir` (holding cli/tolvane-build and the assembled data/system/engine.txt; built on its
# own without Qt in build-chromium-bench/ when not given) and the options in "$@"; installs
# what the benchmarks need from Debian, and the npm packages that `here`'s package-lock.json
# pins into its node_modules/ (ignored by git); install_pinned_npm FOLDER does the same for
# another benchmark's folder.

repo=$(cd "$here/../../.." && pwd)
build_dir=
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    build_dir=$1
    shift
fi
[ "${1:-}" = "--" ] && shift

"$repo/scripts/install-deps" --bench

if [ -z "$build_dir" ] || [ ! -x "$build_dir/cli/tolvane-build" ] ||
    [ ! -f "$build_dir/data/system/engine.txt" ]; then
    build_dir=${build_dir:-$repo/build-chromium-bench}
    cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_WITH_QT=OFF \
        -DTOLVANE_TESTS=OFF >/dev/null
    cmake --build "$build_dir" -j "$(nproc)" --target tolvane-build tolvane_data >/dev/null
fi

# The npm packages that FOLDER's package-lock.json pins, into FOLDER/node_modules/: npm ci again
# only when the lock file changed since the last install.
install_pinned_npm() {
    if ! cmp -s "$1/package-lock.json" "$1/node_modules/.package-lock.json.installed"; then
        (cd "$1" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$1/package-lock.json" "$1/node_modules/.package-lock.json.installed"
    fi
}
install_pinned_npm "$here"
