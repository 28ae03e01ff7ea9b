// Keeping a download the program could not install, for the user to install by hand: a copy
// in the user's folder under a name the program chooses, never the one the address ends in
// (which could be a dot file the shell reads, or name a file the user has).
#pragma once

#include <QString>

// The usual extension of the archive's kind, read from its contents with its compression
// (".tar.gz", ".tar.xz", ".tar", ".zip", ...); ".archive" for a kind without one.
QString archiveExtension(const QString &archive);

// The kept name: "Vekanto-<version><extension>", and for the n-th try (n > 1) "Vekanto-
// <version> <n><extension>". Of the version only letters, digits and ".+-_" are kept.
QString keptArchiveName(const QString &version, const QString &extension, int n = 1);

// Copies the archive into the folder under the first kept name that no file or link has
// yet. Each name is created new (O_EXCL), so that neither an existing file nor one made
// meanwhile is written over or through. The path made; empty with the reason when none was.
QString keepArchiveInFolder(const QString &archive, const QString &folder, const QString &version, QString *error);
