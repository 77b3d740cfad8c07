#include "settings_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace {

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
    EXPECT_EQ(SETTINGS_OFFSET + static_cast<long>(SETTINGS_SIZE), 512);
}

settings_block make_block(std::uint16_t timeout, std::uint32_t start, std::uint32_t end)
{
    settings_block block{};
    block.timeout = timeout;
    block.timeframe_on = start < end ? 1 : 0;
    block.frame_start = start;
    block.frame_end = end;
    return block;
}

TEST(SettingsBlock, BytesInFileOrder)
{
    using bytes = std::array<unsigned char, SETTINGS_SIZE>;
    struct row {
        const char* name;
        settings_block block;
        bytes image;
    };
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

} // namespace
