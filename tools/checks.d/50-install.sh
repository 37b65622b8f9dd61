#!/usr/bin/env bash
# Checks Orvane the way Linux users and C++ developers get it:
#  - a staged `cmake --install` (file list, links, no RPATH, the desktop entry
#    and the AppStream metainfo through their validators);
#  - the README's C++ example, built against the staged install by a separate
#    CMake project and by a plain compiler command with pkg-config, and run;
#  - the Debian packages, built with Debian's hardening flags, the engine's
#    depth and speed limits checked in that very build: lintian (errors and
#    missing hardening fail), orvane-cli's dependencies (no Qt), then
#    installed with apt-get, used (both programs started, both consumers built
#    against /usr) and purged.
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
packages=(orvane orvane-cli liborvaneparser-dev liborvaneparser5)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
work=build/install-check
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# ---- build with Debian's hardening flags, configured for /usr as the packages are
hardened() {
    grep -q '^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE=2' "$1/CMakeCache.txt" &&
        grep -q '^CMAKE_SHARED_LINKER_FLAGS:STRING=.*-z,now' "$1/CMakeCache.txt"
}
if [ -f build/test/CMakeCache.txt ] && hardened build/test; then
    build=build/test
else
    build=build/install
    rm -rf "$build"
    (debian_build_flags && cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null)
fi
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(jobs)"
hardened "$build" || fail "$build is not configured with Debian's hardening flags"

# The engine keeps its limits in the build the packages come from: nesting
# depth and stack (the deep-input tests) and speed (the engine benchmark's
# ratios, best of three repetitions; measured up to three times before
# failing, since a busy machine can slow a run, and once slowed two in a row).
ctest --test-dir "$build" --output-on-failure -R '^engine\.deep_input$' | tail -n 3
engine_speed() {
    "$build/bench/engine/OrvaneEngineBench" --benchmark_repetitions=3 >"$work/engine-bench.txt" 2>&1 ||
        fail "engine benchmark: $(tail -n 5 "$work/engine-bench.txt")"
    awk -F= '
        /^corpus time per expression, Evaluate\/floor/ { corpus = $2 + 0 }
        /^flat sum throughput, Evaluate\/floor/       { flat = $2 + 0 }
        /^corpus, 10 answers, preview\/Evaluate/      { preview10 = $2 + 0 }
        /^corpus, 100,000 answers, preview\/Evaluate/ { preview100k = $2 + 0 }
        /^slowest nCp or nAp, microseconds/           { counts = $2 + 0 }
        /^corpus time per expression, reading\/Evaluate/ { reading = $2 + 0 }
        /^flat sum time, reading\/Evaluate/           { readingflat = $2 + 0 }
        END {
            if (corpus == 0 || flat == 0 || preview10 == 0 || preview100k == 0 || counts == 0 || reading == 0 ||
                readingflat == 0) {
                print "engine benchmark: no ratios"; exit 1
            }
            printf "engine in the hardened build: %.2f times the floor per expression (at most 3.5), %.2f of its throughput on the flat sum (at least 0.5)\n", corpus, flat
            printf "evaluation without effects: %.2f and %.2f times Evaluate with 10 and 100,000 answers (at most 1.5); slowest nCp/nAp %.2f us (at most 50)\n", preview10, preview100k, counts
            printf "reading: %.2f times Evaluate on the corpus, %.2f on the flat sum (at most 3)\n", reading, readingflat
            exit (corpus > 3.5 || flat < 0.5 || preview10 > 1.5 || preview100k > 1.5 || counts > 50 || reading > 3 ||
                  readingflat > 3) ? 1 : 0
        }' "$work/engine-bench.txt"
}
engine_speed || engine_speed || engine_speed || fail "the engine is slower than its limits in the hardened build"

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
readelf -d "$stage/$libdir/libOrvaneParser.so.5.0" | grep -q 'SONAME.*\[libOrvaneParser\.so\.5\]' ||
    fail "libOrvaneParser.so.5.0 lacks the SONAME libOrvaneParser.so.5"
