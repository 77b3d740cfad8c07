"""A static program with nothing of the machine's: the root folder holds
only the program and vexa.sys, as a rescue system may. No C library, no
/dev, no locale files: the system's text is then English, whatever the
locale asks."""

import errno

from rows import Piped
from runner import Table
from reading import FRAME_OFF_FILE, UNREAD, ReadRow, in_words, open_failed
from settings import NATIVE
from target import block
from transcript import FRAME_ONE_TO_TWO, OPEN_FAILED, ErrorLine, frame_off, frame_on

GERMAN = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
ENGLISH = {"LANG": "C", "LC_ALL": "C"}


class EmptyRoot(Table):
    ROWS = [
        Piped("the frame from one to two", FRAME_ONE_TO_TWO, frame_on(3600, 7200, 30),
              block(30, 3600, 7200), empty_root=True, on=NATIVE),
        Piped("no file, German asked: English text", b"\n5\n",
              (frame_off(5, then=""), OPEN_FAILED, ErrorLine(errno.ENOENT, None, ENGLISH)),
              fixture=None, env=GERMAN, empty_root=True, on=NATIVE),
        ReadRow(name="read back in words", text=in_words(5), files={"vexa.sys": FRAME_OFF_FILE},
                empty_root=True, on=NATIVE),
        ReadRow(name="read back, no file, German asked: English text", status=UNREAD, files={},
                error_text=(open_failed("vexa.sys", errno.ENOENT, None)[0],
                     ErrorLine(errno.ENOENT, None, ENGLISH)), env=GERMAN, empty_root=True,
                on=NATIVE),
    ]
