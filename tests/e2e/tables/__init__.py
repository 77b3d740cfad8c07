"""The tables, by concern. Each group runs in the order its class is
defined here, module after module."""

from tables import dialogue, target_file, streams, windows, vexaget, empty_root, model  # noqa: F401
