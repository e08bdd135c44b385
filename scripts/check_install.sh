#!/bin/bash
# Installs the build into a fresh folder and checks the layout: the programs in
# bin/, the window part in libexec/kalw, the data files (help pages too) in share/kalw, the desktop entry and the
# MIME type of procedure files. Validates them when the tools are there.
# Usage: check_install.sh <build folder> [cmake]
set -u
build=$1
cmake=${2:-cmake}
ziel=$(mktemp -d)
trap 'rm -rf "$ziel"' EXIT
fehler=0
"$cmake" --install "$build" --prefix "$ziel" >/dev/null || { echo "cmake --install failed"; exit 1; }
for f in bin/kalw bin/kalcode libexec/kalw/kalw-fenster.so share/kalw/codepage.txt share/kalw/help/index.html share/kalw/shl.ini \
         share/kalw/license.opensource.html share/applications/kalw.desktop \
         share/mime/packages/kalw.xml share/icons/hicolor/scalable/apps/kalw.svg; do
  [ -e "$ziel/$f" ] || { echo "missing: $f"; fehler=1; }
done
[ -x "$ziel/bin/kalw" ] || { echo "bin/kalw is not executable"; fehler=1; }
# Every data file of the build folder's copy is installed too.
while IFS= read -r -d '' f; do
  n=${f#"$build"/}
  [ -e "$ziel/share/kalw/$n" ] || { echo "data file not installed: $n"; fehler=1; }
done < <(find "$build/help" "$build/shl" -type f -print0)
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$ziel/share/applications/kalw.desktop" || fehler=1
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$ziel/share/mime/packages/kalw.xml" || fehler=1
fi
if command -v update-mime-database >/dev/null; then
  # The MIME database built from the installed package names the type by its glob.
  update-mime-database "$ziel/share/mime" >/dev/null 2>&1 || { echo "update-mime-database failed"; fehler=1; }
  grep -q "text/x-kal-procedure:\*\.kal" "$ziel/share/mime/globs" 2>/dev/null ||
    { echo "the .kal glob is missing from the MIME database"; fehler=1; }
fi
# The installed program starts from bin/ and finds its data in share/kalw: a run
# without a display with an empty start-command file ends with 0.
heim="$ziel/heim"
mkdir -p "$heim"
: >"$heim/start.cmd"
if ! env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA HOME="$heim" XDG_CONFIG_HOME="$heim/cfg" \
    XDG_RUNTIME_DIR="$heim" TMPDIR="$heim" QT_QPA_PLATFORM=offscreen \
    "$ziel/bin/kalw" -c "$heim/start.cmd" >"$heim/aus.txt" 2>&1; then
  echo "the installed kalw did not start:"; cat "$heim/aus.txt"; fehler=1
fi
exit $fehler
