/*
 * Resolves the user, factory and temporary folders from overrides kept in function-local statics,
 * the XDG environment variables and the home folder. The setters write those overrides under one
 * critical section, and the lookups copy them out under it before touching the file system, so no
 * disk probe runs while the lock is held. A test root takes precedence over the user root for the
 * user and temporary folders, and it alone moves the factory folder and the former settings file.
 * The temporary folder is handed out only after makePrivateDirectory has checked its type, owner
 * and mode.
 */
#include "platform/VXAppPaths.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VX3_INSTALL_DATADIR
 // Install data prefix used when the build defines none; it is only the last search entry of a
 // plug-in.
 #define VX3_INSTALL_DATADIR "/usr/local/share"
#endif

namespace vx
{
namespace
{
// Guards the four overrides below; each is a function-local static, so it is built on first use
// whatever order other files initialise in.
juce::CriticalSection& rootLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::File& testRoot()
{
    static juce::File root;
    return root;
}

juce::File& userRoot()
{
    static juce::File root;
    return root;
}

juce::File& programBuildFolder()
{
    static juce::File folder;
    return folder;
}

// Set together with the build folder under rootLock, and true only while that folder is a valid
// File.
bool& isProgram()
{
    static bool program = false;
    return program;
}

// Returns a copy taken under the lock, so the caller may keep using it while another thread
// changes the root.
juce::File currentTestRoot()
{
    const juce::ScopedLock sl (rootLock());
    return testRoot();
}

/** Where the user folder and the temporary folder live instead of their defaults, if anywhere. */
juce::File currentUserRoot()
{
    const juce::ScopedLock sl (rootLock());
    return testRoot() != juce::File() ? testRoot() : userRoot();
}

juce::String environment (const char* name)
{
    // An unset variable gives an empty string, which the callers' isAbsolutePath checks turn into
    // the default folder.
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

/** Makes path a directory owned by this user with mode 0700; refuses links and foreign folders. */
bool makePrivateDirectory (const juce::String& path)
{
    const auto raw = path.toRawUTF8();

    // A path that already exists passes on to the checks below, so a folder made earlier is
    // reused; any other mkdir failure, such as a missing parent, fails the call.
    if (::mkdir (raw, 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info {};
    // lstat rather than stat, so a symbolic link at the path is seen as a link and rejected
    // instead of followed.
    if (::lstat (raw, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return false;

    // Narrows a folder this user owns but with wider bits, e.g. 0755 becomes 0700; if chmod fails
    // the folder is refused.
    if ((info.st_mode & 0777) != 0700 && ::chmod (raw, 0700) != 0)
        return false;

    return true;
}
} // namespace

void AppPaths::setRootForTesting (const juce::File& root)
{
    const juce::ScopedLock sl (rootLock());
    testRoot() = root;
}

void AppPaths::setUserRoot (const juce::File& root)
{
    const juce::ScopedLock sl (rootLock());
    userRoot() = root;
}

void AppPaths::setProgramBuildFolder (const juce::File& buildFolder)
{
    const juce::ScopedLock sl (rootLock());
    programBuildFolder() = buildFolder;
    // An invalid folder clears the flag, which brings back the plug-in's search order.
    isProgram() = buildFolder != juce::File();
}

juce::File AppPaths::userFolder()
{
    // An override gives <root>/config/<folderName>, and the environment is not consulted.
    if (auto root = currentUserRoot(); root != juce::File())
        return root.getChildFile ("config").getChildFile (folderName);

    const auto configHome = environment ("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    const auto base = juce::File::isAbsolutePath (configHome) ? juce::File (configHome)
                                                              : home().getChildFile (".config");
    return base.getChildFile (folderName);
}

juce::StringArray AppPaths::factorySearchPath()
{
    juce::File buildFolder;
    bool program = false;
    {
        const juce::ScopedLock sl (rootLock());
        buildFolder = programBuildFolder();
        program = isProgram();
    }

    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::StringArray candidates;

    // The build tree's share folder leads only while the running executable lies inside that build
    // folder; an installed copy skips it.
    if (program && buildFolder != juce::File() && executable.isAChildOf (buildFolder))
        candidates.add (buildFolder.getChildFile ("share").getFullPathName());

    const auto dataHome = environment ("XDG_DATA_HOME");
    candidates.add (juce::File::isAbsolutePath (dataHome) ? dataHome
                                                          : home().getChildFile (".local/share").getFullPathName());

    auto dataDirs = juce::StringArray::fromTokens (environment ("XDG_DATA_DIRS"), ":", {});
    // An unset XDG_DATA_DIRS yields no tokens and is replaced by the two standard folders.
    if (dataDirs.isEmpty())
        dataDirs.addArray (juce::StringArray { "/usr/local/share", "/usr/share" });
    candidates.addArray (dataDirs);

    // An installed program lives in <prefix>/bin; a plug-in's binary lies elsewhere, so it relies
    // on the prefix the build was configured with.
    candidates.add (program ? executable.getParentDirectory().getSiblingFile ("share").getFullPathName()
                            : juce::String (VX3_INSTALL_DATADIR));

    juce::StringArray result;
    // Relative entries are dropped and a repeated folder keeps only its first place, so
    // /usr/local/share from the defaults and from the install prefix appears once.
    for (auto& dir : candidates)
        if (juce::File::isAbsolutePath (dir))
            result.addIfNotAlreadyThere (juce::File (dir).getFullPathName());

    return result;
}

juce::File AppPaths::factoryFolder()
{
    if (auto root = currentTestRoot(); root != juce::File())
        return root.getChildFile ("share").getChildFile (folderName);

    const auto candidates = factorySearchPath();

    for (auto& dir : candidates)
        if (auto folder = juce::File (dir).getChildFile (folderName); folder.isDirectory())
            return folder;

    // When no candidate holds the folder, the path under the last entry is returned so callers
    // still get a location, even though it does not exist.
    return juce::File (candidates[candidates.size() - 1]).getChildFile (folderName);
}

juce::File AppPaths::formerStandaloneSettingsFile()
{
    const auto root = currentTestRoot();
    // With a test root, the home folder becomes <root>/home, so tests stay away from the real
    // ~/.config.
    const auto base = root != juce::File() ? root.getChildFile ("home") : home();
    return base.getChildFile (".config").getChildFile (juce::String (folderName) + ".settings");
}

juce::File AppPaths::privateTempFolder()
{
    juce::File folder;

    if (auto root = currentUserRoot(); root != juce::File())
    {
        // The parent is made first because makePrivateDirectory makes only the last folder of the
        // path.
        root.getChildFile ("tmp").createDirectory();
        folder = root.getChildFile ("tmp").getChildFile ("vorlix3");
    }
    else if (auto runtime = environment ("XDG_RUNTIME_DIR"); juce::File::isAbsolutePath (runtime)
                                                             && juce::File (runtime).isDirectory())
    {
        folder = juce::File (runtime).getChildFile ("vorlix3");
    }
    else
    {
        // The name carries the effective uid, e.g. /tmp/vorlix3-1000, so users sharing /tmp get
        // separate folders.
        folder = juce::File ("/tmp").getChildFile ("vorlix3-" + juce::String ((int) ::geteuid()));
    }

    // An invalid File when the checks refuse the folder.
    return makePrivateDirectory (folder.getFullPathName()) ? folder : juce::File();
}
} // namespace vx
