#!/usr/bin/env python3
"""Rewrites a collection tarball that ansible-galaxy built into one form
that no controller changes: FILES.json lists the files by name (each
ansible-galaxy lists them in its own order, some in the order the file
system gives), both manifests' keys are sorted, MANIFEST.json names
FILES.json's new checksum, and the members follow in that order as plain
ustar entries owned by root, each with the time MTIME, compressed by GNU
gzip -9n.

    canonical_collection.py TARBALL MTIME"""

import hashlib
import io
import json
import subprocess
import sys
import tarfile


def json_bytes(value):
    """JSON as ansible-galaxy writes its manifests, each object's keys in
    order (some ansible-galaxy sorts them, some does not)."""
    return json.dumps(value, indent=True, sort_keys=True).encode()


def canonical_members(galaxy):
    """The members of the tarball `galaxy`, as (TarInfo, bytes or None),
    with the two manifests rewritten, in their canonical order."""
    members = {info.name: (info, galaxy.extractfile(info).read() if info.isfile() else None)
               for info in galaxy.getmembers()}
    files = json.loads(members.pop("FILES.json")[1])
    files["files"].sort(key=lambda entry: entry["name"])
    files_json = json_bytes(files)
    manifest = json.loads(members.pop("MANIFEST.json")[1])
    manifest["file_manifest_file"]["chksum_sha256"] = hashlib.sha256(files_json).hexdigest()
    ordered = [("MANIFEST.json", json_bytes(manifest)), ("FILES.json", files_json)]
    ordered += [(entry["name"], None) for entry in files["files"] if entry["name"] != "."]
    for name, content in ordered:
        if content is None:
            info, content = members.pop(name)
        else:
            info = tarfile.TarInfo(name)
        yield info, content
    if members:
        raise ValueError("members that FILES.json does not list: " + ", ".join(sorted(members)))


def rewritten(path, mtime):
    with tarfile.open(path, "r:gz") as galaxy:
        out = io.BytesIO()
        with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as tar:
            for info, content in canonical_members(galaxy):
                entry = tarfile.TarInfo(info.name)
                entry.type, entry.linkname = info.type, info.linkname
                entry.mode = 0o755 if info.isdir() or info.mode & 0o100 else 0o644
                entry.mtime = mtime
                entry.size = len(content) if content is not None else 0
                tar.addfile(entry, io.BytesIO(content) if content is not None else None)
    return out.getvalue()


def main():
    path, mtime = sys.argv[1], int(sys.argv[2])
    tar_bytes = rewritten(path, mtime)
    compressed = subprocess.run(["gzip", "-9n"], input=tar_bytes, stdout=subprocess.PIPE,
                                check=True).stdout
    with open(path, "wb") as f:
        f.write(compressed)


if __name__ == "__main__":
    main()