for elf in "$stage/usr/bin/Orvane" "$stage/usr/bin/orvane-cli" "$stage/$libdir/libOrvaneParser.so.5.0"; do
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
grep -q '<release version="3.1.0"' "$stage/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo lacks the 3.1.0 release"
# The menu shows the window's own icon at the sizes the window has it.
for size in 16 32; do
    cmp "Orvane/res/icons/106_$size.png" "$stage/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png" ||
        fail "the ${size}x$size menu icon is not the window's icon (run packaging/icons/make-icons.py)"
done
echo "Desktop entry and metainfo are valid."

# ---- the README's examples are the consumers' sources: its first C++ block
# main.cpp, its second compiled.cpp
: >"$work/readme-example-1.cpp"
: >"$work/readme-example-2.cpp"
awk -v prefix="$work/readme-example-" '
     /^## Using the engine from C\+\+/ { section = 1; next }
     section && /^## / { exit }
     section && /^```cpp$/ { n++; code = 1; next }
     code && /^```$/ { code = 0; next }
     code && n <= 2 { print > (prefix n ".cpp") }' README.md
diff -u "$consumer/main.cpp" "$work/readme-example-1.cpp" ||
    fail "README's first \"Using the engine from C++\" example differs from $consumer/main.cpp"
diff -u "$consumer/compiled.cpp" "$work/readme-example-2.cpp" ||
    fail "README's second \"Using the engine from C++\" example differs from $consumer/compiled.cpp"

# run_consumer NAME PROGRAM [EXPECTED]: runs it and compares its output with
# the expected one (expected-output.txt unless named).
run_consumer() {
    local out
    out=$("$2") || fail "$1 exited with $?"
    diff -u "$consumer/${3:-expected-output.txt}" <(printf '%s\n' "$out") || fail "$1 printed something else"
    echo "$1: built and ran as expected."
}

# ---- consumers against the staged install
cmake -S "$consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$stage/usr" >/dev/null
grep -q "^OrvaneParser_DIR:PATH=$stage/" "$work/cmake-consumer/CMakeCache.txt" ||
    fail "the CMake consumer did not find the staged OrvaneParser"
cmake --build "$work/cmake-consumer" >/dev/null
run_consumer "CMake consumer (staged)" "$work/cmake-consumer/consumer"
run_consumer "CMake consumer of compiled expressions (staged)" "$work/cmake-consumer/compiled" compiled-output.txt

for wanted in 4 4.1 5 5.0 5.1 6; do
    rm -rf "$work/version-check"
    cmake -S "$consumer/version-check" -B "$work/version-check" -DWANTED="$wanted" -DCMAKE_PREFIX_PATH="$stage/usr" |
        grep 'OrvaneParser '
done >"$work/version-check.txt"
diff -u - "$work/version-check.txt" <<'EOF' || fail "find_package version checks"
-- OrvaneParser 4: refused
-- OrvaneParser 4.1: refused
-- OrvaneParser 5: accepted
-- OrvaneParser 5.0: accepted
-- OrvaneParser 5.1: refused
-- OrvaneParser 6: refused
EOF
echo "find_package accepts 5 and 5.0, refuses 4, 4.1, 5.1 and 6."

