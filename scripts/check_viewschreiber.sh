#!/usr/bin/env bash
# Fails when product code outside view/ writes the edit view's state itself:
# the groups (m_raster, m_cursor, m_sele, m_schalter), the command field and
# the scroll and hit members that have setters. Such code says what it wants
# through the setters of the command target (interp/kdoziel.h), so the view
# stays the one place that changes its state. Besides view/ only the target's
# own source and the executor, which edits the command field of the line it
# runs (interp/kdoausf.cpp), write them. Tests and benchmarks may preset members.
# Usage: check_viewschreiber.sh source-folder
set -euo pipefail
[ $# -eq 1 ] && [ -d "$1/view" ] || { echo "usage: $0 source-folder" >&2; exit 2; }
cd "$1"

glied='m_(raster|cursor|sele|schalter)\.[A-Za-z_0-9]+|m_(kdofeld|erstespalte|langversatz|findposanz|anztrefferspalte|anztrefferlaenge|kompaktspalte|umschalt)'
ziel="(->|\\.)($glied)(\\[[^]]*\\])*"
muster="$ziel[[:space:]]*([-+*/|&^]?=[^=]|\\+\\+|--)|(\\+\\+|--)[[:space:]]*[A-Za-z_0-9]+$ziel|(^|[^&])&[[:space:]]*\\(?[A-Za-z_0-9]+$ziel|(^|[^&])&[[:space:]]*\\(?[A-Za-z_0-9]+(->|\\.)m_(raster|cursor|sele|schalter)\\.\\*|std::(copy|copy_n)\\([^;]*,[[:space:]]*(std::begin\\()?[A-Za-z_0-9]+$ziel[[:space:]]*\\)?\\)|std::(fill|fill_n)\\([[:space:]]*(std::begin\\()?[A-Za-z_0-9]+$ziel"

funde=$(find . \( -path ./build\* -o -path ./view -o -path ./interp/kdoziel.cpp -o -path ./interp/kdoausf.cpp -o -path ./tests -o -path ./bench -o -path ./.git \) -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print | sort | xargs grep -nE "$muster" || true)
if [ -n "$funde" ]; then
  echo "View state written outside view/ (use the view's setters):"
  echo "$funde"
  exit 1
fi
echo "no view state written outside view/"
