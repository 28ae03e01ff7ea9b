/*
 * Accepts drags over a canvas's scroll area and turns dropped or pasted data into new objects.
 * Document data becomes copies of its objects, and text becomes a text box, glyph objects or text
 * along a path. A colour is applied to the selected object under the point, and files and pictures
 * become text or image objects. An event filter on both the widget and its viewport accepts drags
 * that carry a known format. On a drop it maps the point into canvas coordinates, and dropMimeData
 * then picks one path in a fixed order. ClipboardController reuses the same make-object methods
 * for pasting.
 */
#include "canvas/ui/controllers/drop_controller.h"

#include "canvas/path_object_commands.h"
#include "canvas/text_chains.h"
#include "canvas/text_placement.h"
#include "canvas/ui/controllers/copied_groups.h"
#include "document/vek_document.h"
#include "export/file_formats.h"
#include "model/text/vek_text_view.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"
#include "platform/image/image_file.h"
#include "platform/text/rtf.h"
#include "toolkit/ui/colour_drag.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QUrl>

#include <cmath>

namespace {

bool canDrop(const QMimeData &mime)
{
    // Drag enter and move accept on any one of these formats; whether the drop really makes
    // something is decided only when it lands.
    return mime.hasFormat(VekantoDocumentMimeType) || mime.hasFormat(VekantoColorMimeType) || mime.hasColor()
           || mime.hasUrls() || mime.hasImage() || mime.hasText() || mime.hasFormat(RTFMimeType)
           || mime.hasFormat(RTFDMimeType);
}

// A file that is not a picture shows its icon.
QImage iconOfFile(const QString &path)
{
    // The icon is taken at 512 by 512, the size makeNewObjectFromFile then gives the image.
    return QFileIconProvider().icon(QFileInfo(path)).pixmap(512, 512).toImage();
}

// The text of a text file by its format: RTF, RTFD (a folder or its flat form), plain UTF-8
// text, and HTML as the text it shows. None for other kinds or unreadable files.
std::optional<AttributedString> textOfFile(const QString &path)
{
    const std::optional<FileFormat> format = fileFormatOfPath(path);
    const FormatReader reader = format ? fileFormatRow(*format).reader : FormatReader::None;
    // An RTFD folder is not a regular file, so it is read as a directory before the reader check.
    if (format == FileFormat::Rtfd && QFileInfo(path).isDir())
        return readRTFDDirectory(path);
    // Any other reader gives no text, so the caller goes on to try the file as a picture.
    if (reader != FormatReader::RichText && reader != FormatReader::PlainText && reader != FormatReader::Html)
        return std::nullopt;
    const std::optional<QByteArray> read = readRegularFile(path);
    if (!read)
        return std::nullopt;
    const QByteArray &data = *read;
    std::optional<AttributedString> text;
    // The RTFD format is checked before the reader kind, so its flat form is parsed as RTFD.
    if (format == FileFormat::Rtfd)
        text = attributedStringWithRTFD(data);
    else if (reader == FormatReader::RichText)
        text = attributedStringWithRTF(data);
    else if (reader == FormatReader::PlainText)
        text = AttributedString(QString::fromUtf8(data), TextAttributes{});
    else
        text = AttributedString(QTextDocumentFragment::fromHtml(QString::fromUtf8(data)).toPlainText(),
                                TextAttributes{});
    // An empty text counts as none, so such a file falls back to being read as a picture or shown
    // as its icon.
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}   // namespace

DropController::DropController(QAbstractScrollArea &widget, DropCanvas &canvas) : m_widget(widget), m_canvas(canvas)
{
    // Drops arrive at the viewport; those over the rulers and scroll bars reach the widget.
    widget.setAcceptDrops(true);
    widget.viewport()->setAcceptDrops(true);
    // Filtering both the widget and its viewport lets this one handler serve drops on either.
    widget.installEventFilter(this);
    widget.viewport()->installEventFilter(this);
}

bool DropController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (canDrop(*drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps the scroll area's own drag handling from running.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The selection dragged out and back into its own canvas: the move it began stays undone.
        if (drop->source() == &m_widget) {
            drop->ignore();
            return true;
        }
        // The position is relative to the viewport; it is mapped into window coordinates because
        // the canvas converts from the window.
        const QPointF inWindow = m_widget.viewport()->mapTo(m_widget.window(), drop->position());
        if (dropMimeData(*drop->mimeData(), m_canvas.convertPointFromWindow({float(inWindow.x()), float(inWindow.y())}),
                         drop->modifiers() & Qt::AltModifier))
            drop->acceptProposedAction();
        // A drop that makes nothing is not accepted, but it is still consumed.
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

bool DropController::insertObjectsFromData(const QByteArray &data, Point at)
{
    DocumentError error;
    const PropertyList dict = VekDocument::vekDocumentDictionaryFromData(data, &error);
    // Unreadable data or an empty object list makes nothing and leaves the selection as it was.
    if (dict.isAbsent())
        return false;
    const ObjectList objects = VekDocument::objectsFromVekDocumentDictionary(dict);
    if (objects.empty())
        return false;
    unlinkBoxesWithoutTheirNext(objects);
    m_canvas.clearSelection();
    CopiedGroups groups;
    VekDocument &document = m_canvas.document();
    // The objects are inserted back to front at index 0, so they keep their order and end up in
    // front of everything. Each is selected as it goes in.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        groups.note((*it)->groupID(), *it);
        document.insertObject(*it, 0, true);
        m_canvas.selectObject(*it);
    }
    const ObjectList selected = m_canvas.selectedObjects();
    // All objects move by the delta that puts the first selected origin at the point: a first
    // origin of (20,30) and a point of (100,100) give a delta of (80,70). With NoPoint they stay
    // where the data put them.
    if (at != NoPoint && !selected.empty()) {
        const Point origin = selected.front()->bounds().origin;
        for (const auto &object : selected)
            object->moveBy(at.x - origin.x, at.y - origin.y);
    }
    groups.regroup(document);
    return true;
}

bool DropController::dropMimeData(const QMimeData &mime, Point at, bool optionKey)
{
    // Any drop ends a series of pastes. Paste calls the make-object methods directly, so it does
    // not pass through here.
    m_canvas.clearPasteConditions();
    // Objects dragged out of another canvas: copies of them, the back-most at the point.
    if (mime.hasFormat(VekantoDocumentMimeType))
        return insertObjectsFromData(mime.data(VekantoDocumentMimeType), at);
    // Plain text is ignored when URLs are present as well, so dragged files are read as files.
    if (mime.hasFormat(RTFDMimeType) || mime.hasFormat(RTFMimeType) || (mime.hasText() && !mime.hasUrls())) {
        const auto text = textOfMimeData(mime);
        return text && makeNewTextObjectWith(*text, at, optionKey);
    }
    if (const std::optional<Color> dropped = colorOfMimeData(mime)) {
        const auto object = m_canvas.objectUnderPoint(at, false);
        // A colour applies only to a selected object under the point; the fill is preferred, then
        // the stroke.
        if (!object || !m_canvas.objectIsSelected(*object))
            return false;
        const Color &color = *dropped;
        if (object->canDrawFill())
            object->setFillColor(color);
        else if (object->canDrawStroke())
            object->setStrokeColor(color);
        else
            return false;
        m_canvas.document().undoManager()->setActionName(localizedString(QStringLiteral("Change Color")));
        return true;
    }
    if (mime.hasUrls()) {
        bool made = false;
        // Each URL goes 10 units lower than the one before, even after a file that failed. The
        // result is true if any file made an object.
        for (const QUrl &url : mime.urls()) {
            if (url.isLocalFile() && makeNewObjectFromFile(url.toLocalFile(), at, optionKey))
                made = true;
            at.y += 10;
        }
        return made;
    }
    return mime.hasImage() && makeNewImageObjectFromImage(qvariant_cast<QImage>(mime.imageData()), at);
}

bool DropController::makeNewObjectFromFile(const QString &path, Point at, bool optionKey)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // A text file becomes text. Anything else is tried as a picture, and a folder or an unreadable
    // picture shows its file icon at 512 by 512.
    if (const std::optional<AttributedString> text = textOfFile(path))
        return makeNewTextObjectWith(*text, at, optionKey);
    Image image;
    if (!QFileInfo(path).isDir())
        image = readImageFile(path);
    if (!image.isValid()) {
        const QImage icon = iconOfFile(path);
        if (icon.isNull())
            return false;
        image = Image(icon);
        image.setSize({512, 512});
    }
    return createObjImageWith(image, at, Size());
}

bool DropController::makeNewImageObjectFromImage(const QImage &picture, Point at)
{
    return !picture.isNull() && createObjImageWith(Image(picture), at, Size());
}

bool DropController::createObjImageWith(const Image &image, Point at, Size size)
{
    if (!image.isValid())
        return false;
    // A point of (0,0) is treated like a missing one and replaced by the visible origin.
    if (at == Point{0, 0} || at == NoPoint)
        at = m_canvas.visibleRect().origin;
    if (size == Size()) {
        // Fitted into the canvas, keeping the proportions, against the edge it fills.
        const Size canvas = m_canvas.bounds().size;
        size = image.size();
        const Size natural = size;
        // Each side over the canvas scales the other in proportion. For example, a 1600×900 image
        // on an 800×600 canvas becomes 800×450, and because its width now fills the canvas, at.x
        // becomes 0.
        if (size.width > canvas.width) {
            size.height *= canvas.width / size.width;
            size.width = canvas.width;
        }
        if (size.height > canvas.height) {
            size.width *= canvas.height / size.height;
            size.height = canvas.height;
        }
        // Only an image that was shrunk is pulled to the edge it now fills; one that fits keeps
        // the point.
        if (!(size == natural) && !(size == Size())) {
            if (size.width == canvas.width)
                at.x = 0;
            if (size.height == canvas.height)
                at.y = 0;
        }
    }
    const auto object = VekObjImage::create();
    m_canvas.document().insertObject(object, 0, true);
    // The origin is rounded to whole units, while the size keeps its fraction.
    object->setBounds(Rect(std::round(at.x), std::round(at.y), size.width, size.height));
    object->setImage(image);
    m_canvas.clearSelection();
    m_canvas.selectObject(object);
    return true;
}

bool DropController::makeNewTextObjectWith(const AttributedString &text, Point at, bool optionKey)
{
    if (text.length() == 0)
        return false;
    CanvasCommandContext context = m_canvas.commandContext();
    if (optionKey) {
        // The glyph rectangle spans y from at.y minus the placed height up to at.y, and its x
        // comes from the placement.
        const TextPlacement placed = placeNewText(text, at, m_canvas.bounds().size);
        return makeGlyphObjectsFrom(context, text,
                                    Rect(placed.x, at.y - placed.size.height, placed.size.width, placed.size.height))
               != nullptr;
    }
    // Dropped on a selected path, the text runs along it.
    if (const auto object = m_canvas.objectUnderPoint(at, false);
        object && m_canvas.objectIsSelected(*object) && object->hasEditablePath()) {
        // An object with an editable path that is not a VekObjPath falls through to a plain text
        // box.
        if (auto *path = dynamic_cast<VekObjPath *>(object.get())) {
            path->setAttStringForPath(text);
            return true;
        }
    }
    // Otherwise a text box is inserted at the point and selected alone.
    const auto box = insertTextBox(m_canvas.document(), text, at);
    m_canvas.clearSelection();
    m_canvas.selectObject(box);
    return true;
}
