// Settings blocks for the rows: the frame on exactly when start < end.
#pragma once

#include "settings_block.h"

inline settings_block make_block(std::uint16_t timeout, std::uint32_t start, std::uint32_t end)
{
    settings_block block{};
    block.timeout = timeout;
    block.timeframe_on = start < end ? 1 : 0;
    block.frame_start = start;
    block.frame_end = end;
    return block;
}
