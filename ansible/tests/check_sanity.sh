#!/usr/bin/env bash
# Every sanity check of the collection that runs offline: ansible-test's
# own that need no download, then the tools its others would download,
# as Debian ships them, with ansible-test's settings: pylint,
# pycodestyle, yamllint; and the unit tests with Debian's pytest, as
# ansible-test units runs them.
#     check_sanity.sh SOURCE_DIR
set -euo pipefail
source=$1
collections=$source/ansible
collection=$collections/ansible_collections/vexaset/fleet
settings=$(/usr/bin/python3 -c 'import ansible_test, os; print(os.path.dirname(ansible_test.__file__))')/_util/controller/sanity

offline=(action-plugin-docs compile empty-init future-import-boilerplate ignores line-endings
         metaclass-boilerplate no-assert no-basestring no-dict-iteritems no-dict-iterkeys
         no-dict-itervalues no-get-exception no-illegal-filenames no-main-display no-smart-quotes
         no-unicode-literals replace-urlopen shebang symlinks use-argspec-type-path use-compat-six)
(cd "$collection" && ansible-test sanity --local --python "$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
    $(printf -- '--test %s ' "${offline[@]}"))
echo "ansible-test sanity: ${#offline[@]} tests passed"
mapfile -t python_files < <(find "$collection/plugins" "$collection/tests" -name '*.py')
PYTHONPATH=$collections pylint --rcfile "$settings/pylint/config/collection.cfg" \
    "$collection"/plugins/*/*.py
pycodestyle --max-line-length 160 --ignore "$(paste -sd, "$settings/pep8/current-ignore.txt")" \
    "${python_files[@]}" "$source/ansible/tests"/*.py
yamllint -s -d '{extends: default, rules: {line-length: {max: 160}}}' \
    "$collection/galaxy.yml" "$collection/meta/runtime.yml"
echo "pylint, pycodestyle and yamllint: nothing to say"
# validate-modules as ansible-test runs it, with Debian's voluptuous in
# place of the virtual environment it would download. The modules are the
# documentation of the action plugins, which check their own parameters
# (test_documentation.py holds both to one spec): no --arg-spec. The
# collection is under the MIT license, so the GPLv3 header validate-modules
# asks of Ansible's own modules is no finding here.
validate=$settings/validate-modules
findings=$(cd "$collection" && PYTHONPATH="$validate:$collections" ANSIBLE_COLLECTIONS_PATH="$collections" \
    /usr/bin/python3 "$validate/validate.py" --format plain -w \
    --collection ansible_collections/vexaset/fleet --collection-version "$(sed -n 's/^version: *//p' galaxy.yml)" \
    plugins/modules/*.py | grep -v ': Emissing-gplv3-license ' || true)
if [ -n "$findings" ]; then
    echo "$findings"
    exit 1
fi
echo "validate-modules: nothing to say"
# As ansible-test units runs them: through its pytest plugin for collections.
plugins=$(dirname "$settings")/../target/pytest/plugins
(cd "$collection" && PYTHONPATH="$plugins" ANSIBLE_COLLECTIONS_PATH="$collections" \
    ANSIBLE_CONTROLLER_MIN_PYTHON_VERSION=3.9 \
    /usr/bin/python3 -m pytest -q -p no:cacheprovider -p ansible_pytest_collections tests/unit)
