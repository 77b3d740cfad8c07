// Input whose descriptor does not block. One implementation per platform,
// chosen by the build.
#pragma once

#include <cstdio>

// Called after a read of `in` has failed. True when it failed only because
// the descriptor does not block and had nothing to give yet: then this has
// waited until it has, and cleared the failure, so that the read can be
// made again. The descriptor's flags stay as they are, since whoever
// started the tool shares them. False for every other failure.
bool waited_for_input(std::FILE* in);
