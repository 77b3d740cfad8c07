#!/usr/bin/env bash
# The manual page renders without a single warning.   check_man.sh PAGE
set -euo pipefail
warnings=$(groff -man -ww -z "$1" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
if command -v mandoc >/dev/null; then
    mandoc -T lint -W warning "$1"
fi
echo "renders cleanly"
