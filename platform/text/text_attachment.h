// An attachment carried by the object-replacement character U+FFFC: a file's name and bytes.
//
// The bytes are kept as they came (usually an image file); decoding them into an image is
// left to whoever draws the attachment, so that reading and writing RTFD never loses data.
#pragma once

#include "platform/geometry/geometry.h"

#include <QByteArray>
#include <QString>

#include <utility>

struct TextAttachment {
    TextAttachment() = default;
    TextAttachment(QString name, QByteArray bytes, Size shownSize = Size())
        : fileName(std::move(name)), contents(std::move(bytes)), size(shownSize)
    {
    }

    QString fileName;
    QByteArray contents;
    // The size it is shown at, in points, when the text gives one (an RTF picture's goal
    // size); empty: one point a pixel.
    Size size;

    friend bool operator==(const TextAttachment &a, const TextAttachment &b)
    {
        return a.fileName == b.fileName && a.contents == b.contents && a.size == b.size;
    }
};

inline constexpr char16_t AttachmentCharacter = u'\uFFFC';

class QImage;

// The attachment's contents as an image (null when they are not one), and its size in
// points: the size it carries, else one point per pixel, as files seldom say their
// resolution reliably.
QImage attachmentImage(const TextAttachment &attachment);
Size attachmentSize(const TextAttachment &attachment);