(
    export PKG_CONFIG_SYSROOT_DIR=$stage PKG_CONFIG_LIBDIR=$stage/$libdir/pkgconfig
    export PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1
    [ "$(pkg-config --modversion orvaneparser)" = 5.0 ] || fail "pkg-config reports another version"
    # shellcheck disable=SC2046
    g++ -std=c++20 -o "$work/pkg-config-consumer" "$consumer/main.cpp" $(pkg-config --cflags --libs orvaneparser)
    # shellcheck disable=SC2046
    g++ -std=c++20 -o "$work/pkg-config-compiled" "$consumer/compiled.cpp" $(pkg-config --cflags --libs orvaneparser)
    export LD_LIBRARY_PATH=$stage/$libdir
    run_consumer "pkg-config consumer (staged)" "$work/pkg-config-consumer"
    run_consumer "pkg-config consumer of compiled expressions (staged)" "$work/pkg-config-compiled" compiled-output.txt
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
[ ${#debs[@]} -eq 4 ] || fail "expected four packages, got: ${debs[*]##*/}"
for deb in "${debs[@]}"; do
    echo "== ${deb##*/}"
    dpkg-deb --field "$deb" Package Version Section Depends Recommends | sed 's/^/  /'
done
# orvane-cli needs the engine's package, the line editor, cairo and no Qt at all.
cli_depends=$(dpkg-deb --field "$work"/deb/orvane-cli_*.deb Depends)
grep -Eq '(^|, )liborvaneparser5 \(= [^)]+\)(,|$)' <<<"$cli_depends" ||
    fail "orvane-cli does not depend on liborvaneparser5: $cli_depends"
grep -Eq '(^|, )libedit2(,|$| )' <<<"$cli_depends" || fail "orvane-cli does not depend on libedit2: $cli_depends"
grep -Eq '(^|, )libcairo2(,|$| )' <<<"$cli_depends" || fail "orvane-cli does not depend on libcairo2: $cli_depends"
if grep -Eiq '(^|, )(lib)?qt' <<<"$cli_depends"; then
    fail "orvane-cli depends on Qt: $cli_depends"
fi
echo "lintian (errors and missing hardening fail; warnings and notes are listed):"
status=0
lintian --fail-on error --display-info --tag-display-limit 0 "${debs[@]}" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/  /' || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
if grep -E 'hardening-no-(bindnow|fortify-functions|relro|pie)' "$work/lintian.log"; then
    fail "a package misses Debian's hardening"
fi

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
/sbin/ldconfig -p | grep -Eq "libOrvaneParser\.so\.5 .*=> (/usr)?/lib/$multiarch/libOrvaneParser\.so\.5$" ||
    fail "the dynamic linker's cache lacks libOrvaneParser.so.5"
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
[ "$(command -v orvane-cli)" = /usr/bin/orvane-cli ] || fail "orvane-cli is not on the PATH"
[ "$(orvane-cli 2^40 'Ans(1)/2^39')" = "$(printf '1 099 511 627 776.\n2.')" ] ||
    fail "the installed orvane-cli computes wrong"
# cairo, loaded at run time, writes a plot.
orvane-cli --plot 'x^2' --output="$work/plot.png" || fail "the installed orvane-cli writes no plot"
[ "$(head -c 4 "$work/plot.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "the plot is not a PNG"
if ldd /usr/bin/orvane-cli | grep -Ei 'not found|libQt'; then
    fail "orvane-cli misses libraries or links Qt"
fi
man -w orvane-cli >/dev/null || fail "no manual page for orvane-cli"
bash -c 'source /usr/share/bash-completion/completions/orvane-cli && complete -p orvane-cli' >/dev/null ||
    fail "the bash completion of orvane-cli does not load"
echo "Installed orvane-cli computed, with its manual page and bash completion."

cmake -S "$consumer" -B "$work/cmake-consumer-system" >/dev/null
grep -q "^OrvaneParser_DIR:PATH=/usr/lib/$multiarch/cmake/OrvaneParser$" "$work/cmake-consumer-system/CMakeCache.txt" ||
    fail "the CMake consumer did not find the installed package"
cmake --build "$work/cmake-consumer-system" >/dev/null
run_consumer "CMake consumer (packages)" "$work/cmake-consumer-system/consumer"
run_consumer "CMake consumer of compiled expressions (packages)" "$work/cmake-consumer-system/compiled" \
    compiled-output.txt
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/pkg-config-consumer-system" "$consumer/main.cpp" $(pkg-config --cflags --libs orvaneparser)
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/pkg-config-compiled-system" "$consumer/compiled.cpp" $(pkg-config --cflags --libs orvaneparser)
run_consumer "pkg-config consumer (packages)" "$work/pkg-config-consumer-system"
run_consumer "pkg-config consumer of compiled expressions (packages)" "$work/pkg-config-compiled-system" \
    compiled-output.txt

purge
trap - EXIT
echo "Install, packages and consumers: all checks passed."
