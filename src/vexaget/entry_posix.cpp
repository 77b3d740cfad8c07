#include "vexaget.h"

// The arguments are bytes, as the file names they hold.
int main(int argc, char* argv[])
{
    return run_vexaget(argc, argv);
}
