// A named list of named colours, as the colour panel offers them, and its file: the
// platform's archived form of a colour list ("clr"), a typedstream whose layout
// docs/archive-format.md gives (colours of the platform's classes, or of our own classes for
// the kinds the platform has no public layout for). Lists in our earlier layout read too.
#pragma once

#include "platform/color/color.h"
#include "platform/foundation/archive_result.h"
#include "platform/foundation/archiver.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The file a list was read from, kept when colours in it could not be decoded: the list is
// written as these bytes with its count changed and the colours added since after them, so
// what was not understood is written back byte for byte. References in the format are
// numbers of table entries in the order they first appear (a class written with the first
// colour is referred to by the others), so entries can be added after the last one, but
// none taken out or moved.
struct ColorListFile {
    QByteArray bytes;
    qint64 countStart = 0, countEnd = 0;   // where the number of colours lies
    qint64 entries = 0;                    // the colours the file holds, read or not
    size_t colorsRead = 0;                 // the list's first colours, those it holds that were read
    QStringList leftOutNames;
    ArchiveTableSizes tables;   // what the file's tables hold at its end
};

struct ColorList {
    QString name;
    std::vector<std::pair<QString, Color>> colors;
    // What its file held that was not read (one note for each colour left out, saying which
    // and at what byte).
    QStringList leftOut;
    // A list that was not read whole keeps its file, where the layout allows writing it back
    // with additions (the platform's layout, little-endian); without it the list is
    // read-only: writing it would drop what was left out, so it has no archived form.
    std::shared_ptr<const ColorListFile> file;

    bool isWhole() const { return leftOut.isEmpty(); }
    bool isWritable() const { return isWhole() || file; }

    // Whether a colour has the name: one read, added, or left out of a list kept with its file.
    bool contains(const QString &colorName) const;
    // Adds the colour under the name unless the name is taken; answers whether it was added.
    bool add(const QString &colorName, const Color &color);
};

// The archived bytes of the list's colours; empty when a colour cannot be archived or the
// list is not writable. A list not read whole is its file's bytes with the colours added
// after those read (which are to stay as read) appended.
QByteArray colorListData(const ColorList &list);
// Reads archived colours in either layout; an error saying why when the data is no colour
// list or is damaged where the colours cannot be told apart. Colours that cannot be
// decoded (kinds or classes the reader does not know, or no colour at all) are left out,
// each with a note in the list's leftOut (and the result's notes); the list then keeps the
// data as its file where the layout allows.
ArchiveResult<ColorList> colorListWithData(const QByteArray &data, const QString &name);
