#!/usr/bin/env bash
# Applies the project's .clang-format to every C++ source git knows of.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | xargs -r "${CLANG_FORMAT:-clang-format}" -i --style=file
