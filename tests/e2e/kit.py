"""What a table is made of: every name that a module of the harness lists
in its __all__, in one place. A table module imports from here and from
Python's own library alone; a new helper is one more name in its own
module's __all__."""

# pylint: disable=wildcard-import,unused-wildcard-import
from capabilities import *  # noqa: F401,F403
from conversation import *  # noqa: F401,F403
from dialogue_model import *  # noqa: F401,F403
from launch import *  # noqa: F401,F403
from processes import *  # noqa: F401,F403
from program_image import *  # noqa: F401,F403
from rows import *  # noqa: F401,F403
from run_settings import *  # noqa: F401,F403
from runner import *  # noqa: F401,F403
from stored import *  # noqa: F401,F403
from target import *  # noqa: F401,F403
from transcript import *  # noqa: F401,F403
from vexaget_rows import *  # noqa: F401,F403
from wrappers import *  # noqa: F401,F403
