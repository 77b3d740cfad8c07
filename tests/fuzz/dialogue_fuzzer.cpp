// Feeds each input as standard input to the whole dialogue, through to the
// file update, against a patterned "vexa.sys" in a scratch folder, and
// aborts unless the run ended, kept every byte outside the block, and wrote
// either nothing or a valid block holding the values it echoed.
//
// The process-wide state this needs lives here, not in the tool: the
// working folder, and standard output, which is swapped for a memory stream
// around each run (glibc lets a program assign stdout).

#include "count_of.h"
#include "dialogue.h"
#include "settings_block.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t FIXTURE_SIZE = 600;
// The block's place in the file, as the file update has it.
constexpr auto BLOCK_AT = static_cast<std::size_t>(SETTINGS_OFFSET);
constexpr auto BLOCK_END = static_cast<std::size_t>(SETTINGS_END);

using fixture_bytes = std::array<unsigned char, FIXTURE_SIZE>;

[[noreturn]] void fail(const char* what, const std::string& output)
{
    std::fprintf(stderr, "violation: %s\n--- output ---\n%s\n--------------\n", what, output.c_str());
    std::abort();
}

void check(bool holds, const char* what, const std::string& output)
{
    if (!holds)
        fail(what, output);
}

fixture_bytes make_fixture()
{
    fixture_bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 31 + 7);
    // No valid block ends in these, its reserved bytes, so any write of
    // one shows.
    for (std::size_t i = BLOCK_AT + offsetof(settings_block, reserved); i < BLOCK_END; ++i)
        bytes[i] = 0xEE;
    return bytes;
}

// The tool works on "vexa.sys" in the working folder, and libFuzzer on
// paths relative to the folder it was started in: each run moves to the
// scratch folder and back.
char scratch_folder[] = "/tmp/vexaset-fuzz-XXXXXX";
int start_folder = -1;

void leave_scratch_folder()
{
    if (fchdir(start_folder) != 0)
        std::abort();
}

void enter_scratch_folder()
{
    if (chdir(scratch_folder) != 0)
        std::abort();
}

void remove_scratch_folder()
{
    std::string target = std::string(scratch_folder) + "/" + TARGET_FILE_NAME;
    std::remove(target.c_str());
    rmdir(scratch_folder);
}

void make_scratch_folder()
{
    start_folder = open(".", O_RDONLY | O_DIRECTORY);
    if (start_folder < 0 || mkdtemp(scratch_folder) == nullptr) {
        std::perror("scratch folder");
        std::abort();
    }
    std::atexit(remove_scratch_folder);
}

void put_fixture(const fixture_bytes& bytes)
{
    std::FILE* file = std::fopen(TARGET_FILE_NAME, "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()
        || std::fclose(file) != 0)
        std::abort();
}

std::string read_target()
{
    std::string content;
    std::FILE* file = std::fopen(TARGET_FILE_NAME, "rb");
    if (file == nullptr)
        std::abort();
    for (int c = std::getc(file); c != EOF; c = std::getc(file))
        content += static_cast<char>(c);
    std::fclose(file);
    return content;
}

// Runs the dialogue on `input` and returns what it printed.
std::string run_dialogue(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::FILE* in = size > 0 ? fmemopen(input.data(), size, "rb") : std::fopen("/dev/null", "rb");
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* console = open_memstream(&text, &length);
    if (in == nullptr || console == nullptr)
        std::abort();

    std::FILE* const real_stdout = stdout;
    stdout = console;
    ask_settings(in);
    stdout = real_stdout;

    std::fclose(console);
    std::fclose(in);
    std::string output(text, length);
    std::free(text);
    return output;
}

// The number printed after the last occurrence of `label`, in `base`.
unsigned long last_echo(const std::string& output, const char* label, int base)
{
    const auto at = output.rfind(label);
    check(at != std::string::npos, "an echo line is missing", output);
    return std::strtoul(output.c_str() + at + std::strlen(label), nullptr, base);
}

// The start and end that the dialogue accepted: the last two time echoes.
void accepted_times(const std::string& output, unsigned long& start, unsigned long& end)
{
    end = last_echo(output, "; Time=", 16);
    start = last_echo(output.substr(0, output.rfind("; Time=")), "; Time=", 16);
}

void check_block(const std::string& output, const settings_block& block)
{
    check(std::all_of(std::begin(block.reserved), std::end(block.reserved),
                      [](std::uint8_t b) { return b == 0; }),
          "reserved bytes are not zero", output);
    check(block.timeout == last_echo(output, "; Timer=", 10), "timeout differs from its echo", output);
    check(block.timeframe_on == last_echo(output, "; Timeframe=", 10),
          "time frame flag differs from its echo", output);
    if (block.timeframe_on == 0) {
        check(block.frame_start == 0 && block.frame_end == 0, "times of a disabled frame", output);
        return;
    }
    check(block.timeframe_on == 1, "time frame flag is not 0 or 1", output);
    check(block.frame_start < block.frame_end && block.frame_end <= LAST_SECOND_OF_DAY,
          "time frame out of order or range", output);
    unsigned long start = 0;
    unsigned long end = 0;
    accepted_times(output, start, end);
    check(block.frame_start == start && block.frame_end == end, "times differ from their echoes",
          output);
}

void check_run(std::size_t input_size, const std::string& output, const fixture_bytes& fixture)
{
    const std::string after = read_target();
    const std::string_view before(reinterpret_cast<const char*>(fixture.data()), fixture.size());
    check(after.size() == fixture.size(), "the file changed its size", output);
    check(after.compare(0, BLOCK_AT, before.substr(0, BLOCK_AT)) == 0
              && after.compare(BLOCK_END, std::string::npos, before.substr(BLOCK_END)) == 0,
          "a byte outside the block changed", output);

    // Every retry consumes input: more messages than bytes is a loop.
    const std::size_t retries = count_of(output, "try again") + count_of(output, "Time invalid");
    check(retries <= input_size, "a message repeated without new input", output);

    const bool ended_early = output.find("Input ended") != std::string::npos;
    const bool written =
        after.compare(BLOCK_AT, SETTINGS_SIZE, before.substr(BLOCK_AT, SETTINGS_SIZE)) != 0;
    const std::string closing = std::string("Closing ") + TARGET_FILE_NAME + "\n";
    check(ended_early != (output.find(closing) != std::string::npos),
          "the dialogue neither ended its input nor closed the file", output);
    check(!ended_early || (!written && output.find("Opening") == std::string::npos),
          "the file was touched after the input ended", output);
    check(written == (output.find("OK\n") != std::string::npos), "OK and the file disagree", output);
    if (written) {
        settings_block block{};
        std::memcpy(&block, after.data() + BLOCK_AT, sizeof block);
        check_block(output, block);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fixture_bytes fixture = [] {
        make_scratch_folder();
        return make_fixture();
    }();
    enter_scratch_folder();
    put_fixture(fixture);
    const std::string output = run_dialogue(data, size);
    check_run(size, output, fixture);
    leave_scratch_folder();
    return 0;
}
