#!/usr/bin/env python3
"""Checks the winget and Scoop manifests written over the Windows packages
of both widths: each file against its schema, and every field that names
a package against the package itself: its SHA-256, its name in the
address, the programs a .zip holds, the product code an MSI states. The
hash that Scoop's autoupdate reads must be found in a SHA256SUMS line as
sha256sum writes it.

    check_manifests.py PACKAGE_DIR VERSION
"""

import glob
import hashlib
import json
import os
import re
import subprocess
import sys
import zipfile

import jsonschema
import yaml

SCHEMAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "schemas")
# Each package by winget's architecture and installer type: its name's tail.
PACKAGES = {("x86", "wix"): "x86.msi", ("x64", "wix"): "x64.msi",
            ("x86", "zip"): "win32.zip", ("x64", "zip"): "win64.zip"}
# Scoop's architectures, and the .zip of each.
SCOOP = {"32bit": "win32.zip", "64bit": "win64.zip"}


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


class Package:
    """One Windows package of the release: its path, name and SHA-256."""

    def __init__(self, folder, version, tail):
        self.name = f"vexaset-{version}-{tail}"
        self.path = os.path.join(folder, self.name)
        with open(self.path, "rb") as f:
            self.sha256 = hashlib.sha256(f.read()).hexdigest()

    def programs(self):
        with zipfile.ZipFile(self.path) as z:
            return {name for name in z.namelist() if name.endswith(".exe")}

    def product_code(self):
        properties = subprocess.run(["msiinfo", "export", self.path, "Property"], check=True,
                                    stdout=subprocess.PIPE, text=True).stdout
        return re.search(r"^ProductCode\t(\S+)$", properties, re.MULTILINE).group(1)


def installer_ok(path, entry, package):
    ok = expect(entry["InstallerSha256"] == package.sha256.upper(),
                f"{path}: InstallerSha256 is not {package.name}'s {package.sha256}")
    ok &= expect(entry["InstallerUrl"].endswith("/" + package.name),
                 f"{path}: InstallerUrl does not name {package.name}")
    if entry["InstallerType"] == "wix":
        ok &= expect((entry.get("Scope"), entry.get("UpgradeBehavior")) == ("machine", "install"),
                     f"{path}: {package.name} is not per machine, upgraded in place")
        ok &= expect(entry.get("ProductCode") == package.product_code(),
                     f"{path}: ProductCode is not {package.name}'s {package.product_code()}")
    else:
        ok &= expect(entry.get("NestedInstallerType") == "portable",
                     f"{path}: {package.name} is not portable programs in a zip")
        nested = {f["RelativeFilePath"]: f["PortableCommandAlias"]
                  for f in entry["NestedInstallerFiles"]}
        ok &= expect(nested == {"vexaset.exe": "vexaset", "vexaget.exe": "vexaget"}
                     and set(nested) <= package.programs(), f"{path}: nested files {nested}")
    return ok


def winget_ok(folder, packages, version):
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
    entries = {(e["Architecture"], e["InstallerType"]): e for e in installer["Installers"]}
    ok &= expect(sorted(entries) == sorted(PACKAGES) and len(installer["Installers"]) == 4,
                 f"{path}: installers {sorted(entries)}, not {sorted(PACKAGES)}")
    for key, entry in entries.items():
        if key in PACKAGES:
            ok &= installer_ok(path, entry, packages[PACKAGES[key]])
    ok &= expect(isinstance(installer["ReleaseDate"], str), f"{path}: ReleaseDate not a string")
    _, locale = manifests["defaultLocale"]
    ok &= expect(locale["LicenseUrl"].endswith(f"/{version}/LICENSE"),
                 f"{path}: LicenseUrl {locale['LicenseUrl']} is not the published LICENSE")
    return ok


def scoop_ok(folder, packages, version):
    path = os.path.join(folder, "scoop", "vexaset.json")
    with open(path) as f:
        manifest = json.load(f)
    ok = valid(manifest, "scoop-manifest.json", path)
    ok &= expect(manifest["version"] == version, f"{path}: not version {version}")
    ok &= expect(sorted(manifest["architecture"]) == sorted(SCOOP),
                 f"{path}: architectures {sorted(manifest['architecture'])}")
    update = manifest["autoupdate"]
    ok &= expect(update["hash"]["url"] == "$baseurl/SHA256SUMS", f"{path}: hash not from SHA256SUMS")
    for architecture, tail in SCOOP.items():
        package, entry = packages[tail], manifest["architecture"].get(architecture, {})
        ok &= expect(entry.get("hash") == package.sha256,
                     f"{path}: {architecture} hash is not {package.name}'s {package.sha256}")
        ok &= expect(entry.get("url", "").endswith("/" + package.name),
                     f"{path}: {architecture} url does not name {package.name}")
        ok &= expect(set(manifest["bin"]) == {"vexaset.exe", "vexaget.exe"} <= package.programs(),
                     f"{path}: bin {manifest['bin']}")
        updated = update["architecture"][architecture]["url"].replace("$version", version)
        ok &= expect(updated == entry.get("url"),
                     f"{path}: autoupdate's {architecture} url is not this version's")
        # What Scoop finds in the published SHA256SUMS: the hash of each.
        sums_line = f"{package.sha256}  {package.name}\n"
        pattern = (update["hash"]["regex"].replace("$sha256", "([a-fA-F0-9]{64})")
                   .replace("$basename", re.escape(package.name)))
        found = re.search(pattern, sums_line)
        ok &= expect(found is not None and found.group(1) == package.sha256,
                     f"{path}: autoupdate finds no hash in {sums_line!r}")
    # ... and the version, from the 32-bit .zip's line.
    sums_line = f"{packages['win32.zip'].sha256}  {packages['win32.zip'].name}\n"
    found = re.search(manifest["checkver"]["regex"], sums_line)
    ok &= expect(found is not None and found.group(1) == version,
                 f"{path}: checkver finds no {version} in {sums_line!r}")
    return ok


def main():
    folder, version = sys.argv[1:3]
    packages = {tail: Package(folder, version, tail) for tail in PACKAGES.values()}
    ok = winget_ok(folder, packages, version)
    ok &= scoop_ok(folder, packages, version)
    print("the manifests are valid and name the packages" if ok else "manifests at fault")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
