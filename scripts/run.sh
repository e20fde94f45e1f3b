#!/usr/bin/env bash
# Installs what is missing, builds Parleon and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build build/release
exec build/release/src/parleon
