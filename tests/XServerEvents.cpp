// Compiled on its own (no unity build, no precompiled header): it asks the framework for its X
// declarations, and Xlib's macros (None, Bool, Status ...) stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "XServerEvents.h"
#include "host/VXMessagePump.h"

namespace vx::test
{
void handleXServerEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display != nullptr)
    {
        auto& x = *juce::X11Symbols::getInstance();
        {
            // A round trip: the server has carried out every request made so far, and every event
            // it made before answering is now in the connection's queue.
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            x.xSync (display, False);
        }

        // The framework's reader of the connection, which handles the queue to its end. The message
        // loop calls it only when the socket has more to read.
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x.xConnectionNumber (display));
    }

    runPendingMessages();
}
} // namespace vx::test
