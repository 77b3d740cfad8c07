#include "input_wait.h"

// The C runtime's read of standard input waits for input by itself, under
// Wine also when the Unix descriptor beneath does not block: a failed read
// is a real failure. (A named pipe in its legacy no-wait mode would not
// wait; that case is left alone.)
bool waited_for_input(std::FILE*)
{
    return false;
}
