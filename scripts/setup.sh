#!/usr/bin/env bash
# Makes a Debian or Ubuntu machine ready for Dekamira: installs the packages
# that are missing, then configures and builds the game into build/.
#
#   bash scripts/setup.sh            build everything, tests included
#   bash scripts/setup.sh dekamira   build only the named targets
#
# Safe to run again: installed packages are left alone and the build only
# redoes what changed. Needs no input, so it runs the same in CI.
set -euo pipefail

# Everything the game needs to build, to run its tests (also in a real X
# window under Xvfb, with screenshots, and on Wayland under a headless
# weston) and to check its packaging.
DEKAMIRA_PACKAGES=(
    # compiler and build tools
    cmake g++ make pkg-config
    # Qt 6 with multimedia, SVG, translations and the platform plugins
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6
    qt6-translations-l10n qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
    # fonts, so texts are measured and drawn the same everywhere
    fonts-liberation fonts-dejavu-core fontconfig
    # a virtual display to drive the real window, and to take screenshots;
    # Xlib with XFixes to read window properties and the pointer the X
    # server shows; a window manager to try the window under
    xvfb xauth xdotool x11-utils imagemagick libx11-dev libxfixes-dev openbox
    # Qt's Wayland platform, and a Wayland compositor with a headless output
    qt6-wayland weston
    # a private sound server, to see the game in the volume mixer
    pulseaudio pulseaudio-utils
    # packaging checks: Debian's policy and hardening, desktop entry, AppStream
    desktop-file-utils appstream dpkg-dev file lintian devscripts
)

DEKAMIRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEKAMIRA_BUILD="$DEKAMIRA_ROOT/build"

dekamira_say() {
    printf 'dekamira: %s\n' "$*" >&2
}

# Prints, one a line, the packages of the list that are not installed.
dekamira_missing_packages() {
    local package status
    for package in "$@"; do
        # One line per architecture the package is known for.
        status="$(dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null || true)"
        if ! grep -qx 'install ok installed' <<<"$status"; then
            printf '%s\n' "$package"
        fi
    done
}

dekamira_install_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        dekamira_say "not a Debian or Ubuntu system: make sure these are installed:"
        dekamira_say "  ${DEKAMIRA_PACKAGES[*]}"
        return 0
    fi

    local missing
    mapfile -t missing < <(dekamira_missing_packages "${DEKAMIRA_PACKAGES[@]}")
    if ((${#missing[@]} == 0)); then
        return 0
    fi

    local as_root=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            dekamira_say "these packages are missing: ${missing[*]}"
            dekamira_say "installing them needs root, and sudo is not available:"
            dekamira_say "run this script as root, or install them by hand."
            return 1
        fi
        as_root=(sudo)
    fi

    dekamira_say "installing ${missing[*]}"
    local apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive
        apt-get -q -o DPkg::Lock::Timeout=300)
    if ! "${apt[@]}" update </dev/null ||
        ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}" </dev/null; then
        dekamira_say "could not install ${missing[*]}"
        return 1
    fi
}

# Configures build/ and builds the given targets, or everything.
dekamira_build() {
    local jobs targets=()
    jobs="$(nproc 2>/dev/null || echo 2)"
    if (($# > 0)); then
        targets=(--target "$@")
    fi
    cmake -S "$DEKAMIRA_ROOT" -B "$DEKAMIRA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$DEKAMIRA_BUILD" -j "$jobs" "${targets[@]}"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    dekamira_install_packages
    dekamira_build "$@"
fi
