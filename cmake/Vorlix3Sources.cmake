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
    core/HostNotifier.cpp
    engine/VXSongKeys.cpp
    engine/VXRandom.cpp
    engine/VXSeqLock.cpp
    engine/VXWeightTable.cpp
    engine/VXMusicalTime.cpp
    engine/VXSequence.cpp
    engine/VXChords.cpp
    engine/NoteCreator.cpp
    engine/CCGenerator.cpp
    engine/LoopGenerator.cpp
    platform/VXSemaphore.cpp
    ui/NotificationToast.cpp
    ui/Vorlix3AudioProcessorEditor.cpp
)
list(TRANSFORM VX3_PRODUCT_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/../")
