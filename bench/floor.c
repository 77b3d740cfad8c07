/* The floor: the least a program can do to put 16 bytes at 496 of vexa.sys
 * and see them on stable storage, with the same sync as the tool.
 * "floor nosync" leaves out the sync, to show what it costs. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    static const unsigned char block[16] = {0x1E, 0, 1, 0x10, 0x0E, 0, 0, 0x20, 0x1C};
    const int sync = !(argc > 1 && strcmp(argv[1], "nosync") == 0);
    int fd = open("vexa.sys", O_WRONLY);
    if (fd < 0)
        return 1;
    int failed = pwrite(fd, block, sizeof block, 496) != (ssize_t)sizeof block
        || (sync && fsync(fd) != 0);
    return close(fd) != 0 || failed;
}
