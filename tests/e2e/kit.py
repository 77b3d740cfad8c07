"""What a table is made of: every name a module of tables/ takes from the
harness, in one place. A table module imports from here and from Python's
own library alone."""

# pylint: disable=unused-import
from conversation import WAITS_FOR_ENTER, Conversation  # noqa: F401
from dialogue_model import predict  # noqa: F401
from host import (attach_loop, detach_loop, processes_under, program_width,  # noqa: F401
                  stopped_under, wine_prefix)
from launch import Launch, Result, observe, start, wait_until  # noqa: F401
from reading import (FOREIGN, HELP_TEXT, SHOWN, UNREAD, USAGE, USAGE_LINE,  # noqa: F401
                     ReadRow, foreign, heading, json_failure, json_foreign, not_a_file,
                     open_failed, too_short)
from rows import (KEEP, Driven, Piped, SampledRow, Talk, check_outcome,  # noqa: F401
                  piped)
from runner import Table  # noqa: F401
from settings import (ANYWHERE, NATIVE, WIN64, WINDOWS, WOW64, on_windows)  # noqa: F401
from stored import (FRAME_OFF_FILE, FRAME_OFF_FIVE, FRAME_ONE_TO_TWO,  # noqa: F401
                    FRAME_ONE_TO_TWO_FILE, FRAME_STEPS, OFF_FIVE, OFF_STEPS, ONE_TO_TWO,
                    Stored, as_json)
from target import (FIXTURE, SPARSE_SIZE, full_device, make_sparse, patched,  # noqa: F401
                    pattern, raw_block, read_only_fixture)
from transcript import (ASK_END, ASK_FRAME, ASK_START, ASK_TIMEOUT, BAD_TIME,  # noqa: F401
                        BAD_TIMEOUT, BOM, CLOSING, HELP, HOLD, INPUT_ENDED, OPEN_FAILED,
                        OPENING, SEEK_FAILED, WRITE_FAILED, WRITING, WRITTEN, ErrorLine, clock,
                        expected_pattern, frame_answer, hms, normalise, refused_pair,
                        system_text, time_answer, timeout_answer)
from wrappers import (WITHOUT_DEV, closing, failing, in_order, injected,  # noqa: F401
                      target_opened_at, traced)
