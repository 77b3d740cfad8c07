"""The dialogue against a model of its own (dialogue_model.py, written from
the manual): for random answer streams the program's text and the block
it writes, or that it writes none, must be the model's, byte for byte."""

import dataclasses
import os
import subprocess
import tempfile

from kit import (Launch, NATIVE, SampledRow, Stored, Table, WINDOWS, normalise, observe,
                 on_windows, predict, start)

# Pieces an answer stream is made of: what the questions take, what they
# refuse, and what stands between.
FRAME_ANSWERS = [b"y", b"Y", b"n", b"N", b"", b" y", b"yes", b"x", b"\t", b"\x1a"]
SEPARATORS = [b"\n", b"\n", b"\r\n", b" ", b"\t", b"\r", b"\n\n", b"", b" \n", b"\v\f\n"]
JUNK = [b"abc", b"-1", b"+5", b"0x1E", b"1,5", b"1.5", b":", b"::", b"\xef\xbb\xbf", b"\x00",
        b"\xff\xfe", b"\x1a", b"\xc3\xa9", b"9" * 30]


def random_time(rng):
    """A time of day as typed: whole or partial, in range or not."""
    hours = rng.randrange(24) if rng.random() < 0.7 else rng.choice([23, 24, 99, 2**32])
    minutes = rng.randrange(60) if rng.random() < 0.8 else rng.choice([59, 60, 75])
    seconds = rng.randrange(60) if rng.random() < 0.8 else rng.choice([59, 60])
    shape = rng.randrange(8)
    if shape == 0:
        return b"%d" % hours
    if shape == 1:
        return b"%d:%d" % (hours, minutes)
    if shape == 2:
        return b"%d:" % hours + rng.choice([b"", b"x", b" ", b"\n"])
    if shape == 3:
        return b"%d: %d :%d" % (hours, minutes, seconds)
    return b"%02d:%02d:%02d" % (hours, minutes, seconds)


def random_timeout(rng):
    return rng.choice([b"%d" % rng.randrange(65536), b"0", b"65535", b"65536", b"30s", b"30 s",
                       b"1 000", b"4294967296", b"%d" % rng.randrange(300)])


def answer_stream(rng):
    """Random answers: a frame answer, then times, timeouts and junk in any
    order, any of them cut short at a random byte."""
    stream = rng.choice([b"", b"", b"", b"\xef\xbb\xbf", b"\xef\xbb"])
    stream += rng.choice([b"y"] * 4 + FRAME_ANSWERS) + rng.choice(SEPARATORS)
    for _ in range(rng.randrange(1, 8)):
        piece = rng.choice([random_time, random_time, random_timeout,
                            lambda r: r.choice(JUNK)])(rng)
        stream += piece + rng.choice(SEPARATORS)
    if rng.random() < 0.6:
        # A well-formed tail, which answers whichever questions are left.
        start = rng.randrange(86399)
        end = rng.randrange(start + 1, 86400)
        tail = Stored(rng.randrange(65536), start, end)
        stream += tail.typed().split(b"\n", 1)[1]  # its times and timeout
    if rng.random() < 0.2:
        stream = stream[:rng.randrange(len(stream) + 1)]
    return stream


@dataclasses.dataclass(kw_only=True)
class ModelRow(SampledRow):
    """`count` answer streams from `seed`, each fed to vexaset on a file of
    random bytes of its own."""
    seed: int = 32
    on: frozenset = NATIVE

    def samples(self, rng, count):
        return [(answer_stream(rng), rng.randbytes(rng.randrange(512, 700)))
                for _ in range(count)]

    def try_one(self, scratch, sample):
        return disagreement(scratch, *sample)


def after_banner(text):
    return text.split("\n", 2)[2] if text.count("\n") >= 2 else text


def disagreement(scratch, answers, file_bytes):
    """Where the program and the model part for `answers` on a file of
    `file_bytes`; None where they agree."""
    text, block = predict(answers, windows=on_windows())
    expected_file = file_bytes if block is None else file_bytes[:496] + block + file_bytes[512:]
    with tempfile.TemporaryDirectory(dir=scratch.path) as folder:
        target = os.path.join(folder, "vexa.sys")
        with open(target, "wb") as f:
            f.write(file_bytes)
        result = observe(start(folder, Launch(), subprocess.PIPE, plain=True), answers)
        with open(target, "rb") as f:
            written = f.read()
    shown = after_banner(normalise(result.stdout))
    if (result.status, result.stderr, shown, written) != (0, b"", text, expected_file):
        return {"answers": answers, "status": result.status, "stderr": result.stderr,
                "text": shown, "model": text, "file as the model has it": written == expected_file}
    return None


class DialogueModel(Table):
    """A long row: thousands of programs started."""
    TIMEOUT = 900
    ROWS = [ModelRow(name="10000 random answer streams", count=10000),
            ModelRow(name="500 random answer streams", count=500, on=WINDOWS)]
