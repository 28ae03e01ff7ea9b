// RTF shapes and objects: the words that decide which of their pictures are the text's. A
// shape's picture is its "pib" property ({\shp{\*\shpinst{\sp{\sn pib}{\sv{\pict ...}}}}});
// \shppict holds a picture of the same kind; an object's look is its \result. Word processors
// repeat a shape's picture for readers without shapes in \shprslt or \nonshppict: that copy is
// read only when the shape's own picture was not shown, and stands in for it.
#include "platform/text/rtf_control_words.h"
#include "platform/text/rtf_reader_private.h"

namespace {

bool holdsPictures(RtfDestination d)
{
    return d == RtfDestination::Text || d == RtfDestination::PictureHolder;
}

// A shape (or a group of shapes): its parts hold no text of the document. A shape inside
// another is part of it and shares its picture.
void beginShape(RtfReader &r, RtfGroupState &s, const RtfParameter &)
{
    s.destination = holdsPictures(s.destination) ? RtfDestination::PictureHolder : RtfDestination::Skip;
    if (s.pictureRole != RtfPictureRole::Shape) {
        r.m_shape = RtfShapeReading{};
        s.pictureRole = RtfPictureRole::Shape;
    }
}

// A part of a shape that is only read inside one.
void shapePart(RtfReader &, RtfGroupState &s, const RtfParameter &)
{
    if (s.destination != RtfDestination::PictureHolder)
        s.destination = RtfDestination::Skip;
}

// The copy of the shape's picture for readers without shapes.
void beginFallback(RtfReader &r, RtfGroupState &s, const RtfParameter &)
{
    const bool needed = holdsPictures(s.destination) && !r.m_shape.pictureShown;
    s.destination = needed ? RtfDestination::PictureHolder : RtfDestination::Skip;
    s.pictureRole = RtfPictureRole::Fallback;
}

}   // namespace

const RtfWordTable &shapeWords()
{
    static const RtfWordTable table = {
        {"pict",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = holdsPictures(s.destination) ? RtfDestination::Picture : RtfDestination::Skip;
             r.startPicture();
         }},
        {"shp", beginShape},
        {"shpgrp", beginShape},
        // \shppict stands where its picture does, among the text.
        {"shppict",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             r.m_shape = RtfShapeReading{};
             s.pictureRole = RtfPictureRole::Shape;
         }},
        {"shpinst", shapePart},
        {"sp", shapePart},
        {"sn",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             s.destination = s.destination == RtfDestination::PictureHolder ? RtfDestination::ShapePropertyName
                                                                            : RtfDestination::Skip;
             r.m_shape.propertyName.clear();
         }},
        // Of the properties' values only the shape's picture is read (not a fill's, say).
        {"sv",
         [](RtfReader &r, RtfGroupState &s, const RtfParameter &) {
             if (s.destination != RtfDestination::PictureHolder
                 || r.m_shape.propertyName.trimmed() != QLatin1String("pib"))
                 s.destination = RtfDestination::Skip;
         }},
        {"listpicture",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &) {
             s.destination = holdsPictures(s.destination) ? RtfDestination::PictureHolder : RtfDestination::Skip;
             s.pictureRole = RtfPictureRole::ListBullet;
         }},
        {"shprslt", beginFallback},
        {"nonshppict", beginFallback},
        // An object's own data is another program's; its \result is what it looks like.
        {"object",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &) {
             s.destination = holdsPictures(s.destination) ? RtfDestination::PictureHolder : RtfDestination::Skip;
         }},
        {"result",
         [](RtfReader &, RtfGroupState &s, const RtfParameter &) {
             s.destination = s.destination == RtfDestination::PictureHolder ? RtfDestination::Text
                                                                            : RtfDestination::Skip;
         }},
    };
    return table;
}
