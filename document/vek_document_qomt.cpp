// Import of the predecessor program's documents ("qomt" files): background, print
// settings, pages of objects and the window frame, from the dictionary the file holds.
//
// The file is foreign input: every value is checked for its kind before use, and an entry
// that does not have the expected shape is passed over.
#include "document/vek_document.h"

#include "model/qomt_properties.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/native_path_files.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/foundation/plist_xml_format.h"
#include "platform/geometry/affine_transform.h"
#include "platform/image/image_file.h"
#include "platform/pdf/pdf_document.h"
#include "platform/text/rtf.h"

#include <QFile>

#include <algorithm>

namespace {

// Old text files hold numbers as strings; XML files as numbers.
bool isNumeric(const PropertyList &value)
{
    if (value.isNumber())
        return true;
    bool ok = false;
    return value.isString() && (value.stringValue().trimmed().toDouble(&ok), ok);
}

float numberOr(const PropertyList &dict, const QString &key, float fallback)
{
    const PropertyList v = dict.value(key);
    return isNumeric(v) ? v.floatValue() : fallback;
}

// Object info may come as a dictionary or as property-list data holding one.
PropertyList objectInfoDictionary(const PropertyList &value)
{
    if (value.isDictionary())
        return value;
    if (!value.isData())
        return {};
    const QByteArray data = value.dataValue();
    const PropertyList parsed = data.startsWith('{') ? propertyListFromText(data) : propertyListFromXml(data);
    return parsed.isDictionary() ? parsed : PropertyList();
}

}   // namespace

void VekDocument::readinQomtContents(const PropertyList &contents)
{
    if (contents.value(QStringLiteral("QMBGInfo")).isDictionary())
        setQoMtBGInfo(contents.value(QStringLiteral("QMBGInfo")));
    if (contents.value(QStringLiteral("printInfo")).isDictionary())
        setQoMtPrintInfo(contents.value(QStringLiteral("printInfo")));
    const PropertyList objects = objectInfoDictionary(contents.value(QStringLiteral("QMObjectInfo")));
    if (objects.isDictionary())
        setQoMtObjInfo(objects);
    // The old window frame ("{{x, y}, {w, h}}", y up) becomes the window's frame.
    const PropertyList frame = contents.value(QStringLiteral("QMWindowInfo"));
    if (frame.isString()) {
        const Rect r = rectFromString(frame.stringValue());
        if (r.size.width > 20 && r.size.height > 20)
            m_lastWinFrame = QStringLiteral("%1 %2 %3 %4")
                                 .arg(int(r.origin.x))
                                 .arg(int(r.origin.y))
                                 .arg(int(r.size.width))
                                 .arg(int(r.size.height));
    }
}

void VekDocument::setQoMtBGInfo(const PropertyList &info)
{
    const QString fileName = info.value(QStringLiteral("bgFileName")).isString()
                                 ? info.value(QStringLiteral("bgFileName")).stringValue()
                                 : QString();
    const QByteArray fileData = info.value(QStringLiteral("bgFileData")).dataValue();
    // The file the document names, when it holds no copy: a FIFO, device or folder in its
    // place is left out at once, and said.
    const auto namedFileData = [&]() -> QByteArray {
        if (fileName.isEmpty())
            return {};
        if (const QString kind = kindOfNonRegularFile(QFile::encodeName(fileName).constData()); !kind.isEmpty()) {
            m_readingNotes << localizedString(QStringLiteral("The background \"%1\" is %2, not a regular file, and "
                                                             "was left out."))
                                  .arg(fileName, kind);
            return {};
        }
        return readRegularFile(fileName).value_or(QByteArray());
    };
    // A PDF (known by its signature) becomes the background's pages, any other picture its
    // image; the copy the document holds is tried first, then the file it names.
    const auto showBackground = [&](const QByteArray &data, const QString &namedFile) {
        if (data.startsWith("%PDF")) {
            std::shared_ptr<PdfDocument> pdf = PdfDocument::openData(data);
            if (pdf)
                setBackgroundPDF(pdf, data, namedFile);
            return bool(pdf);
        }
        const Image image = readImageData(data);
        if (image.isValid())
            setBackgroundImage(image, data, Size{});
        return image.isValid();
    };
    if (fileData.isEmpty() || !showBackground(fileData, QString()))
        if (const QByteArray named = namedFileData(); !named.isEmpty())
            showBackground(named, fileName);

    const float viewW = numberOr(info, QStringLiteral("viewW"), 0);
    const float viewH = numberOr(info, QStringLiteral("viewH"), 0);
    if (viewW > 20 || viewH > 20)
        setDrawAreaSizePerPage({viewW, viewH});

    const PropertyList bgColor = info.value(QStringLiteral("bgColor"));
    if (bgColor.isData()) {
        ArchiveResult<Color> color = unarchiveColorWithData(bgColor.dataValue());
        if (color)
            setBackgroundColor(*color.value, true);
    }

    const PropertyList shadow = info.value(QStringLiteral("optShadow"));
    if (isNumeric(shadow)) {
        setShadowState(shadow.intValue());
        if (shadow.intValue() == 1) {
            setShadowOffset(numberOr(info, QStringLiteral("shadowH"), 5));
            // The old angle counted from straight up.
            float angle = numberOr(info, QStringLiteral("shadowA"), 90) - 90;
            if (angle < 0)
                angle += 360;
            setShadowAngle(angle);
            setShadowBlur(numberOr(info, QStringLiteral("shadowR"), 1));
            setShadowColor(Color::colorWithCalibratedRed(1.0f / 3, 1.0f / 3, 1.0f / 3,
                                                         numberOr(info, QStringLiteral("shadowK"), 1)));
        }
    }
}

