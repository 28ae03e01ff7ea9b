// The names the program gives Qt (settings, the desktop entry, the window manager) and its
// answer to a wrong command line, the same with and without windows.
#pragma once

#include <QString>

// The application's name, organisation and desktop file name.
void nameApplication();

// Says what is wrong on standard error, with a hint; the exit code for it (2).
int wrongCommandLine(const QString &error);
