#include "vexaget.h"

#include "command_line.h"
#include "file_access.h"
#include "forms.h"

#include <cstdio>

namespace {

// The first write to standard output that failed, with its code: taken
// after each file's output and at the flush before each error line, while
// the code is still the system's last, as the C library may write out at
// every call, as msvcrt does to a device.
struct output_failure {
    bool failed;
    system_error_code code;
};

void note_failed_output(output_failure& failure)
{
    if (!failure.failed && std::ferror(stdout))
        failure = {true, last_system_error()};
}

// What failed, with the system's word on it where it has one, on standard
// error: the forms' output stays what a script reads or feeds to vexaset.
// Each line is out before the next file's output, also where the C runtime
// buffers a redirected standard error, as msvcrt does, so that both streams
// sent to one file keep their order. A failure of what standard output
// held is noted at that flush, while its code is the system's last.
void report_failure(output_failure& output, const char* name, const block_read& failure)
{
    std::fflush(stdout);
    note_failed_output(output);
    std::fputs(failure.outcome == read_outcome::open_failed ? "Error opening \"" : "Error reading \"",
               stderr);
    print_file_name(stderr, name);
    switch (failure.outcome) {
    case read_outcome::open_failed:
        std::fputs("\" for reading.\n", stderr);
        break;
    case read_outcome::not_a_file:
        std::fputs("\": not a regular file.\n", stderr);
        break;
    case read_outcome::too_short:
    case read_outcome::read:
        std::fprintf(stderr, "\": it ends before byte %ld.\n", SETTINGS_END);
        break;
    case read_outcome::read_failed:
        std::fputs("\".\n", stderr);
        break;
    }
    if (failure.outcome == read_outcome::open_failed || failure.outcome == read_outcome::read_failed)
        report_last_error(failure.code, stderr);
    std::fflush(stderr);
}

// With several files in words, each file's lines follow its name, and a
// blank line stands before every name but the first.
void print_heading(const char* name, bool first)
{
    std::fputs(first ? "==> " : "\n==> ", stdout);
    print_file_name(stdout, name);
    std::fputs(" <==\n", stdout);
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
    report_failure(list.output, name, read);
    if (list.form == output_form::json) {
        separate_object(list);
        print_json_failure(stdout, name, read);
    }
    return EXIT_UNREAD_FILE;
}

// One file shown, and the worse of its status and `worst`.
exit_status show_next(listing& list, const char* name, exit_status worst)
{
    const exit_status status = show_file(list, name);
    note_failed_output(list.output);
    return status > worst ? status : worst;
}

// The files the command line names, in their order, or "vexa.sys" alone.
exit_status show_files(const command& parsed, int argc, const char* const argv[])
{
    listing list{parsed.form, parsed.form == output_form::words && parsed.file_count > 1, true,
                 {false, 0}};
    if (parsed.form == output_form::json)
        std::fputs("[", stdout);
    exit_status worst = EXIT_DIALOGUE_BLOCKS;
    if (parsed.file_count == 0)
        worst = show_next(list, TARGET_FILE_NAME, worst);
    for (int i = 1; i < argc; ++i)
        if (is_file_argument(parsed, argv, i))
            worst = show_next(list, argv[i], worst);
    if (parsed.form == output_form::json)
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
        print_help(stdout);
        return output_written(EXIT_DIALOGUE_BLOCKS, {false, 0});
    case request::version:
        print_version(stdout);
        return output_written(EXIT_DIALOGUE_BLOCKS, {false, 0});
    case request::show:
        break;
    }
    return show_files(parsed, argc, argv);
}
