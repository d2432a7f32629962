#pragma once
// Where the program keeps its files on this desktop.

#include <QString>

namespace brisavent::platform {

// $XDG_CONFIG_HOME, else ~/.config.
QString ConfigHome();
// The per-user data folder: $BRISAVENT_DATA_DIR, else $XDG_DATA_HOME/Brisavent, else
// ~/.local/share/Brisavent. Not created here.
QString DataDir();

} // namespace brisavent::platform
