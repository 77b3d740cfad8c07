// The settings block of "vexa.sys": its place in the file, its layout and
// the rule every block that the dialogue builds follows. The one format of
// the system, defined here for the program that writes it (write_settings.h)
// and for the one that reads it back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

inline constexpr const char* TARGET_FILE_NAME = "vexa.sys";
inline constexpr long SETTINGS_OFFSET = 496;
inline constexpr std::size_t SETTINGS_SIZE = 16;
// The first byte after the block: a file must reach it to hold the block.
inline constexpr long SETTINGS_END = SETTINGS_OFFSET + static_cast<long>(SETTINGS_SIZE);

// The block exactly as it lies in the file: no padding, so the two 32-bit
// times begin at odd offsets. Written and read byte for byte, so the host
// must share the file's little-endian order.
#pragma pack(push, 1)
struct settings_block {
    std::uint16_t timeout;       // default timeout, seconds
    std::uint8_t timeframe_on;   // 1 when the time frame is enabled
    std::uint32_t frame_start;   // seconds since midnight; 0 when off
    std::uint32_t frame_end;     // seconds since midnight; 0 when off
    std::uint8_t reserved[5];    // always zero
};
#pragma pack(pop)

static_assert(sizeof(settings_block) == SETTINGS_SIZE);
static_assert(SETTINGS_OFFSET % SETTINGS_SIZE == 0, "the block is aligned to its own size");
static_assert(std::endian::native == std::endian::little,
              "the block is written in host order, which must be little-endian");

// Highest timeout the block's field holds.
inline constexpr std::uint32_t TIMEOUT_LIMIT =
    std::numeric_limits<decltype(settings_block::timeout)>::max();

// The last second of a day, 23:59:59: no time of day lies past it.
inline constexpr std::uint32_t LAST_SECOND_OF_DAY = 23 * 3600 + 59 * 60 + 59;

// The block as the file's 16 bytes give it.
inline settings_block block_from_bytes(const unsigned char (&bytes)[SETTINGS_SIZE])
{
    settings_block block;
    std::memcpy(&block, bytes, SETTINGS_SIZE);
    return block;
}

// True exactly for the blocks the dialogue can build: the frame on with a
// start before its end, both times of day; or off with both times 0; the
// reserved bytes zero. Every timeout the field holds is one of them.
inline bool is_dialogue_block(const settings_block& block)
{
    for (const std::uint8_t byte : block.reserved)
        if (byte != 0)
            return false;
    if (block.timeframe_on == 0)
        return block.frame_start == 0 && block.frame_end == 0;
    return block.timeframe_on == 1 && block.frame_start < block.frame_end
        && block.frame_end <= LAST_SECOND_OF_DAY;
}
