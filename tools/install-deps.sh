#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and only
# those that are missing. Runs apt-get as root, through sudo when needed.
set -euo pipefail

packages=(
    cmake g++ libgtest-dev googletest python3 util-linux   # native build and tests
    strace coreutils                                        # faults injected for real
    g++-mingw-w64-i686-posix wine wine32:i386 wine64        # Windows build, 32- and 64-bit Wine
    python3-pefile locales xvfb xauth                       # the exe read back; a Russian
                                                            # system; a console window
    clang libclang-rt-14-dev                                # sanitizers and the fuzzer
    dpkg-dev groff-base mandoc lintian faketime             # packages and the manual page
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
        || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# The Windows tests run the program in a Russian locale too.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    echo "Generating the ru_RU.UTF-8 locale"
    as_root localedef -i ru_RU -c -f UTF-8 ru_RU.UTF-8
fi
