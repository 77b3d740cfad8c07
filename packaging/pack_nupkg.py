#!/usr/bin/env python3
"""Packs a NuGet package, as Chocolatey installs one, as nuget pack does:
an Open Packaging Conventions zip of the nuspec without its <files>,
each file that <files> names (its src relative to FOLDER) in its target
folder and in that order, the core properties that NuGet reads from the
nuspec's metadata, the package's relationships and the content types of
its parts. The same files give the same bytes: every entry has the time
MTIME (seconds since 1970, in UTC).

    pack_nupkg.py FOLDER NUSPEC OUTPUT MTIME"""

import os
import re
import sys
import time
import xml.etree.ElementTree as ElementTree
import zipfile
from xml.sax.saxutils import escape, quoteattr

CORE_PROPERTIES = "package/services/metadata/core-properties/1.psmdcp"
RELATIONSHIPS = "_rels/.rels"
CONTENT_TYPES = "[Content_Types].xml"
MANIFEST_TYPE = "http://schemas.microsoft.com/packaging/2010/07/manifest"
CORE_TYPE = ("http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
             "core-properties")
XML_HEAD = '\ufeff<?xml version="1.0" encoding="UTF-8"?>'


def local(node):
    return node.tag.rpartition("}")[2]


def child(root, name):
    return next(node for node in root if local(node) == name)


def metadata(root):
    """The nuspec's metadata, each element's text by its local name."""
    return {local(node): node.text or "" for node in child(root, "metadata")}


def listed_files(root):
    """The files that <files> names, as (src, path in the package)."""
    found = child(root, "files")
    return [(node.get("src"), node.get("target") + "/" + os.path.basename(node.get("src")))
            for node in found if local(node) == "file"]


def without_files(nuspec):
    """The nuspec as the package holds it: its <files> gone."""
    return re.sub(rb"\n *<files>.*</files>", b"", nuspec, flags=re.DOTALL)


def core_properties(fields):
    elements = [("dc:creator", "authors"), ("dc:description", "description"),
                ("dc:identifier", "id"), ("keywords", "tags"), ("dc:title", "title"),
                ("version", "version")]
    body = "".join("<%s>%s</%s>" % (tag, escape(fields[name]), tag)
                   for tag, name in elements if fields.get(name))
    return (XML_HEAD + '<coreProperties xmlns:dc="http://purl.org/dc/elements/1.1/"'
            ' xmlns:dcterms="http://purl.org/dc/terms/"'
            ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
            ' xmlns="http://schemas.openxmlformats.org/package/2006/metadata/core-properties">'
            + body + "</coreProperties>").encode()


def relationships(nuspec_name):
    targets = [(MANIFEST_TYPE, "/" + nuspec_name), (CORE_TYPE, "/" + CORE_PROPERTIES)]
    return (XML_HEAD + '<Relationships'
            ' xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + "".join('<Relationship Type=%s Target=%s Id="R%d" />'
                      % (quoteattr(kind), quoteattr(target), number)
                      for number, (kind, target) in enumerate(targets))
            + "</Relationships>").encode()


def content_types(names):
    known = {"rels": "application/vnd.openxmlformats-package.relationships+xml",
             "psmdcp": "application/vnd.openxmlformats-package.core-properties+xml"}
    extensions = sorted({name.rpartition(".")[2] for name in names})
    return (XML_HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types">'
            + "".join('<Default Extension=%s ContentType=%s />'
                      % (quoteattr(extension),
                         quoteattr(known.get(extension, "application/octet")))
                      for extension in extensions)
            + "</Types>").encode()


def main():
    folder, nuspec_path, output, mtime = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    nuspec_name = os.path.basename(nuspec_path)
    with open(nuspec_path, "rb") as f:
        nuspec = f.read()
    root = ElementTree.fromstring(nuspec)
    parts = [(nuspec_name, without_files(nuspec))]
    for source, path in listed_files(root):
        with open(os.path.join(folder, source), "rb") as f:
            parts.append((path, f.read()))
    parts += [(CORE_PROPERTIES, core_properties(metadata(root))),
              (RELATIONSHIPS, relationships(nuspec_name))]
    parts.append((CONTENT_TYPES, content_types([name for name, _ in parts])))
    stamp = time.gmtime(mtime)[:6]
    with zipfile.ZipFile(output, "w") as package:
        for name, content in parts:
            entry = zipfile.ZipInfo(name, stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0
            package.writestr(entry, content, compresslevel=9)


if __name__ == "__main__":
    main()
