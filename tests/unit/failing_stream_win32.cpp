/*
 * Closes the C runtime's descriptor and leaves the FILE itself open.
 */
#include "failing_stream.h"

#include <io.h>

void fail_every_read(std::FILE* readable)
{
    _close(_fileno(readable));
}
