// Following changes of drawing objects, one at a time or collected (a move of many, an undo
// or a redo), through one handler: what panels that show an object's state need.
#pragma once

#include <functional>

class VekObject;

// Which objects a change notification concerns.
using ChangedObjects = std::function<bool(const VekObject *)>;

// Calls `handler` for every VekObjectDidChangeNotification (the object that posted it) and
// every VekObjectsDidChangeNotification (the objects the document changed together). The
// observer removes itself from the default notification centre as usual.
void observeObjectChanges(const void *observer, std::function<void(const ChangedObjects &changed)> handler);
