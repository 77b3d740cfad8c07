#include "dialogue.h"
#include "version.h"

#include <cstdio>

void print_banner()
{
    std::fputs(VEXASET_BANNER_LINE "\n" VEXASET_HOMEPAGE "\n", stdout);
}

void print_help()
{
    std::fputs("\nSet's some values in \"vexa.sys\".\n\n", stdout);
}

bool is_help_switch(const char* argument)
{
    // An empty argument fails the first test, so argument[1] is never read past its terminator.
    return (argument[0] == '/' || argument[0] == '-') && argument[1] == '?';
}

bool has_help_switch(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i)
        if (is_help_switch(argv[i]))
            return true;
    return false;
}
