#!/usr/bin/env bash
# Builds everything (installing what is missing) and starts the game.
# Arguments are passed to the game, so "scripts/play.sh 800" plays at 800x600.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/game/grassvane "$@"
