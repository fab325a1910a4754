#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Safe to run any number of times.
set -euo pipefail

packages=(
    build-essential
    cmake
    ninja-build
    pkg-config
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libmuparser-dev
    libedit-dev # line editing of the interactive terminal calculator (BSD licence)
    # Qt 6 for the windows and pictures; a monospaced face for graph labels.
    qt6-base-dev
    qt6-base-dev-tools
    libqt6test6
    qt6-multimedia-dev
    qt6-svg-dev
    libgl-dev
    fonts-dejavu-core
    # Screenshots of the windows on a virtual display; the list of its
    # windows for the test of the installed programs.
    xvfb
    x11-utils
    imagemagick
    clang libclang-rt-14-dev llvm # sanitizer and fuzzer builds, readable stack traces
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if ((EUID != 0)); then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
