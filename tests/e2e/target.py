"""The target file: the block the tool must write, what the file must hold
afterwards, and the fixtures a row lays before the program runs."""

import os
import struct

# What the tables take from here, through kit.py.
__all__ = ["FIXTURE", "SPARSE_SIZE", "full_device", "make_sparse", "patched", "pattern",
           "raw_block", "read_only_fixture"]


NAME = "vexa.sys"
OFFSET, SIZE = 496, 16


def raw_block(timeout, frame, start, end, reserved=bytes(5)):
    """The 16 bytes of a block, each field as given, whatever it holds."""
    return struct.pack("<HBII", timeout, frame, start, end) + reserved


def block(timeout, start=None, end=None):
    """The 16 bytes the tool must write; start and end given: frame on."""
    on = start is not None
    return raw_block(timeout, 1 if on else 0, start or 0, end or 0)


def pattern(size, seed=7):
    return bytes((i * 31 + seed) & 0xFF for i in range(size))


def patched(original, new_block):
    """What a file must hold after the block went in at 496."""
    head = original[:OFFSET].ljust(OFFSET, b"\0")
    return head + new_block + original[OFFSET + SIZE:]


FIXTURE = pattern(600)
SPARSE_SIZE = 16 << 30


def make_sparse(target):
    """16 GiB with patterned ends and a hole between."""
    with open(target, "wb") as f:
        f.write(pattern(4096))
        f.truncate(SPARSE_SIZE)
        f.seek(SPARSE_SIZE - 4096)
        f.write(pattern(4096, seed=3))


def read_only_fixture(target):
    with open(target, "wb") as f:
        f.write(FIXTURE)
    os.chmod(target, 0o444)


def full_device(target):
    os.symlink("/dev/full", target)
