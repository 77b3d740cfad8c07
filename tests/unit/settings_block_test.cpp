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

TEST(SettingsBlock, FrameFromOneToTwoWithTimeoutThirty)
{
    settings_block block{};
    block.timeout = 30;
    block.timeframe_on = 1;
    block.frame_start = 3600;
    block.frame_end = 7200;
    const std::array<unsigned char, SETTINGS_SIZE> expected{
        0x1E, 0x00, 0x01, 0x10, 0x0E, 0x00, 0x00, 0x20,
        0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes_of(block), expected);
}

TEST(SettingsBlock, FrameOffWithTimeoutFive)
{
    settings_block block{};
    block.timeout = 5;
    std::array<unsigned char, SETTINGS_SIZE> expected{};
    expected[0] = 0x05;
    EXPECT_EQ(bytes_of(block), expected);
}

TEST(SettingsBlock, WideTimeoutIsLittleEndian)
{
    settings_block block{};
    block.timeout = 2573;
    EXPECT_EQ(bytes_of(block)[0], 0x0D);
    EXPECT_EQ(bytes_of(block)[1], 0x0A);
}

} // namespace
