#!/usr/bin/env bash
# Makes the Debian package from a built tree (BUILD_DIR, the first argument)
# and checks what it holds and what it depends on.
set -euo pipefail
build=$1
out=$build/package-test
# What the packaging tools put in the temporary folder goes with this one.
TMPDIR=$(mktemp -d)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/oscview_*_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
for entry in \
    ./usr/bin/oscview ./usr/bin/osctool \
    ./usr/share/oscview/Paneles.uir ./usr/share/oscview/Marbel.uir \
    ./usr/share/oscview/Config/Config.ini ./usr/share/oscview/Config/LangUi.ini \
    ./usr/share/oscview/Config/LangMensajes.ini ./usr/share/oscview/Config/LangTooltip.ini \
    ./usr/share/oscview/Iconos/LogoQor.bmp \
    ./usr/share/oscview/Help/0RORAD02J.html ./usr/share/oscview/Help/1RORAD02J.html \
    ./usr/share/oscview/Help/2RORAD02J.html ./usr/share/oscview/Help/3RORAD02J.html \
    ./usr/share/oscview/Help/1_ventana.png \
    ./usr/share/applications/oscview.desktop \
    ./usr/share/mime/packages/oscview.xml \
    ./usr/share/icons/hicolor/scalable/apps/oscview.svg \
    ./usr/share/man/man1/oscview.1.gz ./usr/share/man/man1/osctool.1.gz; do
  if ! grep -qxF "$entry" <<<"$listing"; then
    echo "missing from the package: $entry"; fail=1
  fi
done
# Only the two programs are installed: no test or benchmark executable, and
# nothing of the build's own (fragments, caches, page images).
unexpected=$(grep -E '^\./usr/bin/.' <<<"$listing" | grep -vxE '\./usr/bin/(oscview|osctool)' || true)
unexpected+=$(grep -E '\.uir\.d/|\.keep$|CMakeFiles' <<<"$listing" || true)
if [ -n "$unexpected" ]; then
  echo "unexpected in the package:"; echo "$unexpected"; fail=1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libmuparser2v5 libc6; do
  if ! grep -qE "(^|, )$lib( |,|$)" <<<"$depends"; then
    echo "no dependency on $lib: $depends"; fail=1
  fi
done
exit $fail
