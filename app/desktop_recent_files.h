// The desktop's list of recently used files: $XDG_DATA_HOME/recently-used.xbel (else
// ~/.local/share/recently-used.xbel), the bookmark file file choosers and launchers read.
//
// The file belongs to every program of the desktop, so it is rewritten token by token: every
// other bookmark, application, group and attribute is kept as it was read; only the
// document's own bookmark is updated (modified and visited now, this program's count raised)
// or added. The new file replaces the old one atomically. A file that cannot be read as a
// bookmark list is left alone (nothing is recorded rather than another program's entries
// lost). When the file is a symbolic link (kept in a folder of dot-files, say), the link
// stays and the regular file it leads to is replaced, in its own folder, keeping its
// permissions; a link that leads nowhere, or to anything but a regular file, is left alone.
#pragma once

#include <QString>

// Where the list lives for the current environment.
QString desktopRecentFilesPath();

// Records that the file at `path` was opened or saved by this program, with its MIME type.
// Returns false (with a warning) when the list could not be read or written.
bool addToDesktopRecentFiles(const QString &path, const QString &mimeType);
