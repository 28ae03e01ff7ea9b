// Opens a local file in the program the desktop chooses for it, and tells when none did.
#pragma once

#include <QString>

#include <functional>

class QObject;

// Opens `path` with xdg-open when it is on the PATH: it answers, by its exit status, whether a
// program took the file (Qt's own opener starts it and reports success before it has tried).
// Without xdg-open, Qt's desktop services open it. `failed` runs, later, when nothing opened
// the file; `owner` keeps the running opener. The busy cursor shows from the start until the
// opener ends (at most some seconds: it may run the chosen program in the foreground).
void openWithDesktop(const QString &path, QObject *owner, const std::function<void()> &failed);
