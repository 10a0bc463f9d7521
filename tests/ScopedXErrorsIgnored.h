#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace vx::test
{
/** Real windows in a process that is no JUCE app: the framework leaves Xlib's default error handler
    in place, which ends the process on the harmless errors a screen without a window manager gives
    (properties a window manager would have made). While this lives, X errors are ignored, as the
    framework does in an app. */
struct ScopedXErrorsIgnored
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    ScopedXErrorsIgnored()
    {
        // The framework loads Xlib when the desktop is first asked for.
        juce::Desktop::getInstance().getDisplays();

        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
            if ((setHandler = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler"))) != nullptr)
                previous = setHandler ([] (void*, void*) { return 0; });
    }

    ~ScopedXErrorsIgnored()
    {
        if (setHandler != nullptr)
            setHandler (previous);
    }

    SetHandler setHandler = nullptr;
    Handler previous = nullptr;
};
} // namespace vx::test
