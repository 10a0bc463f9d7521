#pragma once

#include "VXSnapshotScenarios.h"

/** The set-ups of the scenarios of the framework's own dialogs, drawn with the editor's look: the
    app's audio settings with a device open, and the file chooser of Export MIDI. */
namespace vx::snapshot::dialogs
{
/** The audio settings of a device with two outputs, the first of them on. */
void audioSettings (Session&);

/** The Export MIDI chooser in a folder of two MIDI files, a file name typed. */
void exportChooser (Session&);
} // namespace vx::snapshot::dialogs
