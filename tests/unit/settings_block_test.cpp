/*
 * Pins the 16 bytes of the settings block as they lie in the file, and the rule that tells the
 * dialogue's own blocks from others. The layout test fixes the offsets, and two tests compare
 * blocks with handwritten bytes, one in each direction. The test between them walks the limits of
 * is_dialogue_block, altering what make_block returns where a row needs a block that breaks the
 * rule.
 */
#include "block_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace {

// Copies the memory as it is, so a comparison covers the reserved bytes as well as the fields.
std::array<unsigned char, SETTINGS_SIZE> bytes_of(const settings_block& block)
{
    std::array<unsigned char, SETTINGS_SIZE> bytes{};
    std::memcpy(bytes.data(), &block, bytes.size());
    return bytes;
}

TEST(SettingsBlock, FieldsLieWhereTheFileExpectsThem)
{
    EXPECT_EQ(sizeof(settings_block), 16U);
    EXPECT_EQ(offsetof(settings_block, timeout), 0U);
    EXPECT_EQ(offsetof(settings_block, timeframe_on), 2U);
    EXPECT_EQ(offsetof(settings_block, frame_start), 3U);
    EXPECT_EQ(offsetof(settings_block, frame_end), 7U);
    EXPECT_EQ(offsetof(settings_block, reserved), 11U);
    // The block ends exactly at byte 512, so its 16 bytes start at offset 496.
    EXPECT_EQ(SETTINGS_OFFSET + static_cast<long>(SETTINGS_SIZE), 512);
}

TEST(SettingsBlock, BytesInFileOrder)
{
    using bytes = std::array<unsigned char, SETTINGS_SIZE>;
    struct row {
        const char* name;
        settings_block block;
        bytes image;
    };
    // Bytes that an image leaves out are zero. Numbers lie low byte first: 3600 is 0x0E10, hence
    // 10 0E 00 00 from offset 3, and 86399 is 0x1517F, hence 7F 51 01 00 from offset 7.
    const row rows[] = {
        {"frame from one to two, timeout 30", make_block(30, 3600, 7200),
         {0x1E, 0x00, 0x01, 0x10, 0x0E, 0x00, 0x00, 0x20,
          0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"frame off, timeout 5", make_block(5, 0, 0), {0x05}},
        {"wide timeout, little-endian", make_block(2573, 0, 0), {0x0D, 0x0A}},
        {"last second of the day", make_block(65535, 0, 86399),
         {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x51, 0x01}},
    };
    for (const row& r : rows)
        EXPECT_EQ(bytes_of(r.block), r.image) << r.name;
}

// Changes its own copy, so the caller's block stays as built. The position counts from the start
// of the block, as offsetof does, and must lie below its size.
settings_block with_byte(settings_block block, std::size_t at, unsigned char value)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    bytes[at] = value;
    return block;
}

TEST(SettingsBlock, OnlyTheBlocksTheDialogueBuildsAreItsOwn)
{
    // This is 86399, allowed as an end; a start must be at least one second earlier, because a
    // frame of no length is refused.
    const std::uint32_t last = 23 * 3600 + 59 * 60 + 59;
    // Equal times of 0 make a block with the frame off, so the flag is set by hand to get the
    // contradiction.
    settings_block on_off_frame = make_block(5, 0, 0);
    on_off_frame.timeframe_on = 1;
    settings_block off_with_times = make_block(5, 1, 2);
    off_with_times.timeframe_on = 0;
    settings_block off_with_end = make_block(5, 0, 0);
    off_with_end.frame_end = 1;
    struct row {
        const char* name;
        settings_block block;
        bool own;
    };
    const row rows[] = {
        {"frame off", make_block(0, 0, 0), true},
        {"largest timeout, frame off", make_block(65535, 0, 0), true},
        {"frame over the whole day", make_block(1, 0, last), true},
        {"frame of one second at the end", make_block(1, last - 1, last), true},
        {"end past 23:59:59", make_block(1, 0, last + 1), false},
        {"start past 23:59:59", make_block(1, last + 1, last + 2), false},
        {"frame byte 2", with_byte(make_block(1, 1, 2), 2, 2), false},
        {"frame byte 255", with_byte(make_block(1, 0, 0), 2, 255), false},
        {"frame on, start equal to end", on_off_frame, false},
        {"frame off with times", off_with_times, false},
        {"frame off with an end alone", off_with_end, false},
        {"first reserved byte", with_byte(make_block(1, 0, 0), 11, 1), false},
        {"last reserved byte", with_byte(make_block(1, 1, 2), 15, 0x80), false},
    };
    for (const row& r : rows)
        EXPECT_EQ(is_dialogue_block(r.block), r.own) << r.name;
}

TEST(SettingsBlock, ReadFromTheFileBytesAsWritten)
{
    // The closing 07 lies at offset 15, which is reserved[4]: it shows that the copy reaches the
    // last byte and keeps reserved bytes as found.
    const unsigned char bytes[SETTINGS_SIZE] = {0x1E, 0x00, 0x01, 0x10, 0x0E, 0x00, 0x00, 0x20,
                                                0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07};
    const settings_block block = block_from_bytes(bytes);
    // Copied out first: the packed fields are not aligned for a reference.
    const unsigned fields[] = {block.timeout, block.timeframe_on, block.frame_start,
                               block.frame_end, block.reserved[4]};
    const unsigned expected[] = {30, 1, 3600, 7200, 7};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(fields[i], expected[i]) << "field " << i;
}

} // namespace
