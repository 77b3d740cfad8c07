#include "console_win32.h"
#include "vexaget.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

// The wide arguments, so that a name in any script reaches the file as it
// was typed, and not only names the system's code page can spell; as
// UTF-8, in memory that lasts as long as the process.
int wmain(int argc, wchar_t* argv[])
{
    auto* arguments =
        static_cast<char**>(LocalAlloc(LMEM_FIXED, sizeof(char*) * static_cast<unsigned>(argc)));
    if (arguments == nullptr) {
        std::fputs("Out of memory.\n", stderr);
        return EXIT_TROUBLE;
    }
    for (int i = 0; i < argc; ++i) {
        int length = 0;
        arguments[i] = bytes_of(CP_UTF8, argv[i], std::wcslen(argv[i]), length);
        if (arguments[i] == nullptr) {
            std::fputs("Out of memory.\n", stderr);
            return EXIT_TROUBLE;
        }
    }
    return run_vexaget(argc, arguments);
}
