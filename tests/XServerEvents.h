#pragma once

namespace vx::test
{
/** Handles, through the framework, every event the X server has made for this process's windows
    until now (the keyboard focus arriving or leaving, a window mapped or gone), then the messages
    those posted (focus listeners are told asynchronously). Without it such events reach the
    framework whenever the server sends them and the message loop happens to read them. */
void handleXServerEvents();
} // namespace vx::test
