#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Closes `fd`, keeping the error code of the call that failed before.
void close_keeping_error(int fd)
{
    const int code = errno;
    close(fd);
    errno = code;
}

// A descriptor of the same file above the standard ones, in place of `fd`;
// a failed open's -1 as it is.
int above_standard_streams(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close_keeping_error(fd);
    return moved;
}

// `base` (none: "C") with the user's locale for `category`, or `base` as it
// was where that locale is not installed.
locale_t with_user_locale(int category, locale_t base)
{
    const locale_t taken = newlocale(category, "", base);
    return taken ? taken : base;
}

} // namespace

// The process fills its closed standard descriptors before anything else;
// should one still be free, the file is moved off it before the stream is
// made, so that nothing is ever written to it through stdout or stderr.
std::FILE* open_target_file(const char* name)
{
    const int fd = above_standard_streams(open(name, O_RDWR | O_CLOEXEC));
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "r+b");
    if (file == nullptr)
        close_keeping_error(fd);
    return file;
}

bool size_limit_allows(std::uint64_t size)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur >= size)
        return true;
    errno = EFBIG;
    return false;
}

// POSIX locks are advisory: a write does not ask them, and neither does
// the tool.
bool lock_range(std::FILE*, std::uint64_t, std::uint64_t)
{
    return true;
}

void unlock_range(std::FILE*, std::uint64_t, std::uint64_t) {}

bool sync_to_storage(std::FILE* file)
{
    return fsync(fileno(file)) == 0;
}

system_error_code last_system_error()
{
    return static_cast<system_error_code>(errno);
}

// strerror_l names every code, an unknown one too ("Unknown error N"), in
// the language of the user's locale for messages and in the characters of
// the user's locale for them, as glibc would transliterate them otherwise.
// The locale is a value of this call alone: the process's own stays "C".
// A category whose locale is not installed stays "C", and so English. Taken
// here, when a failure is reported, and not at the start: loading a locale
// costs a tenth of a whole run, and nothing else the tool prints needs it.
void report_last_error(system_error_code code, std::FILE* out)
{
    const locale_t user =
        with_user_locale(LC_CTYPE_MASK, with_user_locale(LC_MESSAGES_MASK, locale_t{}));
    const int number = static_cast<int>(code);
    std::fprintf(out, "Error code 0x%lx: %s\n", code,
                 user ? strerror_l(number, user) : std::strerror(number));
    std::fflush(out);
    if (user)
        freelocale(user);
}
