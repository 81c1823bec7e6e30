#!/usr/bin/env bash
# Every tracked source follows .clang-format. Skipped (77) outside a git
# checkout or without clang-format.
root=$1
command -v "${CLANG_FORMAT:-clang-format}" >/dev/null || { echo "no clang-format"; exit 77; }
git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
exec "$root/scripts/format" --check
