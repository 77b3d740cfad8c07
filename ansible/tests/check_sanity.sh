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
ansible_test=$(/usr/bin/python3 -c 'import ansible_test, os; print(os.path.dirname(ansible_test.__file__))')
settings=$ansible_test/_util/controller/sanity
requirements=$ansible_test/_data/requirements
python=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')

# The tests this ansible-test has; those with requirements of their own
# would download them into a virtual environment, so they are left out
# (their tools run below, as Debian ships them).
mapfile -t listed < <(cd "$collection" && ansible-test sanity --list-tests 2>/dev/null)
offline=()
for test in "${listed[@]}"; do
    compgen -G "$requirements/sanity.$test.*" >/dev/null || offline+=("$test")
done
[ ${#offline[@]} -gt 0 ] || { echo "ansible-test sanity --list-tests named no test"; exit 1; }
(cd "$collection" && ansible-test sanity --local --python "$python" \
    $(printf -- '--test %s ' "${offline[@]}"))
echo "ansible-test sanity: ${#offline[@]} tests passed: ${offline[*]}"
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
# documentation of the action plugins, which check their parameters
# against that documentation, so validate-modules is not asked to compare
# them with an AnsibleModule of their own. The
# collection is under the MIT license, so the GPLv3 header validate-modules
# asks of Ansible's own modules is no finding here.
validate=$settings/validate-modules
if ! unavailable=$(PYTHONPATH=$validate /usr/bin/python3 -c 'import validate_modules.main' 2>&1); then
    echo "validate-modules: not run, since this machine lacks what it imports:" \
        "$(tail -n 1 <<<"$unavailable")"
else
    findings=$(cd "$collection" && PYTHONPATH="$validate:$collections" \
        ANSIBLE_COLLECTIONS_PATH="$collections" /usr/bin/python3 "$validate/validate.py" \
        --format plain -w --collection ansible_collections/vexaset/fleet \
        --collection-version "$(bash "$source/tools/project-version.sh")" plugins/modules/*.py 2>&1 |
        grep -v ': Emissing-gplv3-license ' || true)
    if [ -n "$findings" ]; then
        echo "$findings"
        exit 1
    fi
    echo "validate-modules: nothing to say"
fi
# As ansible-test units runs them: through its pytest plugin for collections.
plugins=$ansible_test/_util/target/pytest/plugins
(cd "$collection" && PYTHONPATH="$plugins" ANSIBLE_COLLECTIONS_PATH="$collections" \
    ANSIBLE_CONTROLLER_MIN_PYTHON_VERSION=3.9 \
    /usr/bin/python3 -m pytest -q -p no:cacheprovider -p ansible_pytest_collections tests/unit)
