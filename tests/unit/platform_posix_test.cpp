#include "input_reader.h"
#include "platform.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct opened_with_closed {
    int descriptor;          // the target file's, -1 when the open failed
    bool still_closed;       // none of the closed ones was left open
};

// What open_target_file does while the descriptors `closed` are closed, as
// a process may be started; they are back afterwards.
opened_with_closed open_with_closed(const std::vector<int>& closed, const std::string& name)
{
    std::fflush(stdout);
    std::vector<int> saved;
    for (const int fd : closed) {
        saved.push_back(fcntl(fd, F_DUPFD_CLOEXEC, 10));
        close(fd);
    }
    std::FILE* target = open_target_file(name.c_str());
    opened_with_closed result{target ? fileno(target) : -1, true};
    for (const int fd : closed)
        result.still_closed = result.still_closed && fcntl(fd, F_GETFD) == -1;
    if (target)
        std::fclose(target);
    for (std::size_t i = 0; i < closed.size(); ++i) {
        dup2(saved[i], closed[i]);
        close(saved[i]);
    }
    return result;
}

TEST(TargetFile, NeverOnAStandardDescriptor)
{
    const input_stream existing("");
    ASSERT_TRUE(existing);
    const std::vector<int> closed_sets[] = {{0}, {1}, {2}, {0, 1, 2}};
    for (const auto& closed : closed_sets) {
        const opened_with_closed opened = open_with_closed(closed, existing.name);
        EXPECT_GT(opened.descriptor, 2) << "closed: " << testing::PrintToString(closed);
        EXPECT_TRUE(opened.still_closed) << "closed: " << testing::PrintToString(closed);
    }
}

TEST(TargetFile, AFailedOpenKeepsItsCode)
{
    errno = 0;
    EXPECT_EQ(open_target_file("no such file here"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(open_with_closed({1}, "no such file here").descriptor, -1);
}

// A stream whose first read fails with `code`, as a flaky device's may,
// and which has data to give afterwards. It has no descriptor.
std::FILE* failing_once_then(const char* data, int code = EIO)
{
    struct state {
        const char* data;
        int code;
        bool failed;
    };
    static state source;
    source = {data, code, false};
    cookie_io_functions_t functions{};
    functions.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
        auto* s = static_cast<state*>(cookie);
        if (!s->failed) {
            s->failed = true;
            errno = s->code;
            return -1;
        }
        std::size_t length = 0;
        while (length < size && s->data[length] != '\0') {
            buffer[length] = s->data[length];
            ++length;
        }
        s->data += length;
        return static_cast<ssize_t>(length);
    };
    return fopencookie(&source, "r", functions);
}

TEST(InputReader, AReadThatFailsOnceEndsTheInputForGood)
{
    // Also when the read would only have blocked: a stream without a
    // descriptor gives nothing to wait on.
    for (const int code : {EIO, EAGAIN}) {
        std::FILE* flaky = failing_once_then("7\n8\n", code);
        ASSERT_NE(flaky, nullptr);
        std::uint32_t value = 77;
        EXPECT_EQ(read_number(flaky, value), scan_result::input_ended) << code;
        EXPECT_TRUE(input_failed(flaky)) << code;
        EXPECT_EQ(read_char(flaky), EOF) << code;
        EXPECT_EQ(read_number(flaky, value), scan_result::input_ended) << code;
        EXPECT_FALSE(discard_line(flaky)) << code;
        EXPECT_EQ(value, 77U) << code;
        // The data was there all along: only the reader's rule kept it unread.
        std::clearerr(flaky);
        EXPECT_EQ(std::getc(flaky), '7') << code;
        std::fclose(flaky);
    }
}

} // namespace
