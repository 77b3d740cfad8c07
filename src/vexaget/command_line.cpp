#include "command_line.h"

#include "settings_block.h"
#include "version.h"

#include <cstring>

namespace {

bool is(const char* argument, const char* option)
{
    return std::strcmp(argument, option) == 0;
}

bool is_help(const char* argument)
{
    return is(argument, "-?") || is(argument, "/?") || is(argument, "--help");
}

bool is_form(const char* argument)
{
    return is(argument, "--answers") || is(argument, "--json");
}

bool is_known(const char* argument)
{
    return is_help(argument) || is_form(argument) || is(argument, "--version");
}

// Before "--": what is neither a file nor the end of the options.
bool is_option(const char* argument)
{
    return (argument[0] == '-' && argument[1] != '\0') || is(argument, "/?");
}

int end_of_options(int argc, const char* const argv[])
{
    int i = 1;
    while (i < argc && !is(argv[i], "--"))
        ++i;
    return i;
}

// What was wrong, already on `errors`, then the usage line.
command usage_error(std::FILE* errors)
{
    print_usage(errors);
    return {request::usage_error, output_form::words, 0, 0};
}

command usage_error(std::FILE* errors, const char* line)
{
    std::fputs(line, errors);
    return usage_error(errors);
}

} // namespace

bool is_file_argument(const command& parsed, const char* const argv[], int i)
{
    return i > parsed.options_end || (i < parsed.options_end && !is_option(argv[i]));
}

command parse_command_line(int argc, const char* const argv[], std::FILE* errors)
{
    command parsed{request::show, output_form::words, end_of_options(argc, argv), 0};
    for (int i = 1; i < parsed.options_end; ++i) {
        if (is_option(argv[i]) && !is_known(argv[i])) {
            std::fprintf(errors, "Unknown option \"%s\".\n", argv[i]);
            return usage_error(errors);
        }
    }
    bool form_given = false;
    bool forms_differ = false;
    for (int i = 1; i < argc; ++i) {
        if (is_file_argument(parsed, argv, i)) {
            ++parsed.file_count;
        } else if (parsed.what == request::show && is_help(argv[i])) {
            parsed.what = request::help;
        } else if (parsed.what == request::show && is(argv[i], "--version")) {
            parsed.what = request::version;
        } else if (is_form(argv[i])) {
            const output_form form = is(argv[i], "--json") ? output_form::json : output_form::answers;
            forms_differ = forms_differ || (form_given && form != parsed.form);
            parsed.form = form;
            form_given = true;
        }
    }
    if (parsed.what != request::show)
        return parsed;
    if (forms_differ)
        return usage_error(errors, "--answers and --json do not go together.\n");
    if (parsed.form == output_form::answers && parsed.file_count > 1)
        return usage_error(errors, "--answers reads one file only.\n");
    return parsed;
}

void print_usage(std::FILE* out)
{
    std::fprintf(out, "Usage: vexaget [--answers | --json] [FILE...]  (FILE: \"%s\" by default)\n",
                 TARGET_FILE_NAME);
}

void print_help(std::FILE* out)
{
    print_usage(out);
    std::fputs("Shows the time frame and the default timeout that the settings block of\n"
               "each FILE holds, in words unless an option asks for another form.\n"
               "\n"
               "  --answers       the answers that make vexaset write the same block\n"
               "                  (one FILE at most)\n"
               "  --json          one JSON array, with an object for each FILE\n"
               "  --help, -?, /?  show this help and stop\n"
               "  --version       show the version and stop\n"
               "  --              every argument after it is a FILE\n"
               "\n"
               "Options may stand anywhere before \"--\"; \"-\" alone is a FILE.\n"
               "Exit status: 0 every FILE holds settings, 1 some block is not one\n"
               "vexaset writes, 2 some FILE could not be read or the output could not\n"
               "be written, 3 a usage error.\n"
               "Home page: " VEXASET_HOMEPAGE "\n",
               out);
}

void print_version(std::FILE* out)
{
    std::fputs("vexaget (vexaset) " VEXASET_VERSION "\n"
               "Copyright (c) " VEXASET_COPYRIGHT_YEAR " the vexaset developers\n"
               "MIT license: you may use, change and pass it on; it comes with no warranty.\n",
               out);
}
