#!/usr/bin/env bash
# Sets up, builds and runs the headless game client. Arguments go to the client (--help lists them).
# Builds only the client and the libraries it links, not the tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
TESSERA_BUILD_TARGET=game_client scripts/setup.sh build
exec build/apps/game_client "$@"
