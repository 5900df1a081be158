#pragma once

class WindowExtensions;

// The "Données TEJ" buttons of the third-party window and of the supplier journal's lines: what the
// electronic certificates need beyond the journal, entered beside the row it completes.
void extendWindowsForTej(WindowExtensions &extensions);
