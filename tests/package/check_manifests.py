#!/usr/bin/env python3
"""Checks the winget and Scoop manifests that packaging the .zip wrote
beside it: each file against its schema, and every field that names the
.zip against the .zip itself: its SHA-256, its name in the address, the
programs it holds. The hash that Scoop's autoupdate reads must be found
in a SHA256SUMS line as sha256sum writes it.

    check_manifests.py PACKAGE_DIR VERSION
"""

import glob
import hashlib
import json
import os
import re
import sys
import zipfile

import jsonschema
import yaml

SCHEMAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "schemas")


def schema(name):
    with open(os.path.join(SCHEMAS, name)) as f:
        return json.load(f)


def valid(document, schema_name, what):
    validator = jsonschema.Draft7Validator(schema(schema_name),
                                           format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    for error in errors:
        print(f"{what}: {'/'.join(map(str, error.path))}: {error.message}")
    return not errors


def expect(holds, message):
    if not holds:
        print(message)
    return holds


def winget_ok(folder, zip_path, zip_sha256, programs, version):
    manifests = {}
    for path in glob.glob(os.path.join(folder, "winget", "*", version, "*.yaml")):
        with open(path) as f:
            document = yaml.safe_load(f)
        manifests[document.get("ManifestType")] = (path, document)
    ok = expect(sorted(manifests) == ["defaultLocale", "installer", "version"],
                f"winget: manifest types {sorted(manifests)}")
    if not ok:
        return False
    for kind, (path, document) in manifests.items():
        manifest_version = document["ManifestVersion"]
        ok &= expect(tuple(map(int, manifest_version.split("."))) >= (1, 6, 0),
                     f"{path}: schema {manifest_version}, older than 1.6")
        ok &= valid(document, f"winget-manifest.{kind}.{manifest_version}.json", path)
        ok &= expect(document["PackageVersion"] == version, f"{path}: not version {version}")
        identifier = document["PackageIdentifier"]
        ok &= expect(os.path.basename(path).startswith(identifier + "."),
                     f"{path}: not named after {identifier}")
    ok &= expect(len({d["PackageIdentifier"] for _, d in manifests.values()}) == 1,
                 "winget: the three files name different packages")
    path, installer = manifests["installer"]
    [entry] = installer["Installers"]
    ok &= expect(entry["InstallerSha256"] == zip_sha256.upper(),
                 f"{path}: InstallerSha256 is not the .zip's {zip_sha256}")
    ok &= expect(entry["InstallerUrl"].endswith("/" + os.path.basename(zip_path)),
                 f"{path}: InstallerUrl does not name {os.path.basename(zip_path)}")
    ok &= expect(entry["Architecture"] == "x86", f"{path}: not x86")
    ok &= expect((installer["InstallerType"], installer["NestedInstallerType"])
                 == ("zip", "portable"), f"{path}: not a portable program in a zip")
    nested = {f["RelativeFilePath"]: f["PortableCommandAlias"]
              for f in installer["NestedInstallerFiles"]}
    ok &= expect(nested == {"vexaset.exe": "vexaset", "vexaget.exe": "vexaget"}
                 and set(nested) <= programs, f"{path}: nested files {nested}")
    ok &= expect(isinstance(installer["ReleaseDate"], str), f"{path}: ReleaseDate not a string")
    return ok


def scoop_ok(folder, zip_path, zip_sha256, programs, version):
    path = os.path.join(folder, "scoop", "vexaset.json")
    with open(path) as f:
        manifest = json.load(f)
    zip_name = os.path.basename(zip_path)
    ok = valid(manifest, "scoop-manifest.json", path)
    ok &= expect(manifest["version"] == version, f"{path}: not version {version}")
    ok &= expect(manifest["hash"] == zip_sha256, f"{path}: hash is not the .zip's {zip_sha256}")
    ok &= expect(manifest["url"].endswith("/" + zip_name), f"{path}: url does not name {zip_name}")
    ok &= expect(set(manifest["bin"]) == {"vexaset.exe", "vexaget.exe"} <= programs,
                 f"{path}: bin {manifest['bin']}")
    # What Scoop finds in the published SHA256SUMS: the version, then the hash.
    sums_line = f"{zip_sha256}  {zip_name}\n"
    found = re.search(manifest["checkver"]["regex"], sums_line)
    ok &= expect(found is not None and found.group(1) == version,
                 f"{path}: checkver finds no {version} in {sums_line!r}")
    update = manifest["autoupdate"]
    ok &= expect(update["url"].replace("$version", version) == manifest["url"],
                 f"{path}: autoupdate's url is not this version's")
    pattern = (update["hash"]["regex"].replace("$sha256", "([a-fA-F0-9]{64})")
               .replace("$basename", re.escape(zip_name)))
    found = re.search(pattern, sums_line)
    ok &= expect(found is not None and found.group(1) == zip_sha256,
                 f"{path}: autoupdate finds no hash in {sums_line!r}")
    ok &= expect(update["hash"]["url"] == "$baseurl/SHA256SUMS", f"{path}: hash not from SHA256SUMS")
    return ok


def main():
    folder, version = sys.argv[1:3]
    [zip_path] = glob.glob(os.path.join(folder, "*.zip"))
    with open(zip_path, "rb") as f:
        zip_sha256 = hashlib.sha256(f.read()).hexdigest()
    with zipfile.ZipFile(zip_path) as z:
        programs = {name for name in z.namelist() if name.endswith(".exe")}
    ok = winget_ok(folder, zip_path, zip_sha256, programs, version)
    ok &= scoop_ok(folder, zip_path, zip_sha256, programs, version)
    print("the manifests are valid and name the .zip" if ok else "manifests at fault")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
