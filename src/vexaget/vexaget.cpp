#include "vexaget.h"

#include "command_line.h"
#include "failures.h"
#include "file_access.h"
#include "forms.h"
#include "name_output.h"

#include <cstdio>
#include <cstdlib>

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
void report_failure(output_failure& output, const char* name, const failure_text& text,
                    system_error_code code)
{
    std::fflush(stdout);
    note_failed_output(output);
    std::fprintf(stderr, "Error %s \"", text.action);
    print_file_name(stderr, name);
    print_around_block_end(stderr, text.reason);
    std::fputs("\n", stderr);
    if (text.has_code)
        report_last_error(code, stderr);
    std::fflush(stderr);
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
    return EXIT_TROUBLE;
}

struct listing {
    const form_printers& form;
    bool several;         // the command line names more than one file
    bool nothing_shown;   // no file's output has come yet
    output_failure output;
};

// Before a file's output: what the form puts between two files'.
void begin_output(listing& list)
{
    if (!list.nothing_shown && list.form.between != nullptr)
        list.form.between(stdout);
    list.nothing_shown = false;
}

exit_status show_file(listing& list, const char* name)
{
    const listed_file file{name, list.several};
    unsigned char bytes[SETTINGS_SIZE];
    const block_read read = read_settings_block(name, bytes);
    if (const failure_text* text = failure_text_of(read.outcome)) {
        report_failure(list.output, name, *text, read.code);
        if (list.form.failure != nullptr) {
            begin_output(list);
            list.form.failure(stdout, file, read);
        }
        return EXIT_TROUBLE;
    }
    const settings_block block = block_from_bytes(bytes);
    begin_output(list);
    if (!is_dialogue_block(block)) {
        list.form.foreign(stdout, file, bytes);
        return EXIT_FOREIGN_BLOCK;
    }
    list.form.block(stdout, file, block);
    return EXIT_DONE;
}

// One file shown, and the worse of its status and `worst`.
exit_status show_next(listing& list, const char* name, exit_status worst)
{
    const exit_status status = show_file(list, name);
    note_failed_output(list.output);
    return status > worst ? status : worst;
}

// The files the command line names, in their order, or the target file
// alone.
exit_status show_files(const command& parsed)
{
    listing list{*parsed.form, parsed.files.size() > 1, true, {false, 0}};
    if (list.form.begin != nullptr)
        list.form.begin(stdout);
    exit_status worst = EXIT_DONE;
    if (parsed.files.empty())
        worst = show_next(list, TARGET_FILE_NAME, worst);
    for (const char* name : parsed.files)
        worst = show_next(list, name, worst);
    if (list.form.end != nullptr)
        list.form.end(stdout);
    return output_written(worst, list.output);
}

// What the command line asks for, its files in `files`.
exit_status answer(int argc, const char* const argv[], const char** files)
{
    const command parsed = parse_command_line(argc, argv, files);
    switch (parsed.what) {
    case request::usage_error:
        return EXIT_USAGE_ERROR;
    case request::help:
        print_help(stdout);
        return output_written(EXIT_DONE, {false, 0});
    case request::version:
        print_version(stdout);
        return output_written(EXIT_DONE, {false, 0});
    case request::show:
        break;
    }
    return show_files(parsed);
}

} // namespace

int run_vexaget(int argc, const char* const argv[])
{
    auto* files = static_cast<const char**>(
        std::malloc(sizeof(const char*) * static_cast<std::size_t>(argc > 0 ? argc : 1)));
    if (files == nullptr) {
        std::fputs("Out of memory.\n", stderr);
        return EXIT_TROUBLE;
    }
    const exit_status status = answer(argc, argv, files);
    std::free(files);
    return status;
}
