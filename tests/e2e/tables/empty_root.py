"""A static program with nothing of the machine's: the root folder holds
only the program and vexa.sys, as a rescue system may. No C library, no
/dev, no locale files: the system's text is then English, whatever the
locale asks."""

import errno

from kit import (ErrorLine, FRAME_OFF_FILE, FRAME_OFF_FIVE, NATIVE, OFF_FIVE, ONE_TO_TWO,
                 OPEN_FAILED, Piped, ReadRow, Table, UNREAD, open_failed, piped)

GERMAN = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
ENGLISH = {"LANG": "C", "LC_ALL": "C"}


class EmptyRoot(Table):
    ROWS = [
        piped("the frame from one to two", ONE_TO_TWO, empty_root=True, on=NATIVE),
        Piped("no file, German asked: English text", FRAME_OFF_FIVE,
              (OFF_FIVE.text(then=""), OPEN_FAILED, ErrorLine(errno.ENOENT, None, ENGLISH)),
              fixture=None, env=GERMAN, empty_root=True, on=NATIVE),
        ReadRow(name="read back in words", text=OFF_FIVE.words(),
                files={"vexa.sys": FRAME_OFF_FILE},
                empty_root=True, on=NATIVE),
        ReadRow(name="read back, no file, German asked: English text", status=UNREAD, files={},
                error_text=(open_failed("vexa.sys", errno.ENOENT, None)[0],
                     ErrorLine(errno.ENOENT, None, ENGLISH)), env=GERMAN, empty_root=True,
                on=NATIVE),
    ]
