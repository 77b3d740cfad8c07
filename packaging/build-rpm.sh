#!/usr/bin/env bash
# Builds the .rpm of a static build from the files CPack staged, into OUT:
# vexaset-VERSION-RELEASE.ARCH.rpm, made by PACKAGER, the same bytes for the
# same files and SOURCE_DATE_EPOCH wherever it is built (no host name, no
# build time).
#     build-rpm.sh BUILD_FILE STAGE ARCH PACKAGER OUT
set -euo pipefail
build_file=$1
stage=$2
arch=$3
packager=$4
out=$5
: "${SOURCE_DATE_EPOCH:?must be the date of the sources}"
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
# Each file's time no later than the sources': rpm from 4.20 says so with
# its mtime policy, and calls the older macro, which rpm 4.18 knows alone,
# deprecated.
clamp="clamp_mtime_to_source_date_epoch 1"
rpm_version=$(rpm --version | sed 's/^RPM version //')
if [ "$(printf '%s\n' 4.20 "$rpm_version" | sort -V | head -n 1)" = 4.20 ]; then
    clamp="build_mtime_policy clamp_to_source_date_epoch"
fi
# Debian's rpm keeps its database under the user's home; rpmbuild reads
# none, so it is given one of its own to leave the home alone.
rpmbuild -bb --quiet --target "$arch" \
    --define "_topdir $top" \
    --define "_dbpath $top/db" \
    --define "_rpmdir $out" \
    --define "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm" \
    --define "vexaset_stage $stage" \
    --define "packager $packager" \
    --define "_buildhost reproducible" \
    --define "use_source_date_epoch_as_buildtime 1" \
    --define "$clamp" \
    "$build_file"
