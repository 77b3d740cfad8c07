#include "quiet_open.h"

#include <cerrno>
#include <fcntl.h>

// Linux keeps the access time for the file's owner and for root alone;
// anyone else opens it as POSIX does.
int open_quietly(const char* name)
{
    const int flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    const int fd = open(name, flags | O_NOATIME);
    return fd < 0 && errno == EPERM ? open(name, flags) : fd;
}
