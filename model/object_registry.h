// The drawing-object kinds that can be recreated from a dictionary form, by their "class" name.
//
// Only the kinds in this registry are ever made from a file, the clipboard or an object set;
// any other name (another class of the program, a typo, a hostile file) makes nothing.
// The kinds are listed in object_registry.cpp (the library is static, so registration by
// static objects in each kind's file could be dropped by the linker).
#pragma once

#include "model/object_traits.h"

#include <QString>

#include <memory>

class VekObject;

// A new object of the named kind, or null when no kind of that name is registered.
std::shared_ptr<VekObject> createObjectOfClass(const QString &name);
// The stored name of a kind (the "class" of its dictionary form).
QString classNameOfKind(ObjectKind kind);
