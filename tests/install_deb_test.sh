#!/bin/sh
# The Debian package: `cpack -G DEB` from the build folder makes torvelin_VERSION_ARCH.deb holding
# the installed layout under /usr and nothing else, with the libraries the programs link and the
# QML modules the scene imports among its dependencies. Leaves the package in OUT for the
# system-wide install test.
#   install_deb_test.sh BUILD OUT SOURCE VERSION APP_ID "ICON SIZES"
set -eu
build=$1 out=$2 source=$3 version=$4 appid=$5 sizes=$6
fail=0
problem() { echo "FAIL: $*" >&2; fail=1; }

rm -rf "$out"
mkdir -p "$out"
if ! (cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
rm -rf "$out/_CPack_Packages"
arch=$(dpkg --print-architecture)
deb="$out/torvelin_${version}_${arch}.deb"
[ -f "$deb" ] || { ls -l "$out" >&2; echo "FAIL: no $deb" >&2; exit 1; }

# ---- the files -------------------------------------------------------------------------------
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$' | sort >"$out/files"
{
  echo /usr/bin/torvelin
  echo /usr/bin/torvelin-trace
  for s in idling running1 running2 winker2 break2 horn2; do echo "/usr/share/torvelin/sound/$s.wav"; done
  for l in crossing-car oncoming-right-turn child-behind-parked-car sudden-braking-ahead \
    crossing-car-wet oncoming-right-turn-wet child-behind-parked-car-wet sudden-braking-ahead-wet; do
    echo "/usr/share/torvelin/lessons/$l.json"
  done
  echo "/usr/share/applications/$appid.desktop"
  echo "/usr/share/metainfo/$appid.metainfo.xml"
  for s in $sizes; do echo "/usr/share/icons/hicolor/${s}x${s}/apps/$appid.png"; done
  echo "/usr/share/icons/hicolor/scalable/apps/$appid.svg"
  echo /usr/share/man/man6/torvelin.6.gz
  echo /usr/share/man/man1/torvelin-trace.1.gz
} | sort >"$out/expected"
if ! diff -u "$out/expected" "$out/files" >&2; then
  problem "the package's files differ from the install layout (- expected, + in the package)"
fi

# The programs are stripped.
dpkg-deb -x "$deb" "$out/root"
for p in torvelin torvelin-trace; do
  if file "$out/root/usr/bin/$p" | grep -q "not stripped"; then problem "/usr/bin/$p is not stripped"; fi
done

# ---- the control fields ----------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = torvelin ] || problem "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || problem "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || problem "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || problem "no Maintainer"
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | sort -u)
has() { echo "$depends" | grep -qx "$1"; }

# Every library the programs link belongs to a package the package depends on.
for p in torvelin torvelin-trace; do
  for lib in $(objdump -p "$out/root/usr/bin/$p" | awk '/NEEDED/ {print $2}'); do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64|x32|AArch64|64bit/ {print $NF; exit}')
    [ -n "$path" ] || path=$(ldconfig -p | awk -v l="$lib" '$1 == l {print $NF; exit}')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || { problem "$p needs $lib, which no package holds"; continue; }
    has "$owner" || problem "$p needs $lib ($owner), which the package does not depend on"
  done
done

# Every QML module the scene and the controls import: Qt loads them at run time, so no library
# check finds them.
qmldir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/qml
for module in $(grep -rhoE '^import +Qt[A-Za-z0-9.]*' "$source/src/shell/qml" | awk '{print $2}' | sort -u); do
  file="$qmldir/$(echo "$module" | tr . /)/qmldir"
  owner=$(dpkg -S "$file" 2>/dev/null | cut -d: -f1) || true
  [ -n "$owner" ] || { problem "no package holds $file (QML module $module)"; continue; }
  has "$owner" || problem "the scene imports $module ($owner), which the package does not depend on"
done

rm -rf "$out/root"
if [ $fail -ne 0 ]; then
  echo "Depends: $(field Depends)" >&2
  exit 1
fi
echo "$deb: $(wc -l <"$out/files") files; Depends: $(field Depends)"
