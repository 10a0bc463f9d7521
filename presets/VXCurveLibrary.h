#pragma once

#include "presets/VXCurve.h"

#include <optional>

namespace vx
{
/** One curve file in the curve menu. */
struct CurveEntry
{
    int id = 0;
    juce::String fileName;   // name with extension, without folder
    juce::File file;
    bool isUser = false;
};

/** The user's and the factory's ".vx3curve" files: listing, saving and loading. */
struct CurveLibrary
{
    static constexpr const char* extension = ".vx3curve";
    static constexpr const char* folderName = "Curves";
    static constexpr int firstUserId = 30;
    static constexpr int firstFactoryId = 300;
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    static juce::File userFolder();
    static juce::File factoryFolder();

    /** User curves (ids from 30), then factory curves (ids from 300, or right after the last user
        id when there are more user curves than that), each sorted by file name. Ids never collide. */
    static std::vector<CurveEntry> list();

    /** What went wrong, for the user: a title and the text. */
    struct Problem
    {
        juce::String title, message;
    };

    /** Saves nodes as a new user curve; a problem keeps the save window open. */
    static std::optional<Problem> save (const juce::String& name, const CurveNodes& nodes);

    struct Loaded
    {
        CurveNodes nodes;
        std::optional<Problem> problem;
    };

    static Loaded load (const CurveEntry& entry);
};
} // namespace vx
