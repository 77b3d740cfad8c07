/*
 * Turns argv into one command in passes: find "--", refuse unknown options, count files and pick
 * help or version, then settle the form. The later passes tell files from options through
 * is_file_argument, which relies on options_end, so that index is filled in first. A usage error
 * replaces the whole command, and its form is then nullptr. The print functions write fixed text
 * to the stream they are given.
 */
#include "command_line.h"

#include "forms.h"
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

// The form that `argument` asks for; nullptr when it asks for none.
const form_printers* form_asked_by(const char* argument)
{
    // A form without an option is skipped, since strcmp needs a string on both sides.
    for (const form_printers* form : all_forms())
        if (form->option != nullptr && is(argument, form->option))
            return form;
    return nullptr;
}

bool is_known(const char* argument)
{
    return is_help(argument) || form_asked_by(argument) != nullptr || is(argument, "--version");
}

// Before "--": what is neither a file nor the end of the options.
bool is_option(const char* argument)
{
    // "-" alone fails the second test and so counts as a file. An empty argument fails the first,
    // so nothing past its terminator is read.
    return (argument[0] == '-' && argument[1] != '\0') || is(argument, "/?");
}

int end_of_options(int argc, const char* const argv[])
{
    // Starts past the program's name. For "vexaget --json a -- b" the result is 3; without "--" it
    // is argc, so every argument is then sorted by its look.
    int i = 1;
    while (i < argc && !is(argv[i], "--"))
        ++i;
    return i;
}

// What was wrong, already on `errors`, then the usage line.
command usage_error(std::FILE* errors)
{
    print_usage(errors);
    return {request::usage_error, nullptr, 0, 0};
}

// Whether an option before "--" asks for `form`.
bool asked_for(const command& parsed, const char* const argv[], const form_printers& form)
{
    for (int i = 1; i < parsed.options_end; ++i)
        if (!is_file_argument(parsed, argv, i) && form_asked_by(argv[i]) == &form)
            return true;
    return false;
}

// The form the options ask for, the default where they ask for none; a
// usage error where they ask for two, named in the forms' order.
command with_form(command parsed, const char* const argv[], std::FILE* errors)
{
    parsed.form = all_forms().front();
    const form_printers* asked = nullptr;
    // Goes through the forms, not the arguments: a repeated option counts once, and "--json
    // --answers" gets the same message as "--answers --json".
    for (const form_printers* form : all_forms()) {
        if (!asked_for(parsed, argv, *form))
            continue;
        if (asked != nullptr) {
            std::fprintf(errors, "%s and %s do not go together.\n", asked->option, form->option);
            return usage_error(errors);
        }
        asked = parsed.form = form;
    }
    return parsed;
}

} // namespace

bool is_file_argument(const command& parsed, const char* const argv[], int i)
{
    // The index options_end itself is in neither half, so "--" is not counted as a file. Past it
    // even "--json" is one.
    return i > parsed.options_end || (i < parsed.options_end && !is_option(argv[i]));
}

command parse_command_line(int argc, const char* const argv[], std::FILE* errors)
{
    command parsed{request::show, nullptr, end_of_options(argc, argv), 0};
    // A pass of its own, ahead of the choice of request, so that an unknown option is refused even
    // after --help.
    for (int i = 1; i < parsed.options_end; ++i) {
        if (is_option(argv[i]) && !is_known(argv[i])) {
            std::fprintf(errors, "Unknown option \"%s\".\n", argv[i]);
            return usage_error(errors);
        }
    }
    for (int i = 1; i < argc; ++i) {
        // Both option branches require that the request is still show: the first of help and
        // version stays, and later ones change nothing.
        if (is_file_argument(parsed, argv, i))
            ++parsed.file_count;
        else if (parsed.what == request::show && is_help(argv[i]))
            parsed.what = request::help;
        else if (parsed.what == request::show && is(argv[i], "--version"))
            parsed.what = request::version;
    }
    // Help and version leave before the forms are looked at, so "--help --json --answers" still
    // shows the help. Their form stays nullptr.
    if (parsed.what != request::show)
        return parsed;
    parsed = with_form(parsed, argv, errors);
    // The request is tested first because with_form may have returned a usage error, whose form is
    // nullptr and must not be followed.
    if (parsed.what == request::show && parsed.form->one_file_only && parsed.file_count > 1) {
        std::fprintf(errors, "%s reads one file only.\n", parsed.form->option);
        return usage_error(errors);
    }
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
