// A stream whose every read fails, as a broken device's does: one
// implementation per platform, chosen by the build.
#pragma once

#include <cstdio>

// `readable`, an open stream, with the descriptor beneath it taken away:
// a read of it fails (EBADF), it does not end. Close it with fclose as
// ever; the descriptor is gone already.
void fail_every_read(std::FILE* readable);
