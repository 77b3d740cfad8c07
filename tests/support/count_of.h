#pragma once

#include <cstddef>
#include <string_view>

// How many times `part` stands in `text`, overlapping ones counted.
inline std::size_t count_of(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
