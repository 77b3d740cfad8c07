#include "banner_and_help.h"
#include "dialogue.h"
#include "process_setup.h"

// The exit status is 0 on every path: the outcome is the console text.
int main(int argc, char* argv[])
{
    prepare_process();
    print_banner();
    if (has_help_switch(argc, argv))
        print_help();
    else
        ask_settings();
    finish_process();
    return 0;
}
