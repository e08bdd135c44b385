#!/usr/bin/env bash
# Checks that the lines changed since the base are formatted as .clang-format
# says; lines nobody touched are left as they are. The base is the previous
# commit, or with KALW_FORMAT_BASE (a branch or commit) the merge base with it.
# Uncommitted changes count as changed. A tree without git, or a shallow clone
# without the base, skips the check with a note.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! command -v git-clang-format >/dev/null || ! command -v clang-format >/dev/null; then
  echo "format check skipped: clang-format is not installed (scripts/install-deps.sh)"
  exit 0
fi
if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "format check skipped: not a git checkout"
  exit 0
fi
if [ -n "${KALW_FORMAT_BASE:-}" ]; then
  base=$(git merge-base HEAD "$KALW_FORMAT_BASE" 2>/dev/null) || base=
  wo="the merge base with $KALW_FORMAT_BASE"
else
  base=$(git rev-parse --verify -q 'HEAD~1^{commit}') || base=
  wo="the previous commit"
fi
if [ -z "$base" ]; then
  echo "format check skipped: $wo is not in this clone (shallow?)"
  exit 0
fi

# Our sources only; the generated message table keeps the generator's layout.
mapfile -t dateien < <(git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h' \
  ':!core/meldtab_de.cpp' ':!core/meldnr.h')
if [ ${#dateien[@]} -eq 0 ]; then
  echo "format check: no changed sources since $wo"
  exit 0
fi
# git clang-format 14 answers 0 also when it found something: the diff decides.
diff=$(git clang-format --diff "$base" -- "${dateien[@]}" 2>&1)
rc=$?
if [ $rc -eq 0 ] && ! grep -q '^diff --git' <<<"$diff"; then
  echo "format check: the changed lines of ${#dateien[@]} sources are formatted"
  exit 0
fi
echo "$diff"
echo "format check failed: format the lines above (git clang-format $base), or see .clang-format"
exit 1
