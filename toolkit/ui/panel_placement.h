// Where a panel window opens, and remembering where the user put it.
//
// A placed panel opens where the user last left it (the position kept in the user defaults
// under "panelFrame <name>", brought back within the screen's free area when the screens
// changed); a panel never moved opens beside the active document window (the application's
// main window), on the preferred side first, clear of the other panels there, and within the
// screen's available geometry: never over the document's menu bar, and over its page only
// when there is no room beside it. A panel that opened before any document window places
// itself when the first one shows, and one the user never moved goes beside the document
// window again when that window comes over it (the window system places a new window only
// after the panels opened). Every move the user makes is kept, and written to the defaults
// when the panel hides.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

enum class PanelSide { Right, Left };

// Makes `panel` (a top-level window) a placed panel named `name`.
void placeBesideDocument(QWidget &panel, const QString &name, PanelSide preferred = PanelSide::Right);

// The frame for a panel of `size` beside the document window frame `document` within
// `available`, avoiding `others` (the other panels' frames): the first of the preferred side's
// and then the other side's places, going down from the document's top, that fits the area
// and meets no other panel. When neither side has room, the panel goes to the preferred edge
// of the area, `clearance` below the document's top (past its menu bar and toolbar).
QRect panelFrameBeside(const QSize &size, const QRect &document, const QList<QRect> &others, const QRect &available,
                       PanelSide preferred, int clearance);

// `frame` moved (and cut to size when it is larger) so that it lies within `available`.
QRect frameWithin(QRect frame, const QRect &available);
