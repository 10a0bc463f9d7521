#pragma once

#include "VXSnapshotScenarios.h"

/** The set-ups of the overlay scenarios: the preset browser, the save dialog and the side menu. */
namespace vx::snapshot::overlays
{
/** User presets with authors, descriptions and instruments (one scanned, one not), the browser
    open on "USER" with the current one's details. */
void browseUserFolder (Session&);

/** Save As, then Save with the name left empty: the warning over the dialog. */
void saveWithoutName (Session&);

/** The side menu while a scan runs, its progress line showing. */
void sideMenuScanning (Session&);

/** The side menu after two edits, the second undone: "Undo" and "Redo" name them. */
void sideMenuUndo (Session&);
} // namespace vx::snapshot::overlays
