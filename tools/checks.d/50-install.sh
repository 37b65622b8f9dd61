#!/usr/bin/env bash
# Checks Orvane the way Linux users and C++ developers get it:
#  - a staged `cmake --install` (file list, links, no RPATH, the desktop entry
#    and the AppStream metainfo through their validators);
#  - the README's C++ example, built against the staged install by a separate
#    CMake project and by a plain compiler command with pkg-config, and run;
#  - the Debian packages: lintian (errors fail), then installed with apt-get,
#    used (program started, both consumers built against /usr) and purged.
# Reuses the release build of tools/test.sh when there is one.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" desktop-file-utils appstream lintian dpkg-dev file fakeroot \
    binutils gzip man-db

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
consumer=tests/consumer-install
app_id=io.github.orvane.Orvane
packages=(orvane liborvaneparser-dev liborvaneparser3)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
work=build/install-check
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# ---- build, configured for /usr as the packages are
if [ -f build/test/CMakeCache.txt ]; then
    build=build/test
else
    build=build/install
    rm -rf "$build"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF >/dev/null
fi
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(jobs)"

# ---- staged install
stage=$work/stage
DESTDIR=$stage cmake --install "$build" >/dev/null
(cd "$stage" && find . -mindepth 1 \( -type f -printf '%P\n' -o -type l -printf '%P -> %l\n' \)) |
    LC_ALL=C sort >"$work/installed-files.txt"
echo "Installed files (DESTDIR, prefix /usr):"
sed 's/^/  /' "$work/installed-files.txt"
sed "s/@MULTIARCH@/$multiarch/" "$consumer/installed-files.txt" >"$work/expected-files.txt"
diff -u "$work/expected-files.txt" "$work/installed-files.txt" || fail "the install tree differs from $consumer/installed-files.txt"

libdir=usr/lib/$multiarch
readelf -d "$stage/$libdir/libOrvaneParser.so.3.0" | grep -q 'SONAME.*\[libOrvaneParser\.so\.3\]' ||
    fail "libOrvaneParser.so.3.0 lacks the SONAME libOrvaneParser.so.3"
for elf in "$stage/usr/bin/Orvane" "$stage/$libdir/libOrvaneParser.so.3.0"; do
    if readelf -d "$elf" | grep -E 'R(UN)?PATH'; then
        fail "$elf carries an RPATH into the system library folder"
    fi
done

desktop=$stage/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
grep -qx 'Categories=Utility;Calculator;' "$desktop" || fail "desktop entry lacks the Utility and Calculator categories"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not name the icon $app_id"
grep -qx 'Exec=Orvane' "$desktop" || fail "desktop entry does not start Orvane"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml"
grep -q '<release version="3.0"' "$stage/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo lacks the 3.0 release"
# The menu shows the window's own icon at the sizes the window has it.
for size in 16 32; do
    cmp "Orvane/res/icons/106_$size.png" "$stage/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" ||
        fail "the ${size}x$size menu icon is not the window's icon (run packaging/icons/make-icons.py)"
done
echo "Desktop entry and metainfo are valid."

