#include "vexaget.h"

#include <windows.h>

#include <cstdio>

namespace {

// `wide` as UTF-8, in memory that lasts as long as the process.
char* utf8_of(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    auto* text = size > 0 ? static_cast<char*>(LocalAlloc(LMEM_FIXED, static_cast<unsigned>(size)))
                          : nullptr;
    if (text != nullptr)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, size, nullptr, nullptr);
    return text;
}

} // namespace

// The wide arguments, so that a name in any script reaches the file as it
// was typed, and not only names the system's code page can spell.
int wmain(int argc, wchar_t* argv[])
{
    auto* arguments =
        static_cast<char**>(LocalAlloc(LMEM_FIXED, sizeof(char*) * static_cast<unsigned>(argc)));
    if (arguments == nullptr) {
        std::fputs("Out of memory.\n", stderr);
        return EXIT_TROUBLE;
    }
    for (int i = 0; i < argc; ++i) {
        arguments[i] = utf8_of(argv[i]);
        if (arguments[i] == nullptr) {
            std::fputs("Out of memory.\n", stderr);
            return EXIT_TROUBLE;
        }
    }
    return run_vexaget(argc, arguments);
}
