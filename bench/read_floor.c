/* The floor of reading the block back: the calls vexaget makes, and no
 * more (an open that neither waits nor touches the access time, the check
 * that it is a regular file, one 16-byte pread at 496, close), with its
 * bytes written out as one line. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

int main(void)
{
    unsigned char block[16];
    struct stat status;
    int fd = open("vexa.sys", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOATIME);
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return 2;
    int failed = pread(fd, block, sizeof block, 496) != (ssize_t)sizeof block;
    close(fd);
    if (failed)
        return 2;
    for (unsigned i = 0; i < sizeof block; ++i)
        printf("%02x%c", block[i], i + 1 < sizeof block ? ' ' : '\n');
    return fflush(stdout) != 0;
}
