// vexaget's command line: [--answers | --json] [FILE...], options anywhere
// before "--".
#pragma once

#include <cstdio>
#include <span>

struct form_printers;

enum class request { show, help, version, usage_error };

struct command {
    request what;
    const form_printers* form;  // for show: the one its option asks for, or the default
    // For show: the FILEs in the order given; none for the target file alone.
    std::span<const char* const> files;
};

// Reads the whole command line once, putting each FILE in `files`, which
// has room for argc of them. Before "--" every argument that begins with
// '-' and is more than "-" is an option, and so is "/?"; every other
// argument, and each one after "--", is a file. An unknown option is a
// usage error wherever it stands, whatever else is given; otherwise the
// first of --help (-?, /?) and --version is the request; otherwise one
// form's option at most may be given, repeated or not, and a form of one
// file must have one file at most. A usage error has been reported on
// `errors` when it is returned.
command parse_command_line(int argc, const char* const argv[], const char** files,
                           std::FILE* errors = stderr);

// The usage line, which follows every usage error.
void print_usage(std::FILE* out);

// The usage line and what each option does, for --help.
void print_help(std::FILE* out);

// The program, its version, its copyright and license, for --version.
void print_version(std::FILE* out);
