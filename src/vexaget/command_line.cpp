#include "command_line.h"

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

bool is_option(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}

// What was wrong, already on `errors`, then the usage line.
command usage_error(std::FILE* errors)
{
    print_usage(errors);
    return {request::usage_error, output_form::words, 0};
}

command usage_error(std::FILE* errors, const char* line)
{
    std::fputs(line, errors);
    return usage_error(errors);
}

} // namespace

void print_usage(std::FILE* out)
{
    std::fputs("Usage: vexaget [--answers | --json] [FILE...]  (FILE: \"vexa.sys\" by default)\n",
               out);
}

command parse_command_line(int argc, const char* const argv[], std::FILE* errors)
{
    command parsed{request::show, output_form::words, argc};
    bool form_given = false;
    int i = 1;
    for (; i < argc && (is_option(argv[i]) || is_help(argv[i])); ++i) {
        const char* argument = argv[i];
        if (is_help(argument))
            return {request::help, parsed.form, argc};
        if (is(argument, "--version"))
            return {request::version, parsed.form, argc};
        if (is(argument, "--")) {
            ++i;
            break;
        }
        if (!is(argument, "--answers") && !is(argument, "--json")) {
            std::fprintf(errors, "Unknown option \"%s\".\n", argument);
            return usage_error(errors);
        }
        const output_form form = is(argument, "--json") ? output_form::json : output_form::answers;
        if (form_given && form != parsed.form)
            return usage_error(errors, "--answers and --json do not go together.\n");
        parsed.form = form;
        form_given = true;
    }
    parsed.first_file = i;
    if (parsed.form == output_form::answers && argc - i > 1)
        return usage_error(errors, "--answers reads one file only.\n");
    return parsed;
}
