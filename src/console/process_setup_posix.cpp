#include "process_setup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives a standard descriptor that the caller left closed something
// harmless, so that no file the tool opens later is taken for it:
// /dev/null, or where there is none (a rescue shell, a container without
// /dev) the root folder, which reads and writes nothing.
void fill_if_closed(int standard_fd)
{
    if (fcntl(standard_fd, F_GETFD) != -1 || errno != EBADF)
        return;
    int filler = open("/dev/null", O_RDWR);
    if (filler < 0)
        filler = open("/", O_RDONLY | O_DIRECTORY);
    if (filler >= 0 && filler != standard_fd) {
        dup2(filler, standard_fd);
        close(filler);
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
