#include "file_access.h"
#include "quiet_open.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The block of an open regular file, read as a whole even where the
// system hands it out in pieces.
block_read read_block_of(int fd, unsigned char (&bytes)[SETTINGS_SIZE])
{
    std::size_t got = 0;
    // If a first read gives 10 bytes, the next asks for 6 at offset 506.
    while (got < SETTINGS_SIZE) {
        const ssize_t part =
            pread(fd, bytes + got, SETTINGS_SIZE - got, SETTINGS_OFFSET + static_cast<off_t>(got));
        if (part < 0)
            return {read_outcome::read_failed, static_cast<system_error_code>(errno)};
        // Zero bytes means the end of the file, before the block was complete.
        if (part == 0)
            return {read_outcome::too_short, 0};
        got += static_cast<std::size_t>(part);
    }
    return {read_outcome::read, 0};
}

} // namespace

block_read read_settings_block(const char* name, unsigned char (&bytes)[SETTINGS_SIZE])
{
    const int fd = open_quietly(name);
    if (fd < 0)
        return {read_outcome::open_failed, static_cast<system_error_code>(errno)};
    struct stat status {};
    block_read result{read_outcome::not_a_file, 0};
    if (fstat(fd, &status) != 0)
        result = {read_outcome::read_failed, static_cast<system_error_code>(errno)};
    else if (S_ISREG(status.st_mode))
        result = read_block_of(fd, bytes);
    // Any errno is already in the result, since close may change it.
    close(fd);
    return result;
}
