"""The tables, by concern. Each group runs in the order its class is
defined here, module after module."""

from tables import answers, target_file, streams, windows, reader, empty_root, model  # noqa: F401
