#!/usr/bin/env bash
# Installs what building and running needs when it is missing, builds Parleon (the release
# preset) and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh run
cmake --workflow --preset release >/dev/null
exec build/release/src/parleon
