#include "vexaget.h"

#include "command_line.h"
#include "file_access.h"
#include "forms.h"
#include "version.h"

#include <cstdio>

namespace {

// What failed, with the system's word on it where it has one, on standard
// error: the forms' output stays what a script reads or feeds to vexaset.
void report_failure(const char* name, const block_read& failure)
{
    std::fflush(stdout);
    std::fputs(failure.outcome == read_outcome::open_failed ? "Error opening \"" : "Error reading \"",
               stderr);
    print_file_name(stderr, name);
    switch (failure.outcome) {
    case read_outcome::open_failed:
        std::fputs("\" for reading.\n", stderr);
        break;
    case read_outcome::not_a_file:
        std::fputs("\": not a regular file.\n", stderr);
        return;
    case read_outcome::too_short:
    case read_outcome::read:
        std::fprintf(stderr, "\": it ends before byte %ld.\n", SETTINGS_END);
        return;
    case read_outcome::read_failed:
        std::fputs("\".\n", stderr);
        break;
    }
    report_last_error(failure.code, stderr);
}

// With several files in words, each file's lines follow its name, and a
// blank line stands before every name but the first.
void print_heading(const char* name, bool first)
{
    std::fputs(first ? "==> " : "\n==> ", stdout);
    print_file_name(stdout, name);
    std::fputs(" <==\n", stdout);
}

// The first write to standard output that failed, with its code: taken
// after each file's output, while the code is still the system's last, as
// the C library may write out at every call, as msvcrt does to a device.
struct output_failure {
    bool failed;
    system_error_code code;
};

void note_failed_output(output_failure& failure)
{
    if (!failure.failed && std::ferror(stdout))
        failure = {true, last_system_error()};
}

// Whatever the output is, it must have gone out whole, or the status
// says otherwise.
exit_status output_written(exit_status status, output_failure failure)
{
    std::fflush(stdout);
    note_failed_output(failure);
    if (!failure.failed)
        return status;
    std::fputs("Error writing the output.\n", stderr);
    report_last_error(failure.code, stderr);
    return EXIT_UNREAD_FILE;
}

struct listing {
    output_form form;
    bool headed;          // each file's lines follow its name
    bool nothing_shown;   // no file's lines or object have come yet
    output_failure output;
};

// The comma before every JSON object but the first.
void separate_object(listing& list)
{
    if (!list.nothing_shown)
        std::fputs(",", stdout);
    list.nothing_shown = false;
}

exit_status show_block(listing& list, const char* name,
                       const unsigned char (&bytes)[SETTINGS_SIZE])
{
    const settings_block block = block_from_bytes(bytes);
    const bool from_dialogue = is_dialogue_block(block);
    switch (list.form) {
    case output_form::words:
        if (list.headed)
            print_heading(name, list.nothing_shown);
        if (from_dialogue)
            print_in_words(stdout, block);
        else
            print_foreign_block(stdout, bytes);
        break;
    case output_form::answers:
        // Never answers that would write something else.
        if (from_dialogue)
            print_answers(stdout, block);
        else
            print_foreign_block(stderr, bytes);
        break;
    case output_form::json:
        separate_object(list);
        if (from_dialogue)
            print_json_settings(stdout, name, block);
        else
            print_json_foreign(stdout, name, bytes);
        break;
    }
    list.nothing_shown = false;
    return from_dialogue ? EXIT_DIALOGUE_BLOCKS : EXIT_FOREIGN_BLOCK;
}

exit_status show_file(listing& list, const char* name)
{
    unsigned char bytes[SETTINGS_SIZE];
    const block_read read = read_settings_block(name, bytes);
    if (read.outcome == read_outcome::read)
        return show_block(list, name, bytes);
    report_failure(name, read);
    if (list.form == output_form::json) {
        separate_object(list);
        print_json_failure(stdout, name, read);
    }
    return EXIT_UNREAD_FILE;
}

exit_status show_files(output_form form, int count, const char* const names[])
{
    listing list{form, form == output_form::words && count > 1, true, {false, 0}};
    if (form == output_form::json)
        std::fputs("[", stdout);
    exit_status worst = EXIT_DIALOGUE_BLOCKS;
    for (int i = 0; i < count; ++i) {
        const exit_status status = show_file(list, names[i]);
        note_failed_output(list.output);
        if (status > worst)
            worst = status;
    }
    if (form == output_form::json)
        std::fputs("]\n", stdout);
    return output_written(worst, list.output);
}

} // namespace

int run_vexaget(int argc, const char* const argv[])
{
    const command parsed = parse_command_line(argc, argv);
    switch (parsed.what) {
    case request::usage_error:
        return EXIT_USAGE_ERROR;
    case request::help:
        print_usage(stdout);
        return output_written(EXIT_DIALOGUE_BLOCKS, {false, 0});
    case request::version:
        std::fputs("vexaget " VEXASET_VERSION "\n", stdout);
        return output_written(EXIT_DIALOGUE_BLOCKS, {false, 0});
    case request::show:
        break;
    }
    static const char* const default_file[] = {TARGET_FILE_NAME};
    const int count = argc - parsed.first_file;
    return count > 0 ? show_files(parsed.form, count, argv + parsed.first_file)
                     : show_files(parsed.form, 1, default_file);
}
