#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

std::FILE* open_target_file(const char* name)
{
    return std::fopen(name, "r+b");
}

bool sync_to_storage(std::FILE* file)
{
    return fsync(fileno(file)) == 0;
}

system_error_code last_system_error()
{
    return static_cast<system_error_code>(errno);
}

void report_last_error(system_error_code code)
{
    std::printf("Error code 0x%lx: %s\n", code, std::strerror(static_cast<int>(code)));
}
