#!/usr/bin/env bash
# The collection as it is released: its version the project's (one
# version later too), its tarball the same bytes from two builds (another
# folder, another clock, another time zone), and, installed from that
# tarball, both modules' documentation as ansible-doc reads it.
#     check_collection.sh SOURCE_DIR VERSION
set -euo pipefail
source=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
collection=$source/ansible/ansible_collections/vexaset/fleet

bash "$source/tools/build-collection.sh" "$work/first" >/dev/null
(cd "$work" && TZ=Asia/Tokyo faketime -f '+3d 5h' bash "$source/tools/build-collection.sh" \
    "$work/second" >/dev/null 2>&1)
tarball=$work/first/vexaset-fleet-$version.tar.gz
cmp "$tarball" "$work/second/vexaset-fleet-$version.tar.gz"
echo "vexaset-fleet-$version.tar.gz: the same bytes from both builds"
manifest_version() { tar -xzOf "$1" MANIFEST.json | jq -r .collection_info.version; }
[ "$(manifest_version "$tarball")" = "$version" ] || { echo "its MANIFEST.json has another version"; exit 1; }
# A release one version later: a tarball of that name and version.
later=$work/later
mkdir "$later"
cp -r "$source/ansible" "$source/tools" "$source/cmake" "$source/CMakeLists.txt" \
    "$source/LICENSE" "$source/CHANGELOG.md" "$later/"
sed -i "/^project(vexaset/,/)/s/^\( *VERSION \).*/\19.8.7/" "$later/CMakeLists.txt"
sed -i '0,/^[0-9][0-9.]* (/s//9.8.7 (Fri, 1 Jan 2027)\n------------------------\n\n- A later release.\n\n&/' \
    "$later/CHANGELOG.md"
SOURCE_DATE_EPOCH=0 bash "$later/tools/build-collection.sh" "$work/later-out" >/dev/null
[ "$(manifest_version "$work/later-out/vexaset-fleet-9.8.7.tar.gz")" = 9.8.7 ] \
    || { echo "a later project version gave no collection of its own"; exit 1; }
echo "its version is the project's: $version here, 9.8.7 a release later"
tar -tzf "$tarball" | sort | grep -E '^plugins/.*\.py$'
for file in LICENSE CHANGELOG.md; do
    tar -xzOf "$tarball" "$file" | cmp - "$source/$file"
done
echo "the tarball holds the project's LICENSE and CHANGELOG.md"
ansible-galaxy collection install -p "$work/installed" "$tarball" >/dev/null 2>&1
# ansible-doc's JSON, which every ansible-core gives alike (its text
# differs from one to the next).
for module in settings settings_info; do
    ANSIBLE_COLLECTIONS_PATH="$work/installed" ansible-doc --json "vexaset.fleet.$module" |
        jq -e --arg name "vexaset.fleet.$module" --arg short "$module" \
            '.[$name].doc | .module == $short and .options.path.required' >/dev/null
    echo "ansible-doc vexaset.fleet.$module: its documentation read from the installed tarball"
done
