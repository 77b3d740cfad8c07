#include "banner_and_help.h"
#include "settings_block.h"
#include "version.h"

#include <cstdio>

void print_banner()
{
    std::printf("vexaset " VEXASET_VERSION ", sets the time frame and timeout in \"%s\"\n"
                VEXASET_HOMEPAGE "\n",
                TARGET_FILE_NAME);
}

void print_help()
{
    std::printf("\nSet's some values in \"%s\".\n\n", TARGET_FILE_NAME);
}

bool is_help_switch(const char* argument)
{
    return (argument[0] == '/' || argument[0] == '-') && argument[1] == '?';
}

bool has_help_switch(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i)
        if (is_help_switch(argv[i]))
            return true;
    return false;
}
