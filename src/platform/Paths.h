#pragma once
// Where the program keeps its files on this desktop.

#include <QString>

namespace brisavent::platform {

// $XDG_CONFIG_HOME, else ~/.config.
QString ConfigHome();
// The per-user data folder: $BRISAVENT_DATA_DIR, else $XDG_DATA_HOME/Brisavent, else
// ~/.local/share/Brisavent. Not created here.
QString DataDir();
// The sample catalogue: next to an installed program (../share/brisavent/catalogue), else in the
// source tree the program was built from; empty when neither is there.
QString SampleCatalogueDir();

} // namespace brisavent::platform