void VekDocument::setQoMtPrintInfo(const PropertyList &info)
{
    m_resolution = 72;
    if (info.value(QStringLiteral("title")).isString())
        m_title = info.value(QStringLiteral("title")).stringValue();
    if (info.value(QStringLiteral("author")).isString())
        m_author = info.value(QStringLiteral("author")).stringValue();
    PrintInfo settings = printInfo();
    settings.topMargin = numberOr(info, QStringLiteral("piMarT"), settings.topMargin);
    settings.bottomMargin = numberOr(info, QStringLiteral("piMarB"), settings.bottomMargin);
    settings.leftMargin = numberOr(info, QStringLiteral("piMarL"), settings.leftMargin);
    settings.rightMargin = numberOr(info, QStringLiteral("piMarR"), settings.rightMargin);
    settings.horizontallyCentered = info.value(QStringLiteral("piPosHC")).boolValue();
    settings.verticallyCentered = info.value(QStringLiteral("piPosVC")).boolValue();
    m_printInfo = settings;
    // Below 72 a document would be shown magnified many times (1 dpi: 72 times): such a
    // value is taken as the 72 of a plain document.
    const float resolution = numberOr(info, QStringLiteral("piRes"), 0);
    if (resolution > 72 && resolution < 100000)
        m_resolution = int(resolution);
}

void VekDocument::setQoMtObjInfo(const PropertyList &info)
{
    const float pageHeight = drawAreaSizePerPage().height;
    const PropertyList numPages = info.value(QStringLiteral("numPages"));
    if (isNumeric(numPages) && numPages.intValue() > 0 && info.count() > 0) {
        // A page count beyond any real document is taken as damage.
        const int pages = std::min(numPages.intValue(), 10000);
        if (pages > m_numPages)
            m_numPages = pages;
        for (const QString &key : info.keys()) {
            if (key == QLatin1String("numPages"))
                continue;
            const int page = key.toInt();
            if (page >= 1 && page <= m_numPages)
                addQomtObjects(info.value(key), page, pageHeight);
        }
    } else {
        addQomtObjects(info, 1, pageHeight);
    }
}

void VekDocument::addQomtObjects(const PropertyList &entries, int page, float pageHeight)
{
    if (!entries.isDictionary() || entries.count() == 0)
        return;
    QStringList keys = entries.keys();
    std::sort(keys.begin(), keys.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &key : keys) {
        const PropertyList entry = entries.value(key);
        if (!entry.isArray() || entry.count() != 4 || !entry.at(1).isString())
            continue;
        const Rect r = rectFromString(entry.at(1).stringValue());
        float y = pageHeight - r.origin.y - r.size.height;
        if (page > 1)
            y += float(page - 1) * pageHeight;
        const Rect bounds(r.origin.x, y, r.size.width, r.size.height);
        const PropertyList style = entry.at(2).isDictionary() ? entry.at(2) : PropertyList::dictionary();

        std::shared_ptr<VekObjImage> imageObject;
        const PropertyList fillImage = style.value(QStringLiteral("fillImage"));
        if (fillImage.isData()) {
            const Image image = readImageData(fillImage.dataValue());
            if (image.isValid()) {
                imageObject = VekObjImage::create();
                m_objects.append(imageObject);
                imageObject->setDocument(this, false);
                imageObject->setQomtImage(image, bounds);
            }
        }
        // A text entry becomes a text box a little larger than its rectangle; its path is
        // not used.
        if (entry.at(3).isData())
            if (const std::optional<AttributedString> text = attributedStringWithRTF(entry.at(3).dataValue());
                text && !text->isEmpty()) {
                auto textObject = VekObjText::create();
                textObject->setContents(*text);
                textObject->setBounds(insetRect(bounds, -5, -5));
                m_objects.append(textObject);
                textObject->setDocument(this, false);
                continue;
            }
        if (!entry.at(0).isData())
            continue;
        ArchiveResult<BezierPath> archived = unarchiveBezierPathWithData(entry.at(0).dataValue());
        if (!archived)
            continue;
        BezierPath path = *archived.value;
        // Old paths have y up inside their own bounds.
        const float h = path.controlPointBounds().size.height;
        AffineTransform flip;
        flip.translateXBy(bounds.origin.x, bounds.origin.y + h);
        flip.scaleXBy(1, -1);
        path.transformUsingAffineTransform(flip);
        auto pathObject = VekObjPath::create();
        m_objects.append(pathObject);
        pathObject->setDocument(this, false);
        pathObject->setBounds(path.bounds());
        pathObject->setBezierPath(path);
        setQomtProperties(*pathObject, style);
        if (imageObject) {
            pathObject->simplySetAsClip(ClipKind::Inside, imageObject.get());
            imageObject->clearCachedImage();
        }
    }
}
