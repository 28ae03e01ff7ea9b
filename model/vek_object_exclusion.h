// The notification that text boxes flow anew on when an object they may be cut around comes,
// goes or changes its exclusion.
#pragma once

#include <QString>

// Sender: the object. Posted by the document when an exclusive object joins or leaves its
// list (also while undoing or redoing) or, at the end of a batch, once for each exclusive
// object that changed in it; and, outside a batch, by an object whose exclusive flag changed
// or an exclusive object that starts or stops repeating on the pages.
inline const QString VekObjectExclusionDidChangeNotification = QStringLiteral("VekObjectExclusionDidChange");
