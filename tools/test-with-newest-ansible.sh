#!/usr/bin/env bash
# The collection's unit tests, checks and plays (every test named
# ansible.*: sanity, integration, lint, the tarball, the plays over local,
# chroot and SSH hosts) with the newest ansible-core that Debian carries,
# in a fresh Debian sid root (tools/test-in-debian-root.sh) that holds
# what those tests need (install-deps.sh --collection), against the native
# and static x86-64 builds made there. Run by hand, not by CI: sid changes
# daily, and some of it cannot be installed on a given day.
#     test-with-newest-ansible.sh
set -euo pipefail
exec bash "$(dirname "$0")/test-in-debian-root.sh" --collection sid bash -ec '
    ansible --version | head -n 1
    for preset in native linux-x86_64; do
        echo "== $preset"
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
        ctest --preset "$preset" -R "^ansible\\." -j "$(nproc)"
    done'
