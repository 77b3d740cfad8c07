#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and only
# those that are missing, and the locales the tests run in. Runs apt-get as
# root, through sudo when needed.
#     install-deps.sh               install what is missing
#     install-deps.sh --check       install nothing: name what is missing, and
#                                   fail if anything is
#     install-deps.sh --collection  install what the native and static x86-64
#                                   builds and the collection's tests need
#                                   (the ansible.* tests), and no more
set -euo pipefail

# What the collection's tests need, the programs' builds included.
collection=(
    cmake g++ libgtest-dev googletest python3 util-linux groff-base  # native and static builds
    ansible busybox-static python3-pytest jq faketime e2fsprogs  # the collection, its plays, its tarball
    openssh-server openssh-client sudo zsh nftables         # its hosts over SSH, one cut off,
    pylint pycodestyle yamllint python3-voluptuous ansible-lint  # its unit tests and sanity checks
    fish csh tcsh                                           # the login shells it is sent through
)
packages=(
    "${collection[@]}"
    strace coreutils                                        # faults injected for real
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix    # Windows builds, 32- and 64-bit
    wine wine32:i386 wine64                                 # 32- and 64-bit Wine
    python3-pefile libxml2-utils xvfb procps                # the exe read back; a console window
    python3-jsonschema python3-yaml                         # the package managers' manifests
    wixl msitools                                           # the Windows Installer packages
    g++-i686-linux-gnu g++-aarch64-linux-gnu qemu-user-static  # static Linux builds, arm64 emulated
    locales libc-l10n                                       # the system's text in other languages
    clang                                                   # sanitizers and the fuzzer
    dpkg-dev mandoc lintian                                 # packages and the manual page
    rpm rpmlint                                             # the .rpm
    makepkg pacman-package-manager libarchive-tools zstd fakeroot  # the Arch package
    unzip                                                   # the Chocolatey package
)
# What one Debian release has and another has not: installed where the
# machine's apt offers it, and the tests that use it say when it is missing.
optional=(
    nuget                                                   # the Chocolatey package installed
)
locales=(ru_RU de_DE tr_TR)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing_of() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' \
            || echo "$package"
    done
}

# The packages of `optional` that the machine's apt offers.
offered_of() {
    local package
    for package in "$@"; do
        apt-cache policy "$package" 2>/dev/null | grep -q '^  Candidate: [^(]' && echo "$package"
    done
    return 0
}

if [ "${1:-}" = "--collection" ]; then
    packages=("${collection[@]}")
    optional=()
    locales=()
fi

if [ "${1:-}" = "--check" ]; then
    mapfile -t missing < <(missing_of "${packages[@]}" $(offered_of "${optional[@]}"))
    [ ${#missing[@]} -eq 0 ] && exit 0
    echo "Missing: ${missing[*]}" >&2
    echo "Install them with: bash tools/install-deps.sh" >&2
    exit 1
fi

# The package lists, with i386's for wine32, read once a run.
updated=""
refresh_lists() {
    [ -z "$updated" ] || return 0
    dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
    as_root apt-get update -qq
    updated=yes
}

install_missing() {
    local missing=()
    mapfile -t missing < <(missing_of "$@")
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    refresh_lists
    # Installing a service starts nothing here: the SSH hosts' sshd's are
    # the tests' own, on loopback, and stop with them. The policy goes
    # again whatever the install does, so that the machine's own services
    # start as before.
    local policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ]; then
        trap "as_root rm -f $policy" EXIT
        printf '#!/bin/sh\nexit 101\n' | as_root tee "$policy" >/dev/null
        as_root chmod 755 "$policy"
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
    as_root rm -f "$policy"
    trap - EXIT
}

# What apt offers is known from its lists: fresh ones where anything is to
# be installed, or where there are none.
if [ -n "$(missing_of "${packages[@]}")" ] || ! compgen -G '/var/lib/apt/lists/*_Packages' >/dev/null
then
    refresh_lists
fi
install_missing "${packages[@]}" $(offered_of "${optional[@]}")
# The sanitizer and fuzzer runtime of the clang that is installed, whichever
# version Debian's clang is today.
if command -v clang >/dev/null; then
    clang_major=$(clang -dumpversion | cut -d. -f1)
    install_missing "libclang-rt-$clang_major-dev"
fi

for name in "${locales[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "$name.utf8"; then
        echo "Generating the $name.UTF-8 locale"
        as_root localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
    fi
done
