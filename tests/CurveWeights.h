#pragma once

#include <vector>

namespace vx::test
{
/** The weights of a straight line from (0, bottom) to (1, top) over 127 entries. */
inline std::vector<int> risingThenTop()
{
    std::vector<int> w;
    for (int j = 0; j < 126; ++j)
        w.push_back (j * 127 / 126);
    w.push_back (127);
    return w;
}
} // namespace vx::test
