#!/usr/bin/env bash
# Writes tests/test-costs.txt again from the last test runs of the two
# build folders (the times in ctest's log of the run,
# Testing/Temporary/LastTest.log):
#
#   scripts/update-test-costs.sh [RELEASE_DIR [SANITIZER_DIR]]
#
# (default build/release and build/asan). The file holds the ctest entries
# that took at least a second in either build, with their seconds in each;
# scripts/test.sh gives them to ctest in a build folder that has no times
# of its own (a clean clone), so that the longest entries start first and
# no long one is left to run alone at the end of a phase. To be run after
# a full test run that added or changed long tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
release="${1:-build/release}"
asan="${2:-build/asan}"
data=Testing/Temporary/LastTest.log
for dir in "$release" "$asan"; do
  if [ ! -f "$dir/$data" ]; then
    echo "no test times in $dir (run its tests first)" >&2
    exit 2
  fi
done
out=tests/test-costs.txt
{
  echo "# The seconds each long ctest entry took: entry, release build, sanitizer build."
  echo "# Written by scripts/update-test-costs.sh; read by scripts/test.sh."
  awk '
    FNR == 1 { file++ }
    /^[0-9]+\/[0-9]+ Test: / { name = $3; next }
    /^Test time = / && name != "" {
      if (file == 1) rel[name] = $4; else san[name] = $4
      names[name] = 1
      name = ""
    }
    END {
      for (n in names)
        if (rel[n] + 0 >= 1 || san[n] + 0 >= 1)
          printf "%s %.1f %.1f\n", n, rel[n] + 0, san[n] + 0
    }' "$release/$data" "$asan/$data" | sort -k3,3nr -k1,1
} > "$out"
echo "wrote $(grep -vc '^#' "$out") entries to $out"
