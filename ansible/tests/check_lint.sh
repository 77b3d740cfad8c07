#!/usr/bin/env bash
# The plays users copy, held to ansible-lint's production profile (Debian's
# ansible-lint, offline): the README's play, and each module's EXAMPLES as
# the tasks of a play.
#     check_lint.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
collections=$source/ansible
modules=$collections/ansible_collections/vexaset/fleet/plugins/modules

# The README's play: the indented block from its "- name:" line to the
# first line that is not indented.
awk '/^    - name: / && !found { found = 1 } found && !/^    / && !/^$/ { exit }
     found { sub(/^    /, ""); print }' "$source/README.md" | sed '/^$/,$d' > "$work/readme.yml"
grep -q "vexaset.fleet.settings:" "$work/readme.yml" || { echo "no play found in README.md"; exit 1; }
for module in "$modules"/*.py; do
    name=$(basename "$module" .py)
    {
        printf -- '- name: The examples of %s\n  hosts: all\n  gather_facts: false\n  tasks:\n' "$name"
        PYTHONPATH=$collections /usr/bin/python3 -c 'import runpy, sys
print(runpy.run_path(sys.argv[1])["EXAMPLES"].strip())' "$module" | sed 's/^./    &/'
    } > "$work/examples-$name.yml"
done
cd "$work"
HOME=$work ANSIBLE_COLLECTIONS_PATH=$collections ansible-lint --offline --nocolor \
    --profile production ./*.yml
