#!/usr/bin/env bash
# Installs what is missing, then builds every preset and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# Every test preset of CMakePresets.json, each with the configure and build
# presets of its name. fuzz runs the fuzzer for a bounded time from the
# committed seeds.
presets=$(python3 tools/presets.py test)
for preset in $presets; do
    echo "== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$(nproc)"
    if [ "$preset" = fuzz ]; then
        # Its summary and any reproducer stay in the log; its progress lines go.
        ctest --preset fuzz -V | grep -v -E '^[0-9]+: #[0-9]+[[:space:]]'
    else
        ctest --preset "$preset" -j "$(nproc)"
    fi
done
