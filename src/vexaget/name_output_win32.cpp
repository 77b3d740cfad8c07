#include "console_win32.h"
#include "name_output.h"

#include <cstring>

// A console shows every name through its wide characters; elsewhere it
// goes as the bytes of the system's code page.
void print_file_name(std::FILE* out, const char* name)
{
    print_text(out, CP_UTF8, name, std::strlen(name));
}
