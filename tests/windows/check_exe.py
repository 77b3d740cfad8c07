#!/usr/bin/python3
"""Reads one of the project's exes back and checks what Windows sees of it
before it runs; the program's name is the exe's.

    check_exe.py EXE CHECK [VERSION DESCRIPTION HOMEPAGE]

CHECK is one of: manifest, version, release (stripped, no time stamp),
imports (every one documented on Windows XP, 32-bit or x64 as the exe is,
and a header no newer than that).
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


def fail(message):
    print(f"check_exe: {message}")
    sys.exit(1)


def manifest(pe):
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id == RT_MANIFEST:
            for entry in kind.directory.entries:
                if entry.id == 1:
                    data = entry.directory.entries[0].data.struct
                    return pe.get_data(data.OffsetToData, data.Size)
    fail("no manifest resource 1")


# The declaration Windows' side-by-side parser reads a manifest by: XML 1.0
# in UTF-8, with nothing before it.
DECLARATION = re.compile(rb'\A<\?xml version="1\.0" encoding="UTF-8" standalone="yes"\?>')


def check_manifest(pe, _):
    text = manifest(pe)
    if not DECLARATION.match(text):
        fail(f"the manifest does not begin with {DECLARATION.pattern!r}: {text[:80]!r}")
    # Windows' own parser takes no liberties: neither does libxml2's, whose
    # every warning counts.
    strict = subprocess.run(["xmllint", "--noout", "-"], input=text, stderr=subprocess.PIPE)
    if strict.returncode != 0 or strict.stderr:
        fail(f"not strict XML: {strict.stderr.decode(errors='replace')}")
    root = ElementTree.fromstring(text)
    levels = root.findall(f".//{ASM_V3}requestedExecutionLevel")
    if [(e.get("level"), e.get("uiAccess")) for e in levels] != [("asInvoker", "false")]:
        fail(f"execution level {[e.attrib for e in levels]}")
    supported = {e.get("Id") for e in root.iter(f"{COMPATIBILITY}supportedOS")}
    if supported != SUPPORTED_OS:
        fail(f"supportedOS {sorted(supported)}")
    architecture = KINDS[pe.FILE_HEADER.Machine][3]
    identities = [(e.get("type"), e.get("processorArchitecture"))
                  for e in root.findall(f"{ASM_V1}assemblyIdentity")]
    if identities != [("win32", architecture)]:
        fail(f"assemblyIdentity {identities}, not one of type win32 for {architecture}")
    print(f"manifest: {architecture}, asInvoker, uiAccess false, Vista to Windows 10/11")


def check_version(pe, expected):
    exe, version, description, homepage = expected
    program = os.path.splitext(os.path.basename(exe))[0]
    strings = {}
    if not hasattr(pe, "FileInfo"):
        fail("no version resource")
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    wanted = {"FileVersion": version, "ProductVersion": version,
              "OriginalFilename": f"{program}.exe", "InternalName": program,
              "FileDescription": description, "ProductName": "vexaset", "Comments": homepage}
    for key, value in wanted.items():
        if strings.get(key) != value:
            fail(f"{key} is {strings.get(key)!r}, not {value!r}")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    if numbers != [int(n) for n in version.split(".")] + [0]:
        fail(f"fixed file version {numbers}")
    print(f"version resource: {strings}")


def check_release(pe, _):
    names = [s.Name.rstrip(b"\0").decode() for s in pe.sections]
    # Long section names, as the DWARF ones are, stand as /<offset>.
    debug = [n for n in names if n.startswith((".debug", "/"))]
    if debug or pe.FILE_HEADER.PointerToSymbolTable:
        fail(f"not stripped: {debug}")
    if pe.FILE_HEADER.TimeDateStamp != 0:
        fail(f"time stamp {pe.FILE_HEADER.TimeDateStamp:#x} in the header")
    print(f"stripped, no time stamp; sections {names}")


# By the PE machine: the lists of what the oldest Windows of that kind has,
# its name, its version, and the processorArchitecture of its manifest.
KINDS = {
    0x14c: (["xp_imports.txt"], "Windows XP", (5, 1), "x86"),
    0x8664: (["xp_imports.txt", "xp64_imports.txt"], "Windows XP x64", (5, 2), "amd64"),
}


def allowed_imports(lists):
    allowed = set()
    for name in lists:
        with open(os.path.join(os.path.dirname(__file__), name)) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    dll, *functions = line.split()
                    allowed.update((dll.lower(), name) for name in functions)
    return allowed


def check_imports(pe, _):
    lists, oldest, oldest_version, _ = KINDS[pe.FILE_HEADER.Machine]
    allowed = allowed_imports(lists)
    imported = {(entry.dll.decode().lower(), i.name.decode())
                for entry in pe.DIRECTORY_ENTRY_IMPORT for i in entry.imports}
    if any("wow64" in name.lower() for _, name in imported):
        fail("a WOW64 function is imported")
    if imported - allowed:
        fail(f"not on the {oldest} list: {sorted(imported - allowed)}")
    header = pe.OPTIONAL_HEADER
    for what in ("OperatingSystem", "Subsystem"):
        major = getattr(header, f"Major{what}Version")
        minor = getattr(header, f"Minor{what}Version")
        if (major, minor) > oldest_version:
            fail(f"{what} version {major}.{minor} is newer than {oldest}")
    print(f"{len(imported)} imports, all on the {oldest} list; header "
          f"{header.MajorSubsystemVersion}.{header.MinorSubsystemVersion}")


def main():
    exe, check, *expected = sys.argv[1:]
    checks = {"manifest": check_manifest, "version": check_version,
              "release": check_release, "imports": check_imports}
    checks[check](pefile.PE(exe), [exe, *expected])


if __name__ == "__main__":
    main()
