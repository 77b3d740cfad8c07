// vexaget's command line: [--answers | --json] [FILE...], options first.
#pragma once

#include <cstdio>

enum class output_form {
    words,    // a line for the time frame and one for the timeout
    answers,  // the answers that make vexaset write the same block
    json,     // one array of an object per file
};

enum class request { show, help, version, usage_error };

struct command {
    request what;
    output_form form;
    int first_file;  // the index of the first FILE in argv; argc when none
};

// Reads the options, which come before the files: --answers or --json;
// -?, /? or --help; --version; "--" ends them. The first other argument
// and all after it are files. A usage error has been reported on `errors`
// when it is returned.
command parse_command_line(int argc, const char* const argv[], std::FILE* errors = stderr);

// The usage line, which is also the help.
void print_usage(std::FILE* out);