# ---- the README's example is the consumers' source
awk '/^## Using the engine from C\+\+/ { section = 1; next }
     section && /^## / { exit }
     section && /^```/ { if (code) exit; code = 1; next }
     code { print }' README.md >"$work/readme-example.cpp"
diff -u "$consumer/main.cpp" "$work/readme-example.cpp" ||
    fail "README's \"Using the engine from C++\" example differs from $consumer/main.cpp"

# run_consumer NAME PROGRAM: runs it and compares its output with the expected one.
run_consumer() {
    local out
    out=$("$2") || fail "$1 exited with $?"
    diff -u "$consumer/expected-output.txt" <(printf '%s\n' "$out") || fail "$1 printed something else"
    echo "$1: built and ran as expected."
}

# ---- consumers against the staged install
cmake -S "$consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$stage/usr" >/dev/null
grep -q "^OrvaneParser_DIR:PATH=$stage/" "$work/cmake-consumer/CMakeCache.txt" ||
    fail "the CMake consumer did not find the staged OrvaneParser"
cmake --build "$work/cmake-consumer" >/dev/null
run_consumer "CMake consumer (staged)" "$work/cmake-consumer/consumer"

for wanted in 2 3 3.0 3.1 4; do
    rm -rf "$work/version-check"
    cmake -S "$consumer/version-check" -B "$work/version-check" -DWANTED="$wanted" -DCMAKE_PREFIX_PATH="$stage/usr" |
        grep 'OrvaneParser '
done >"$work/version-check.txt"
diff -u - "$work/version-check.txt" <<'EOF' || fail "find_package version checks"
-- OrvaneParser 2: refused
-- OrvaneParser 3: accepted
-- OrvaneParser 3.0: accepted
-- OrvaneParser 3.1: refused
-- OrvaneParser 4: refused
EOF
echo "find_package accepts 3 and 3.0, refuses 2, 3.1 and 4."

(
    export PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_LIBDIR=$stage/$libdir/pkgconfig
    export PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1
    [ "$(pkg-config --modversion orvaneparser)" = 3.0 ] || fail "pkg-config reports another version"
    # shellcheck disable=SC2046
    g++ -std=c++20 -o "$work/pkg-config-consumer" "$consumer/main.cpp" $(pkg-config --cflags --libs orvaneparser)
    export LD_LIBRARY_PATH=$stage/$libdir
    run_consumer "pkg-config consumer (staged)" "$work/pkg-config-consumer"
)

# ---- Debian packages
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack"
}
mkdir -p "$work/deb"
mv "$build"/*.deb "$work/deb/"
debs=("$work"/deb/*.deb)
[ ${#debs[@]} -eq 3 ] || fail "expected three packages, got: ${debs[*]##*/}"
for deb in "${debs[@]}"; do
    echo "== ${deb##*/}"
    dpkg-deb --field "$deb" Package Version Section Depends Recommends | sed 's/^/  /'
done
echo "lintian (errors fail; warnings are listed):"
status=0
lintian --fail-on error --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/  /' || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

# Installed for real, as a user would, then removed again whatever happens.
purge() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true
}
purge
trap purge EXIT
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" \
    >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "apt-get install of the packages"
}
[ "$(command -v Orvane)" = /usr/bin/Orvane ] || fail "Orvane is not on the PATH"
# The library package's trigger ran ldconfig.
/sbin/ldconfig -p | grep -Eq "libOrvaneParser\.so\.3 .*=> (/usr)?/lib/$multiarch/libOrvaneParser\.so\.3$" ||
    fail "the dynamic linker's cache lacks libOrvaneParser.so.3"
desktop-file-validate "/usr/share/applications/$app_id.desktop"
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
    [ -f "/usr/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "icon $size missing"
done
if ldd /usr/bin/Orvane | grep 'not found'; then
    fail "Orvane misses libraries"
fi
# The menu entry's command starts and keeps running until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 Orvane >"$work/orvane.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || {
    cat "$work/orvane.log"
    fail "the installed Orvane ended with $status instead of running"
}
echo "Installed Orvane started and ran."

cmake -S "$consumer" -B "$work/cmake-consumer-system" >/dev/null
grep -q "^OrvaneParser_DIR:PATH=/usr/lib/$multiarch/cmake/OrvaneParser$" "$work/cmake-consumer-system/CMakeCache.txt" ||
    fail "the CMake consumer did not find the installed package"
cmake --build "$work/cmake-consumer-system" >/dev/null
run_consumer "CMake consumer (packages)" "$work/cmake-consumer-system/consumer"
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/pkg-config-consumer-system" "$consumer/main.cpp" $(pkg-config --cflags --libs orvaneparser)
run_consumer "pkg-config consumer (packages)" "$work/pkg-config-consumer-system"

purge
trap - EXIT
echo "Install, packages and consumers: all checks passed."
