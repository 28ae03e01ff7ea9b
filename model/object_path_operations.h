// The commands that reshape an object's own path, as the path menu applies them.
//
// An object whose geometry is an editable path (the path kinds, once they have a path)
// answers VekObject::pathOperations() with this interface; the others answer null, so that
// the menu is enabled only for a selection that holds such an object and the commands pass
// the rest by. Each command is one undoable change of the path.
#pragma once

class ObjectPathOperations {
public:
    virtual ~ObjectPathOperations() = default;

    // Ends the last sub-path with a close-path, unless it already ends closed.
    virtual void closeBezierPath() = 0;
    virtual void reverse() = 0;
    virtual void makeSmoother() = 0;
    virtual void makeStraight() = 0;
    virtual void makePositive() = 0;
};
