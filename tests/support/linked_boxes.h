// What the tests of linked text boxes share: a story of numbered words, text boxes in
// 12-point DejaVu Sans, and the document as stored to compare undo and redo against.
#pragma once

#include "document/vek_document.h"
#include "model/vek_obj_text.h"

#include <QStringList>

namespace linked_boxes {

// "stem0 stem1 ...": words too short to be hyphenated, so that the boxes' texts put together
// give the story back.
inline QString numberedWords(int count, const QString &stem)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << stem + QString::number(i);
    return all.join(u' ');
}

// A text box in no document yet.
inline std::shared_ptr<VekObjText> sansTextBox(const Rect &bounds, const QString &text)
{
    auto box = VekObjText::create();
    box->setBounds(bounds);
    TextAttributes a;
    a.font = Font{QStringLiteral("DejaVuSans"), 12};
    box->setContents(AttributedString(text, a));
    return box;
}

// A text box put behind the objects there are, as opened documents hold them.
inline std::shared_ptr<VekObjText> addBoxBehind(VekDocument &document, const Rect &bounds, const QString &text)
{
    auto box = sansTextBox(bounds, text);
    document.insertObject(box, int(document.objects().size()), false);
    return box;
}

// The document as stored: every object's dictionary form, in stacking order.
inline PropertyList objectsAsStored(const VekDocument &document)
{
    PropertyList all = PropertyList::array();
    for (const auto &o : document.objects())
        all.append(o->propertyListRepresentation());
    return all;
}

}   // namespace linked_boxes
