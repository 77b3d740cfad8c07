#include "name_output.h"

// A name is bytes, and goes as it is.
void print_file_name(std::FILE* out, const char* name)
{
    std::fputs(name, out);
}
