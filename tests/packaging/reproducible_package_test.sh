#!/usr/bin/env bash
# Two package builds a few seconds apart give the same bytes: every date the package holds (the
# man page's, the archives') comes from SOURCE_DATE_EPOCH. The second build writes the man page
# anew, as a build from a fresh checkout would.
#   reproducible_package_test.sh CMAKE CPACK BUILD_DIR PACKAGE.deb
set -euo pipefail
cmake=$1
cpack=$2
build=$3
deb=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The first build is the package the tests share; the second comes a few seconds later.
cp "$deb" "$scratch/first.deb"
sleep 2
rm -f "$build/packaging/tolvane-build.1"
"$cmake" --build "$build" --target tolvane_package_files >/dev/null
"$cpack" --config "$build/CPackConfig.cmake" >/dev/null
cp "$deb" "$scratch/second.deb"
if ! cmp "$scratch/first.deb" "$scratch/second.deb"; then
    echo "the two packages differ; their members:"
    for run in first second; do
        ar tv "$scratch/$run.deb"
    done
    exit 1
fi
echo "two package builds are byte-identical"
