#!/bin/sh
# Fails on any C or C++ file of ours that clang-format (with the .clang-format
# at the top) would change, and names it. Debian 12's clang-format 14 is the
# one the style was set with.
#   tools/check-style.sh [clang-format]
set -eu
cd "$(dirname "$0")/.."
format=${1:-clang-format}
find shell scenes title play platform tests bench tools -name node_modules -prune -o \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sort |
  xargs "$format" --dry-run --Werror
