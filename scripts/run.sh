#!/usr/bin/env bash
# Sets up, builds and runs the headless game client. Arguments go to the client (e.g. --frames 120).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec build/apps/game_client "$@"
