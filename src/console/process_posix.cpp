#include "process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens /dev/null on a standard descriptor that the caller left closed, so
// that no file the tool opens later is taken for it.
void fill_if_closed(int standard_fd)
{
    if (fcntl(standard_fd, F_GETFD) != -1 || errno != EBADF)
        return;
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != standard_fd) {
        dup2(null_fd, standard_fd);
        close(null_fd);
    }
}

} // namespace

void prepare_process()
{
    fill_if_closed(STDIN_FILENO);
    fill_if_closed(STDOUT_FILENO);
    fill_if_closed(STDERR_FILENO);
    // A lost reader costs only the text; a size limit is a reported failure.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void finish_process() {}
