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

// Before "--": what is neither a file nor the end of the options.
bool is_option(const char* argument)
{
    // "-" alone fails the second test and so counts as a file. An empty argument fails the first,
    // so nothing past its terminator is read.
    return (argument[0] == '-' && argument[1] != '\0') || is(argument, "/?");
}

// What the options before "--" ask for, gathered as they come.
struct options_given {
    const char* unknown;  // the first that is none of vexaget's
    request asked;        // the first of help and version; show where neither
    unsigned forms;       // bit i: all_forms()[i] is asked for
};

// The bit of the form that `argument` asks for; 0 when it asks for none.
unsigned form_bit_of(const char* argument)
{
    unsigned bit = 1;
    for (const form_printers* form : all_forms()) {
        if (form->option != nullptr && is(argument, form->option))
            return bit;
        bit <<= 1;
    }
    return 0;
}

void note_option(options_given& given, const char* argument)
{
    const unsigned form = form_bit_of(argument);
    given.forms |= form;
    if (form != 0)
        return;
    if (given.asked == request::show && is_help(argument))
        given.asked = request::help;
    else if (given.asked == request::show && is(argument, "--version"))
        given.asked = request::version;
    else if (given.unknown == nullptr && !is_help(argument) && !is(argument, "--version"))
        given.unknown = argument;
}

// What was wrong, already on `errors`, then the usage line.
command usage_error(std::FILE* errors)
{
    print_usage(errors);
    return {request::usage_error, nullptr, {}};
}

// The files shown in the form the options ask for, the default where they
// ask for none; a usage error where they ask for two, named in the forms'
// order, or for a form of one file with more.
command show(unsigned forms, std::span<const char* const> files, std::FILE* errors)
{
    const form_printers* chosen = all_forms().front();
    const form_printers* asked = nullptr;
    unsigned bit = 1;
    for (const form_printers* form : all_forms()) {
        if ((forms & bit) != 0 && asked != nullptr) {
            std::fprintf(errors, "%s and %s do not go together.\n", asked->option, form->option);
            return usage_error(errors);
        }
        if ((forms & bit) != 0)
            asked = chosen = form;
        bit <<= 1;
    }
    if (chosen->one_file_only && files.size() > 1) {
        std::fprintf(errors, "%s reads one file only.\n", chosen->option);
        return usage_error(errors);
    }
    return {request::show, chosen, files};
}

// An option and what it does, on lines of their own in --help.
void print_option(std::FILE* out, const char* option, const char* help)
{
    std::fprintf(out, "  %-16s", option);
    for (const char* at = help; *at != '\0'; ++at) {
        std::fputc(*at, out);
        if (*at == '\n')
            std::fprintf(out, "%18s", "");
    }
    std::fputc('\n', out);
}

} // namespace

command parse_command_line(int argc, const char* const argv[], const char** files,
                           std::FILE* errors)
{
    options_given given{nullptr, request::show, 0};
    std::size_t file_count = 0;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        if (!options_ended && is(argv[i], "--"))
            options_ended = true;
        else if (options_ended || !is_option(argv[i]))
            files[file_count++] = argv[i];
        else
            note_option(given, argv[i]);
    }
    if (given.unknown != nullptr) {
        std::fprintf(errors, "Unknown option \"%s\".\n", given.unknown);
        return usage_error(errors);
    }
    if (given.asked != request::show)
        return {given.asked, nullptr, {}};
    return show(given.forms, {files, file_count}, errors);
}

void print_usage(std::FILE* out)
{
    std::fputs("Usage: vexaget [", out);
    const char* separator = "";
    for (const form_printers* form : all_forms()) {
        if (form->option == nullptr)
            continue;
        std::fprintf(out, "%s%s", separator, form->option);
        separator = " | ";
    }
    std::fprintf(out, "] [FILE...]  (FILE: \"%s\" by default)\n", TARGET_FILE_NAME);
}

void print_help(std::FILE* out)
{
    print_usage(out);
    std::fputs("Shows the time frame and the default timeout that the settings block of\n"
               "each FILE holds, in words unless an option asks for another form.\n"
               "\n",
               out);
    for (const form_printers* form : all_forms())
        if (form->option != nullptr)
            print_option(out, form->option, form->help);
    print_option(out, "--help, -?, /?", "show this help and stop");
    print_option(out, "--version", "show the version and stop");
    print_option(out, "--", "every argument after it is a FILE");
    std::fputs("\n"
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
