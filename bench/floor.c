/* The floor: the least a program can do to put 16 bytes at 496 of vexa.sys. */
#include <fcntl.h>
#include <unistd.h>

int main(void)
{
    static const unsigned char block[16] = {0x1E, 0, 1, 0x10, 0x0E, 0, 0, 0x20, 0x1C};
    int fd = open("vexa.sys", O_WRONLY);
    if (fd < 0)
        return 1;
    int failed = pwrite(fd, block, sizeof block, 496) != (ssize_t)sizeof block;
    return close(fd) != 0 || failed;
}
