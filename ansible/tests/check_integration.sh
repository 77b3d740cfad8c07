#!/usr/bin/env bash
# The collection's integration targets (tests/integration/targets/), as
# ansible-test integration --local runs them on this machine, with the
# programs of BUILD_DIR on the PATH as the modules' default ones; in a copy
# of the collection, since ansible-test writes its output beside the targets.
#     check_integration.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ansible_collections/vexaset"
cp -r "$source/ansible/ansible_collections/vexaset/fleet" "$work/ansible_collections/vexaset/"
cd "$work/ansible_collections/vexaset/fleet"
rm -rf tests/output
PATH=$build:$PATH ansible-test integration --local \
    --python "$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')"
