#pragma once
// The embedded web view of the desktop program (Qt WebEngine). Only the program links it: the
// tests and the command-line tools never start a browser engine.

#include "Frame_Intro.h"

namespace brisavent {

// Whether this session can embed the engine: a real window system is needed, and a user who
// asked for the desktop's browser (BRISAVENT_NO_WEBENGINE) gets it.
bool CanEmbedBrowser();
// Settings the engine needs before the application object exists.
void PrepareEmbeddedBrowser();
std::unique_ptr<TEmbeddedBrowser> MakeEmbeddedBrowser(QWidget* Parent);
// After the application object exists: page screens embed the engine when this session can.
void InstallEmbeddedBrowser();

} // namespace brisavent
