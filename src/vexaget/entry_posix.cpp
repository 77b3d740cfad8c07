#include "vexaget.h"

#include <csignal>

// The arguments are bytes, as the file names they hold. A file-size limit
// on the output makes a failed write, reported with status 2, rather than
// the end of the process. A reader that has gone ends it quietly, as it
// ends every filter.
int main(int argc, char* argv[])
{
    std::signal(SIGXFSZ, SIG_IGN);
    return run_vexaget(argc, argv);
}
