// How a reader of a property list hands on the elements of one array as it reads them, rather
// than keeping them all: a document's objects are each made from their dictionary and the
// dictionary let go before the next one is read, so reading never holds them all at once.
#pragma once

#include "platform/foundation/property_list.h"

#include <QString>

#include <functional>

struct StreamedArray {
    // The array is the value of this key in the root dictionary; the root then holds an empty
    // array in its place.
    QString key;
    // Called whenever reading starts again and each time the root dictionary meets the key
    // (a later value of a key replaces an earlier one): what was taken so far is dropped.
    std::function<void()> restart;
    // The array's next element, in order.
    std::function<void(PropertyList &&element)> take;
};
