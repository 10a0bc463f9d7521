#pragma once

#include <cmath>

namespace vx
{
/** Parameter values turn into integers in two ways: switches and choices round to the nearest
    integer (ties to even), weights and counts truncate toward zero. */
inline int roundParameter (float value) noexcept  { return (int) std::nearbyint (value); }
inline int truncateParameter (float value) noexcept { return (int) value; }
} // namespace vx
