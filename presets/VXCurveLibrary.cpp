/*
 * Finds, saves and loads the curve files of a user folder and a factory folder. list gives each
 * file an entry with a numeric id, user files first; load reads an entry's file back into nodes,
 * and save writes nodes as a new user file. Both save and load report a failure as a Problem for
 * the user.
 */
#include "presets/VXCurveLibrary.h"
#include "platform/VXAppPaths.h"
#include "presets/VXSafeFiles.h"

namespace vx
{
namespace
{
juce::Array<juce::File> curveFilesIn (const juce::File& folder)
{
    auto files = SafeFiles::listFiles (folder, CurveLibrary::extension);
    // Natural order compares embedded numbers by value, so "Curve 2" comes before "Curve 10";
    // names that tie are ordered by full path, so the listing order is fixed.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               {
                   if (const auto order = a.getFileName().compareNatural (b.getFileName()); order != 0)
                       return order < 0;
                   return a.getFullPathName() < b.getFullPathName();
               });
    return files;
}
} // namespace

juce::File CurveLibrary::userFolder() { return AppPaths::userFolder().getChildFile (folderName); }
juce::File CurveLibrary::factoryFolder() { return AppPaths::factoryFolder().getChildFile (folderName); }

std::vector<CurveEntry> CurveLibrary::list()
{
    std::vector<CurveEntry> entries;
    int id = firstUserId;

    for (const auto& file : curveFilesIn (userFolder()))
        entries.push_back ({ id++, file.getFileName(), file, true });

    // With 5 user files, user ids run 30 ... 34 and factory ids start at 300; with 280 user files,
    // user ids run 30 ... 309 and factory ids continue at 310.
    id = juce::jmax (id, firstFactoryId);

    for (const auto& file : curveFilesIn (factoryFolder()))
        entries.push_back ({ id++, file.getFileName(), file, false });

    return entries;
}

std::optional<CurveLibrary::Problem> CurveLibrary::save (const juce::String& name, const CurveNodes& nodes)
{
    if (name.isEmpty())
        return Problem { "Empty Name", "Please enter a name for your custom curve." };

    const auto file = SafeFiles::childFor (userFolder(), name, extension);

    // An invalid File from childFor means the name cannot be a file in the user folder.
    if (file == juce::File())
        return Problem { "Invalid Name", "Please choose another name for your custom curve." };

    // An existing file is never overwritten; the user has to pick another name.
    if (file.exists())
        return Problem { "Duplicate Name", "A curve already exists with that name. Please choose another name." };

    if (! SafeFiles::replaceWithText (file, Curve::toFileText (nodes)))
    {
        juce::Logger::writeToLog ("ERROR: Couldn't save curve " + file.getFullPathName());
        return Problem { "Curve Not Saved", "The curve could not be written to " + file.getFullPathName() };
    }

    return std::nullopt;
}

CurveLibrary::Loaded CurveLibrary::load (const CurveEntry& entry)
{
    const auto folder = entry.isUser ? userFolder() : factoryFolder();
    // An entry without a file is looked up by its name in the folder its isUser flag picks.
    const auto file = entry.file != juce::File() ? entry.file : folder.getChildFile (entry.fileName);

    // Entries come from the listing; one that points elsewhere is not a curve of ours.
    const auto text = file.isAChildOf (folder) ? SafeFiles::readText (file, maxFileBytes) : std::nullopt;

    if (! text.has_value())
        return { {}, Problem { "Unknown Curve", "There was a problem loading the curve." } };

    return { Curve::fromFileText (*text), std::nullopt };
}
} // namespace vx
