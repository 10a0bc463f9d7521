# Product sources compiled into the shared-code library.
set(VX3_PRODUCT_SOURCES
    core/VXParameters.cpp
    core/Vorlix3AudioProcessor.cpp
    core/VXHeldNotes.cpp
    core/VXSystemInfo.cpp
    core/VXStateChunk.cpp
    core/DebugLogger.cpp
    platform/VXAppPaths.cpp
    platform/VXCrashHandler.cpp
    engine/VXSongKeys.cpp
    ui/NotificationToast.cpp
    ui/Vorlix3AudioProcessorEditor.cpp
)
list(TRANSFORM VX3_PRODUCT_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/../")
