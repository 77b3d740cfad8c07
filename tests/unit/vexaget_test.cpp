#include "block_fixture.h"
#include "command_line.h"
#include "forms.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What `print` writes to a stream of its own.
template <typename printer>
std::string printed(printer print)
{
    input_stream out("");
    // This text matches no expected output, so a stream that failed to open fails the comparison
    // and is never written to.
    if (!out)
        return "no stream";
    print(out.get());
    // A stream open for both directions must be repositioned between writing and reading, and
    // rest_of has to start at the first byte.
    std::rewind(out.get());
    return rest_of(out.get());
}

TEST(VexagetForms, TheSettingsAsWordsAndAsAnswers)
{
    struct row {
        settings_block block;
        const char* words;
        const char* answers;
    };
    const row rows[] = {
        {make_block(30, 3600, 7200), "time frame: on, 01:00:00 to 02:00:00\ntimeout: 30 seconds\n",
         "y\n01:00:00\n02:00:00\n30\n"},
        {make_block(1, 0, 86399), "time frame: on, 00:00:00 to 23:59:59\ntimeout: 1 second\n",
         "y\n00:00:00\n23:59:59\n1\n"},
        {make_block(65535, 45296, 45297),
         "time frame: on, 12:34:56 to 12:34:57\ntimeout: 65535 seconds\n",
         "y\n12:34:56\n12:34:57\n65535\n"},
        {make_block(0, 0, 0), "time frame: off\ntimeout: 0 seconds\n", "n\n0\n"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(printed([&](std::FILE* out) { print_in_words(out, r.block); }), r.words);
        EXPECT_EQ(printed([&](std::FILE* out) { print_answers(out, {"f", false}, r.block); }), r.answers);
    }
}

TEST(VexagetForms, AForeignBlockAsItsBytes)
{
    const unsigned char bytes[SETTINGS_SIZE] = {0x1E, 0x00, 0x02, 0xAB, 0, 0, 0, 0,
                                                0,    0,    0,    0,    0, 0, 0, 0xFF};
    EXPECT_EQ(printed([&](std::FILE* out) { print_foreign_block(out, bytes); }),
              "not a block vexaset writes: 1e 00 02 ab 00 00 00 00 00 00 00 00 00 00 00 ff\n");
    EXPECT_EQ(printed([&](std::FILE* out) { print_json_foreign(out, {"f", false}, bytes); }),
              "{\"file\":\"f\",\"valid\":false,\"block\":\"1e0002ab0000000000000000000000ff\"}");
}

TEST(VexagetForms, TheSettingsAsJson)
{
    EXPECT_EQ(printed([](std::FILE* out) { print_json_settings(out, {"v", false}, make_block(30, 3600, 7200)); }),
              "{\"file\":\"v\",\"valid\":true,\"timeframe\":true,\"start\":\"01:00:00\","
              "\"start_seconds\":3600,\"end\":\"02:00:00\",\"end_seconds\":7200,\"timeout\":30}");
    EXPECT_EQ(printed([](std::FILE* out) { print_json_settings(out, {"v", false}, make_block(7, 0, 0)); }),
              "{\"file\":\"v\",\"valid\":true,\"timeframe\":false,\"start\":\"00:00:00\","
              "\"start_seconds\":0,\"end\":\"00:00:00\",\"end_seconds\":0,\"timeout\":7}");
}

TEST(VexagetForms, EachFailureAsJson)
{
    struct row {
        block_read failure;
        const char* json;
    };
    const row rows[] = {
        {{read_outcome::open_failed, 2}, "{\"file\":\"f\",\"error\":\"open failed\",\"code\":2}"},
        {{read_outcome::read_failed, 0x15}, "{\"file\":\"f\",\"error\":\"read failed\",\"code\":21}"},
        {{read_outcome::not_a_file, 0}, "{\"file\":\"f\",\"error\":\"not a regular file\"}"},
        {{read_outcome::too_short, 0}, "{\"file\":\"f\",\"error\":\"shorter than 512 bytes\"}"},
    };
    for (const row& r : rows)
        EXPECT_EQ(printed([&](std::FILE* out) { print_json_failure(out, {"f", false}, r.failure); }),
                  r.json);
}

TEST(VexagetForms, NamesAsJsonStringsInAsciiAlone)
{
    struct row {
        const char* name;
        const char* bytes;
        const char* json;
    };
    const row rows[] = {
        {"plain", "C:\\vexa.sys", "\"C:\\\\vexa.sys\""},
        {"quote", "a\"b", "\"a\\\"b\""},
        {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other controls", "\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"two bytes", "\xc3\xa9", "\"\\u00e9\""},
        {"three bytes", "\xe6\x96\x87", "\"\\u6587\""},
        {"four bytes", "\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\""},
        {"last character", "\xf4\x8f\xbf\xbf", "\"\\udbff\\udfff\""},
        {"stray continuation", "\x80x", "\"\\udc80x\""},
        {"cut sequence", "\xe6\x96x", "\"\\udce6\\udc96x\""},
        {"cut at the end", "\xc3", "\"\\udcc3\""},
        {"overlong", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
        {"overlong three", "\xe0\x80\xaf", "\"\\udce0\\udc80\\udcaf\""},
        {"surrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
        {"five-byte lead", "\xfc\x80\x80\x80", "\"\\udcfc\\udc80\\udc80\\udc80\""},
        {"first lead past four bytes", "\xf8\x90\x80\x80", "\"\\udcf8\\udc90\\udc80\\udc80\""},
        {"Latin-1 byte", "caf\xe9", "\"caf\\udce9\""},
        // The edges of each length and of the surrogates.
        {"overlong U+007F", "\xc1\xbf", "\"\\udcc1\\udcbf\""},
        {"first of two bytes", "\xc2\x80", "\"\\u0080\""},
        {"overlong U+07FF", "\xe0\x9f\xbf", "\"\\udce0\\udc9f\\udcbf\""},
        {"first of three bytes", "\xe0\xa0\x80", "\"\\u0800\""},
        {"overlong U+FFFF", "\xf0\x8f\xbf\xbf", "\"\\udcf0\\udc8f\\udcbf\\udcbf\""},
        {"first of four bytes", "\xf0\x90\x80\x80", "\"\\ud800\\udc00\""},
        {"before the surrogates", "\xed\x9f\xbf", "\"\\ud7ff\""},
        {"last surrogate", "\xed\xbf\xbf", "\"\\udced\\udcbf\\udcbf\""},
        {"after the surrogates", "\xee\x80\x80", "\"\\ue000\""},
        {"last of three bytes", "\xef\xbf\xbf", "\"\\uffff\""},
    };
    for (const row& r : rows)
        EXPECT_EQ(printed([&](std::FILE* out) { print_json_string(out, r.bytes); }), r.json)
            << r.name;
}

struct parsed_line {
    request what;
    const form_printers* form;
    std::string files;  // the files found, each followed by a blank
    std::string error;
};

parsed_line parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "vexaget");
    const int argc = static_cast<int>(arguments.size());
    input_stream errors("");
    std::vector<const char*> room(arguments.size());
    const command result = parse_command_line(argc, arguments.data(), room.data(), errors.get());
    std::string files;
    for (const char* file : result.files)
        files += std::string(file) + " ";
    std::rewind(errors.get());
    return {result.what, result.form, files, rest_of(errors.get())};
}

TEST(VexagetCommandLine, OptionsAnywhereBeforeTheEndOfOptions)
{
    using enum request;
    const form_printers* const words = &WORDS_FORM;
    const form_printers* const answers = &ANSWERS_FORM;
    const form_printers* const json = &JSON_FORM;
    const std::string usage =
        "Usage: vexaget [--answers | --json] [FILE...]  (FILE: \"vexa.sys\" by default)\n";
    // A refusal is one line with the reason followed by the usage text, so a change to the usage
    // text shows in all three messages.
    const std::string unknown = "Unknown option \"--bogus\".\n" + usage;
    const std::string both = "--answers and --json do not go together.\n" + usage;
    const std::string one = "--answers reads one file only.\n" + usage;
    struct row {
        std::vector<const char*> arguments;
        request what;
        const form_printers* form;
        const char* files;
        std::string error;
    };
    // An unknown option outweighs a request for help or the version, wherever it stands before
    // "--". Between help and version the first one given wins, and help also outweighs the clash
    // of --answers with --json. The first "--" is dropped and whatever follows is a file, even a
    // second "--"; a lone "-" is a file as well. Files after "--" still count towards the limit of
    // one for --answers.
    const row rows[] = {
        {{}, show, words, "", ""},
        {{"a", "b"}, show, words, "a b ", ""},
        {{"--json", "a", "b"}, show, json, "a b ", ""},
        {{"a", "--json", "b"}, show, json, "a b ", ""},
        {{"a", "b", "--json"}, show, json, "a b ", ""},
        {{"--answers"}, show, answers, "", ""},
        {{"a", "--answers"}, show, answers, "a ", ""},
        {{"--json", "--json"}, show, json, "", ""},
        {{"--", "--json"}, show, words, "--json ", ""},
        {{"--json", "--", "-x", "--answers"}, show, json, "-x --answers ", ""},
        {{"a", "--", "b", "--"}, show, words, "a b -- ", ""},
        {{"--", "/?", "--help"}, show, words, "/? --help ", ""},
        {{"-"}, show, words, "- ", ""},
        {{"-?"}, help, words, "", ""},
        {{"/?"}, help, words, "", ""},
        {{"a", "--help"}, help, words, "", ""},
        {{"--help", "--answers", "--json"}, help, words, "", ""},
        {{"--json", "--version"}, version, json, "", ""},
        {{"--version", "--help"}, version, words, "", ""},
        {{"--help", "--version"}, help, words, "", ""},
        {{"-?x"}, usage_error, words, "", "Unknown option \"-?x\".\n" + usage},
        {{"--bogus", "--help"}, usage_error, words, "", unknown},
        {{"--help", "--bogus"}, usage_error, words, "", unknown},
        {{"--version", "--bogus"}, usage_error, words, "", unknown},
        {{"a", "--bogus", "b"}, usage_error, words, "", unknown},
        {{"--bogus", "--", "--json"}, usage_error, words, "", unknown},
        {{"--", "--bogus"}, show, words, "--bogus ", ""},
        {{"--answers", "--json"}, usage_error, words, "", both},
        {{"--json", "a", "--answers"}, usage_error, words, "", both},
        {{"--answers", "a", "b"}, usage_error, words, "", one},
        {{"a", "--answers", "b"}, usage_error, words, "", one},
        {{"a", "--answers", "--", "b"}, usage_error, words, "", one},
    };
    for (const row& r : rows) {
        const parsed_line got = parse(r.arguments);
        std::string line;
        for (const char* argument : r.arguments)
            line += std::string(argument) + " ";
        EXPECT_EQ(got.what, r.what) << line;
        // For other requests the form and files columns are fillers and are not compared.
        if (r.what == show) {
            EXPECT_EQ(got.form, r.form) << line;
            EXPECT_EQ(got.files, r.files) << line;
        }
        // Compared for all requests, so an accepted command line must also print no message.
        EXPECT_EQ(got.error, r.error) << line;
    }
}

} // namespace
