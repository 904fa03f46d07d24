#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then configures and builds with all cores.
#   scripts/setup.sh [build-dir] [extra cmake arguments...]
# TESSERA_BUILD_TARGET=<target> builds only that target and what it needs (scripts/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libasio-dev nlohmann-json3-dev libfmt-dev libssl-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev libconcurrentqueue-dev libmsgpack-cxx-dev
          libenet-dev libprotobuf-dev protobuf-compiler)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir="${1:-build}"
shift || true
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build_dir" "${generator[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)" ${TESSERA_BUILD_TARGET:+--target "$TESSERA_BUILD_TARGET"}
