// Small helpers shared by the files that implement VekObject.
#pragma once

#include "toolkit/color_shows.h"

#include <QString>

// Strings compare equal when both are missing (null) or both hold the same text.
inline bool sameString(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}
