// The program's own version, which the update check compares and the help upkeep remembers.
// It is the project's version (CMakeLists.txt), also written into the AppStream metainfo.
#pragma once

#include <QString>

extern const QString VekAppVersion;
