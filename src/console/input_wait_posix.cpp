/*
 * Uses errno to spot a would-block failure, then polls until the descriptor is ready.
 */
#include "input_wait.h"

#include <cerrno>
#include <poll.h>

bool waited_for_input(std::FILE* in)
{
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    pollfd readable{fileno(in), POLLIN, 0};
    if (readable.fd < 0)
        return false;
    // A signal only restarts the wait.
    while (poll(&readable, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    std::clearerr(in);
    return true;
}
