// A named list of named colours, as the colour panel offers them, and its file: the
// platform's archived form of a colour list ("clr"), a typedstream whose layout
// docs/archive-format.md gives (colours of the platform's classes, or of our own classes for
// the kinds the platform has no public layout for). Lists in our earlier layout read too.
#pragma once

#include "platform/color/color.h"
#include "platform/foundation/archive_result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

struct ColorList {
    QString name;
    std::vector<std::pair<QString, Color>> colors;
    // What its file held that was not read (one note for each colour left out, saying which
    // and at what byte). A list that was not read whole is read-only: writing it would drop
    // what was left out, so it has no archived form.
    QStringList leftOut;

    bool isWhole() const { return leftOut.isEmpty(); }

    bool contains(const QString &colorName) const;
    // Adds the colour under the name unless the name is taken; answers whether it was added.
    bool add(const QString &colorName, const Color &color);
};

// The archived bytes of the list's colours; empty when a colour cannot be archived or the
// list was not read whole.
QByteArray colorListData(const ColorList &list);
// Reads archived colours in either layout; an error saying why when the data is no colour
// list or is damaged where the colours cannot be told apart. Colours that cannot be
// decoded (kinds or classes the reader does not know, or no colour at all) are left out,
// each with a note in the list's leftOut (and the result's notes).
ArchiveResult<ColorList> colorListWithData(const QByteArray &data, const QString &name);
