"""The program under test as a file: what its ELF or PE header says of the
machine its code is for, and so where this run is."""

import functools
import os

from run_settings import SETTINGS

# What the tables take from here, through kit.py.
__all__ = ["program_width"]


# The ELF machine of this machine's own code, by the name the kernel gives it.
OWN_MACHINES = {"x86_64": 62, "i686": 3, "i386": 3, "aarch64": 183}


class Elf:
    """What the header of an ELF file says: its machine, and the kinds of
    its program headers' segments."""

    def __init__(self, path):
        with open(path, "rb") as f:
            header = f.read(64)
            wide, order = header[4] == 2, "little" if header[5] == 1 else "big"

            def field(at, size):
                return int.from_bytes(header[at:at + size], order)
            self.machine = field(18, 2)
            table, entry_size, entries = ((field(32, 8), field(54, 2), field(56, 2)) if wide
                                          else (field(28, 4), field(42, 2), field(44, 2)))
            f.seek(table)
            headers = f.read(entry_size * entries)
        self.segment_kinds = [int.from_bytes(headers[at:at + 4], order)
                              for at in range(0, len(headers), entry_size)]


@functools.cache
def program_elf():
    """The program's ELF header; None where the program is no ELF file."""
    with open(SETTINGS.vexaset, "rb") as f:
        if f.read(4) != b"\x7fELF":
            return None
    return Elf(SETTINGS.vexaset)


# The machine field of a PE file's header: 32-bit x86 and x86-64.
PE_MACHINES = {0x14c: 32, 0x8664: 64}


@functools.cache
def program_width():
    """32 or 64: the width of the Windows program's code, from its PE header."""
    with open(SETTINGS.vexaset, "rb") as f:
        header = f.read(4096)
    at = int.from_bytes(header[0x3c:0x40], "little")
    if header[:2] != b"MZ" or header[at:at + 4] != b"PE\0\0":
        raise ValueError(f"{SETTINGS.vexaset}: no PE header")
    return PE_MACHINES[int.from_bytes(header[at + 4:at + 6], "little")]


def place():
    """Where this run is (run_settings.NATIVE, WIN32, WOW64, WIN64): natively,
    or the width of the program and of its prefix, each its own."""
    if SETTINGS.platform == "win64" and program_width() == 32:
        return "wow64"
    if SETTINGS.platform == "win32" and program_width() == 64:
        raise ValueError("a 64-bit program cannot run in a 32-bit prefix")
    return SETTINGS.platform


def program_machine():
    """The ELF machine of the program's code; for a script, which this
    machine's own programs run, this machine's."""
    elf = program_elf()
    return elf.machine if elf else OWN_MACHINES.get(os.uname().machine)
