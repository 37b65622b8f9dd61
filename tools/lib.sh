# Shared helpers of the project's scripts; sourced, not run.

# ensure_packages PKG...: installs the Debian packages that are missing,
# through sudo when not root.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Packages every build needs (dpkg-dev for dpkg-buildflags).
# qt6-svg-dev: the plot window saves SVG drawings; libcairo2-dev: orvane-cli's
# plot files; libasmjit-dev: the engine's machine code for compiled expressions.
BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core libedit-dev
    rapidjson-dev libcairo2-dev dpkg-dev libasmjit-dev)
# python3 runs orvane-cli's tests (bash-completion for its completion's);
# bc is the yardstick of its benchmarks.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev locales binutils python3 bash-completion bc)

# debian_build_flags: exports CXXFLAGS and LDFLAGS as Debian builds packages,
# with every hardening feature (fortified functions, immediate binding, ...),
# for a fresh CMake configuration. Debugging information is left out: the
# packages are stripped anyway.
debian_build_flags() {
    local get="env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get"
    local flags word
    flags=""
    for word in $($get CPPFLAGS) $($get CXXFLAGS); do
        [ "$word" = -g ] || flags+="${flags:+ }$word"
    done
    export CXXFLAGS="$flags"
    LDFLAGS="$($get LDFLAGS)"
    export LDFLAGS
}

jobs() { nproc 2>/dev/null || echo 2; }
