/*
 * Closes the descriptor beneath the stream and leaves the FILE open.
 */
#include "failing_stream.h"

#include <unistd.h>

void fail_every_read(std::FILE* readable)
{
    close(fileno(readable));
}
