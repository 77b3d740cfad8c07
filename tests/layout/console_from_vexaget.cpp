// Built with vexaget's headers and those below it only: the console is a
// room beside it, so this include must not be found, and this file must
// not build.
#include "dialogue.h"
