// Built with the file update's own headers only: the console lies above
// it, so this include must not be found, and this file must not build.
#include "dialogue.h"
