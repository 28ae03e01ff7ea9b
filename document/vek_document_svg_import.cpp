// VekDocument: the drawing objects of an imported SVG file, and the page fitted to them.
#include "document/vek_document.h"

#include "document/svg_layer_pictures.h"
#include "model/gradient/vek_gradient_view.h"
#include "model/services/canvas_services.h"
#include "model/vek_obj_image.h"
#include "model/vek_obj_path.h"
#include "model/vek_obj_text.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/c_locale.h"
#include "platform/foundation/freed_memory.h"
#include "platform/foundation/native_path_files.h"
#include "platform/text/layout_manager.h"
#include "platform/text/text_container.h"
#include "platform/text/text_drawing.h"
#include "svg/svg_definitions.h"
#include "svg/svg_import.h"
#include "svg/svg_scanner.h"
#include "svg/svg_text_run.h"

#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace {

// A scale of 0 counts as 1.
double usableScale(double scale)
{
    return scale == 0 ? 1 : scale;
}

// The gradient of a paint server as the object stores it: colours and the shares of the
// segments between neighbouring stops. Stops that do not begin at 0 or end at 1 get the
// first and last colour repeated at the ends, so the colours stay where the file put them.
void applyGradient(VekObject &object, const SvgDefinition &server, float fillOpacity)
{
    std::vector<Color> colors;
    std::vector<float> positions;
    for (const SvgStop &stop : server.stops) {
        const float alpha = stop.opacity * fillOpacity;
        colors.push_back(alpha < 1 ? stop.color.colorWithAlphaComponent(stop.color.alphaComponent() * alpha)
                                   : stop.color);
        positions.push_back(stop.offset);
    }
    if (colors.size() < 2) {
        object.setGradientType(GradientType::None, false);
        return;
    }
    if (positions.front() > 0) {
        colors.insert(colors.begin(), colors.front());
        positions.insert(positions.begin(), 0);
    }
    if (positions.back() < 1) {
        colors.push_back(colors.back());
        positions.push_back(1);
    }
    PropertyList archived = PropertyList::array(), shares = PropertyList::array();
    for (const Color &color : colors)
        if (const auto data = archivedDataWithRootObject(color))
            archived.append(PropertyList::fromData(*data.value));
    for (size_t i = 1; i < positions.size(); ++i)
        shares.append(PropertyList::fromFloat(positions[i] - positions[i - 1]));
    object.setGradientColorsAndColorRects(archived, shares);
}

Color withOpacity(const Color &color, float opacity)
{
    return opacity < 1 ? color.colorWithAlphaComponent(color.alphaComponent() * std::max(0.0f, opacity)) : color;
}

std::shared_ptr<VekObject> pathObject(const SvgObjectInfo &info)
{
    const SvgGraphicsState &s = info.state;
    auto object = VekObjPath::create();
    const Rect bounds = info.bezierPath.bounds();
    if (bounds.size.width > 0 || bounds.size.height > 0)
        object->setBounds(bounds);
    // A limit below 1 bevels every join, as a limit of 1 does.
    BezierPath outline = info.bezierPath;
    outline.setMiterLimit(std::max(1.0f, s.miterLimit));
    object->setBezierPath(outline);
    const double scale = 0.5 * (std::abs(usableScale(s.scaleX)) + std::abs(usableScale(s.scaleY)));
    object->setLineWidth(float(s.strokeWidth * scale));
    object->setCapStyle(s.lineCap);
    object->setJoinStyle(s.lineJoin);
    object->setFillRule(s.fillRule);
    if (s.skewX != 0)
        object->setSkewX(float(s.skewX), false);
    if (s.skewY != 0)
        object->setSkewY(float(s.skewY), false);
    // The stroke and fill opacities apply to the colours (the object has one alpha each).
    const float opacity = s.effectiveOpacity();
    if (s.strokeColor.color)
        object->setStrokeColor(withOpacity(*s.strokeColor.color, s.strokeOpacity * opacity));
    // A width of 0 draws no stroke (the object's own 0 is the thinnest line a device shows).
    if (!(s.strokeWidth > 0))
        object->setDrawsStroke(false);
    if (s.fillColor.color) {
        object->setFillColor(withOpacity(*s.fillColor.color, s.fillOpacity * opacity));
    } else if (s.fillColor.server) {
        object->setDrawsFill(true);
        const SvgDefinition &server = *s.fillColor.server;
        if (server.gradientClass == u"SVGLinearGradient" || server.gradientClass == u"SVGRadialGradient") {
            // An SVG radial gradient is concentric circles: the circular kind, not the radial (rays) one.
            object->setGradientType(
                server.gradientClass == u"SVGLinearGradient" ? GradientType::Linear : GradientType::Circular, false);
            applyGradient(*object, server, s.fillOpacity * opacity);
            if (info.documentGradient) {
                object->setGradientRotate(info.documentGradient->rotate, false);
                object->setGradientCenter(info.documentGradient->center, false);
            }
        }
    }
    // Dashes in user units, scaled like the line width.
    if (!s.dashArray.empty()) {
        PropertyList pattern = PropertyList::array();
        for (float dash : s.dashArray)
            pattern.append(PropertyList::fromFloat(float(dash * scale)));
        PropertyList dashInfo = PropertyList::dictionary();
        dashInfo.insert(QStringLiteral("pattern"), pattern);
        dashInfo.insert(QStringLiteral("phase"), PropertyList::fromFloat(s.dashOffset));
        object->setDashInfo(dashInfo);
    }
    return object;
}

std::shared_ptr<VekObject> imageObject(const Image &picture, const Rect &frame)
{
    auto image = VekObjImage::create();
    image->setBounds(frame);
    image->setImage(picture);
    return image;
}

// An invisible path that clips the object directly in front of it.
std::shared_ptr<VekObject> clipObject(const SvgClip &clip)
{
    auto object = VekObjPath::create();
    const Rect bounds = clip.path.bounds();
    if (bounds.size.width > 0 || bounds.size.height > 0)
        object->setBounds(bounds);
    object->setBezierPath(clip.path);
    object->setFillRule(clip.rule);
    object->setDrawsFill(false);
    object->setStrokeColor(Color::colorWithCalibratedRed(0, 0, 0, 0));
    object->simplySetAsClip(ClipKind::Inside, nullptr);
    return object;
}

// Where the box starts its first line on the baseline, relative to the box's origin: at its
// first glyph, or, where the line runs right to left, at its leftmost glyph (the import
// places the left end of every run).
Point firstGlyphOrigin(const VekObjText &object)
{
    LayoutManager layout;
    TextContainer container(object.bounds().size);
    container.setLineFragmentPadding(object.tcPadding());
    layout.addTextContainer(&container);
    layout.setAttributedString(object.contents().text());
    const std::vector<LineFragment> &lines = layout.lineFragments();
    if (lines.empty())
        return Point();
    const Point location = layout.locationForGlyphAtIndex(0);
    const float left = layout.boundingRectForGlyphRange(lines.front().characters, &container).minX();
    return Point(std::min(lines.front().rect.origin.x + location.x, left), lines.front().rect.origin.y + location.y);
}

// The size of a text box fitted to its text, and where it puts its first glyph's origin
// relative to its own: the same for every box of the same text.
struct TextBoxFit {
    Size size;
    Point glyph;
};

TextBoxFit textBoxFit(const AttributedString &text)
{
    auto object = VekObjText::create();
    object->setContents(text);
    const Size size = attributedStringSize(text);
    object->setBounds(Rect(0, 0, size.width + 12.0f, size.height));
    object->setToNaturalSize();
    return {object->bounds().size, firstGlyphOrigin(*object)};
}

// A text box of the text (fitted as `fit` says) whose first glyph sits on `origin` (a point
// on the baseline), turned by `degrees` about that point.
std::shared_ptr<VekObjText> textObjectAt(const AttributedString &text, const TextBoxFit &fit, Point origin,
                                         double degrees)
{
    auto object = VekObjText::create();
    object->setContents(text);
    Rect b(origin.x - fit.glyph.x, origin.y - fit.glyph.y, fit.size.width, fit.size.height);
    object->setBounds(b);
    // The text object turns by an angle of 0 to 360 degrees: a turn the other way is the
    // rest of a full turn.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360;
    if (degrees != 0) {
        // The box turns about its centre: move it so that the glyph comes back to `origin`.
        const Point centre(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
        const double radians = degrees * M_PI / 180, c = std::cos(radians), s = std::sin(radians);
        const double ox = origin.x - centre.x, oy = origin.y - centre.y;
        const float dx = float(ox - (c * ox - s * oy)), dy = float(oy - (s * ox + c * oy));
        b.origin = Point(b.origin.x + dx, b.origin.y + dy);
        object->setBounds(b);
        object->setRotation(float(degrees), Point(centre.x + dx, centre.y + dy), false);
    }
    return object;
}

// The text objects of a text run: one object, or one per piece when the run is drawn in
// pieces (glyphs placed one by one or along a path, words moved apart). Each lands where
// the import placed its glyphs. The accumulated rotation is in radians;
// objects turn in degrees.
std::vector<std::shared_ptr<VekObject>> textObjects(const SvgObjectInfo &info)
{
    std::vector<std::shared_ptr<VekObject>> objects;
    const SvgTextRun &run = *info.text;
    if (run.string.isEmpty() || run.glyphOrigins.empty())
        return objects;
    const AttributedString text = svgRunText(run);
    const double rotate = info.state.rotate * 180 / M_PI;
    const int pieces = int(std::min<size_t>(run.glyphOrigins.size(), size_t(text.length())));
    auto pieceStart = [&](int k) { return k < int(run.pieceStarts.size()) ? run.pieceStarts[size_t(k)] : k; };
    // An upright piece of vertical text takes back the text's quarter turn; a rotate value
    // turns its piece further.
    auto turn = [&](int k) {
        const double own = size_t(k) < run.pieceRotations.size() ? run.pieceRotations[size_t(k)] : 0;
        return own + (size_t(k) < run.uprightPieces.size() && run.uprightPieces[size_t(k)] ? -90 : 0);
    };
    if (pieces > 1) {
        SvgPieceCache<TextBoxFit> fits;
        for (int k = 0; k < pieces; ++k) {
            const int from = std::min(pieceStart(k), text.length() - 1);
            const int to = k + 1 < pieces ? std::clamp(pieceStart(k + 1), from + 1, text.length()) : text.length();
            const AttributedString piece = svgRunPiece(text, from, to, run.rightToLeft);
            objects.push_back(
                textObjectAt(piece, fits.of(piece, textBoxFit), run.glyphOrigins[size_t(k)], rotate + turn(k)));
        }
        return objects;
    }
    const AttributedString whole = svgInDirection(text, run.rightToLeft);
    objects.push_back(textObjectAt(whole, textBoxFit(whole), run.glyphOrigins.front(), rotate + turn(0)));
    return objects;
}

// The overline of an overlined horizontal run (the text layout draws none): a band of the
// font's underline thickness along the run at its ascender, in its decoration colour.
std::shared_ptr<VekObject> overlineObject(const SvgObjectInfo &info)
{
    const SvgTextRun &run = *info.text;
    if (!run.overline || run.alongPath || run.vertical || run.glyphOrigins.empty() || !run.attributes.font)
        return nullptr;
    const SvgMatrix &m = info.state.ctm;
    const double upLength = std::hypot(m.m12, m.m22);
    if (!(upLength > 0))
        return nullptr;
    const FontMetrics metrics = fontMetrics(*run.attributes.font);
    const double size = run.attributes.font->size;
    const double thickness = metrics.underlineThickness > 0 ? metrics.underlineThickness : size / 20;
    const double height = (metrics.ascender > 0 ? metrics.ascender : 0.8 * size)
                          + run.attributes.baselineOffset.value_or(0);
    // Page directions of the run's advance (its length included) and of its up.
    const double alongX = m.m11 * (run.endX - run.startX), alongY = m.m21 * (run.endX - run.startX);
    const double upX = -m.m12 / upLength, upY = -m.m22 / upLength;
    const Point origin = run.glyphOrigins.front();
    auto at = [&](double along, double up) {
        return Point(float(origin.x + alongX * along + upX * up), float(origin.y + alongY * along + upY * up));
    };
    BezierPath band;
    band.moveToPoint(at(0, height - thickness / 2));
    band.lineToPoint(at(1, height - thickness / 2));
    band.lineToPoint(at(1, height + thickness / 2));
    band.lineToPoint(at(0, height + thickness / 2));
    band.closePath();
    auto object = VekObjPath::create();
    object->setBounds(band.bounds());
    object->setBezierPath(band);
    object->setDrawsStroke(false);
    object->setDrawsFill(true);
    object->setFillColor(*run.overline);
    return object;
}

// The drawing objects of infos, back to front: a clipping path behind each clipped object,
// a path's markers after it or, by its paint order, behind it (a group once inserted), and
// a layer as one picture of its content.
struct SvgObjectMaker {
    explicit SvgObjectMaker(SvgPictureBudget &pictures) : budget(pictures) {}

    SvgPictureBudget &budget;
    SvgMadeObjects made;
    // Paths with markers: the path and its marker objects.
    std::vector<SvgMadeObjects> markedPaths;
    // What must fit on the page: the objects' bounds, within their clips (text left out).
    std::optional<Rect> united;
    // What the objects ink, strokes included: the page of a drawing that gives no size.
    std::optional<Rect> inked;

    void unite(const Rect &bounds, const Rect &ink)
    {
        united = united ? unionRect(*united, bounds) : bounds;
        inked = inked ? unionRect(*inked, ink) : ink;
    }

    void add(const SvgObjectInfo &info)
    {
        std::shared_ptr<VekObject> object;
        if (info.objectKind == SvgPathObject && !info.bezierPath.isEmpty()) {
            object = pathObject(info);
        } else if (info.objectKind == SvgImageObject && info.image.isValid() && info.imageFrame.size.width > 0
                   && info.imageFrame.size.height > 0) {
            object = imageObject(info.image, info.imageFrame);
        } else if (info.objectKind == SvgLayerObject) {
            addLayer(*info.layer, info.clip);
            return;
        }
        if (info.objectKind == SvgTextObject && info.text) {
            std::vector<std::shared_ptr<VekObject>> texts = textObjects(info);
            if (auto overline = overlineObject(info))
                texts.push_back(std::move(overline));
            for (auto &text : texts) {
                // The clip cuts the glyphs where they are: it does not shape the lines.
                if (info.clip && !info.clip->path.isEmpty()) {
                    made.push_back(clipObject(*info.clip));
                    text->setSimpleClip(true);
                }
                made.push_back(std::move(text));
            }
            return;
        }
        if (!object)
            return;
        const size_t first = made.size();
        if (info.markersFirst)
            for (const SvgObjectInfo &marker : info.markerInfos)
                add(marker);
        // A clipped object shows only within its clip: that is what must fit on the page.
        const float halfStroke = object->drawsStroke() ? object->lineWidth() / 2 : 0;
        const Rect ink = insetRect(object->bounds(), -halfStroke, -halfStroke);
        if (info.clip && !info.clip->path.isEmpty()) {
            made.push_back(clipObject(*info.clip));
            const Rect clip = info.clip->path.bounds();
            unite(intersectionRect(object->bounds(), clip), intersectionRect(ink, clip));
        } else {
            unite(object->bounds(), ink);
        }
        made.push_back(std::move(object));
        if (info.markerInfos.empty())
            return;
        if (!info.markersFirst)
            for (const SvgObjectInfo &marker : info.markerInfos)
                add(marker);
        markedPaths.emplace_back(made.begin() + std::ptrdiff_t(first), made.end());
    }

    // The layer's content and mask drawn by their own objects into one picture, blended
    // with the objects made so far (what lies behind it), within its clip.
    void addLayer(const SvgLayer &layer, const std::optional<SvgClip> &clip)
    {
        SvgObjectMaker content{budget}, mask{budget};
        for (const SvgObjectInfo &info : layer.content)
            content.add(info);
        for (const SvgObjectInfo &info : layer.maskContent)
            mask.add(info);
        std::vector<SvgMadeObjects> drawings;
        for (const std::vector<SvgObjectInfo> &infos : layer.filterDrawings) {
            SvgObjectMaker drawing{budget};
            for (const SvgObjectInfo &info : infos)
                drawing.add(info);
            drawings.push_back(std::move(drawing.made));
        }
        // A filtered picture covers its filter's area; its content may draw nothing there.
        std::optional<Rect> area = layer.filter ? std::optional(layer.filter->pageArea) : svgObjectsArea(content.made);
        std::optional<Rect> shown = layer.filter ? area : content.united;
        std::optional<Rect> ink = layer.filter ? area : content.inked;
        // What shows of the layer is cut by its mask region and its clip.
        const auto cut = [&](const Rect &by) {
            for (std::optional<Rect> *r : {&shown, &ink})
                if (*r)
                    **r = intersectionRect(**r, by);
        };
        if (layer.masked) {
            const Rect region = layer.maskRegion.path.bounds();
            if (area)
                area = intersectionRect(*area, region);
            cut(region);
        }
        if (!area || area->isEmpty())
            return;
        const Image picture = svgLayerPicture(
            layer, *area, SvgLayerObjects{std::move(content.made), std::move(mask.made), std::move(drawings), made},
            budget);
        if (!picture.isValid())
            return;
        if (clip && !clip->path.isEmpty()) {
            made.push_back(clipObject(*clip));
            cut(clip->path.bounds());
        }
        made.push_back(imageObject(picture, *area));
        if (shown && !shown->isEmpty())
            unite(*shown, ink.value_or(*shown));
    }
};

// What a user is told of bytes the parser refused.
QString svgRefusalReason(SvgXmlRefusal refusal)
{
    switch (refusal) {
    case SvgXmlRefusal::TooLarge: return formatC("The file is larger than %lld MB.", qint64(SvgMaximumFileSize >> 20));
    case SvgXmlRefusal::TooDeep:
        return formatC("The file nests its elements more than %d deep.", SvgParserMaximumDepth);
    case SvgXmlRefusal::TreeTooLarge:
        return formatC("The file holds too many elements and attributes: read, they would take more than %lld MB.",
                       SvgParserMaximumTreeBytes >> 20);
    case SvgXmlRefusal::EntityExpansion:
        return formatC("The file's entities expand to more than %lld MB of text, or refer to themselves.",
                       SvgParserMaximumEntityExpansion >> 20);
    case SvgXmlRefusal::OutOfMemory: return QString::fromLatin1(SvgOutOfMemoryMessage);
    case SvgXmlRefusal::None: break;
    }
    return {};
}

// The bytes of an SVG file, unpacked when gzip-compressed (.svgz); nothing beyond the size
// limit, unpacked or not.
std::optional<QByteArray> svgFileData(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("The file does not exist.");
        return std::nullopt;
    }
    if (info.size() > SvgMaximumFileSize) {
        *error = svgRefusalReason(SvgXmlRefusal::TooLarge);
        return std::nullopt;
    }
    std::optional<QByteArray> read = readRegularFile(path);
    if (!read) {
        *error = QStringLiteral("The file cannot be read.");
        return std::nullopt;
    }
    QByteArray data = std::move(*read);
    if (data.size() < 2 || uchar(data[0]) != 0x1f || uchar(data[1]) != 0x8b)
        return data;
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        *error = QStringLiteral("The file cannot be read.");
        return std::nullopt;
    }
    QByteArray out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef *>(data.data());
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (out.size() > SvgMaximumFileSize)
            status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        *error = QStringLiteral("The compressed file is damaged or too large.");
        return std::nullopt;
    }
    return out;
}

}   // namespace

std::unique_ptr<VekDocument> VekDocument::documentFromSVGFile(const QString &path, QString *error, QStringList *notes,
                                                              SvgPagePlacement placement,
                                                              const SvgPictureResolution &resolution,
                                                              const SvgFileAccess &files)
{
    QString ignored;
    QString &reason = error ? *error : ignored;
    try {
        SvgXmlParseReport parsed;
        std::optional<SvgImportPropertyList> properties;
        bool svgRoot = false;
        {
            // The file's bytes and its parsed elements go before the objects are made: the
            // property list holds all the objects need, and a big file's three forms of the
            // drawing would otherwise be in memory at once.
            std::optional<QByteArray> data = svgFileData(path, &reason);
            if (!data)
                return nullptr;
            const SvgXmlDocument xml = MakeXMLDocumentWithData(*data, &parsed);
            // The parsed elements hold all of the file the walk needs.
            data.reset();
            if (parsed.refusal != SvgXmlRefusal::None) {
                reason = svgRefusalReason(parsed.refusal);
                return nullptr;
            }
            if (!xml) {
                reason = QStringLiteral("It is damaged or is not an SVG file.");
                return nullptr;
            }
            const xmlNode *root = xmlDocGetRootElement(xml.get());
            svgRoot = root && qstrcmp(reinterpret_cast<const char *>(root->name), "svg") == 0;
            properties = GetPropertyListFromXMLDocument(xml.get(), QFileInfo(path).absoluteFilePath(), {}, resolution,
                                                        files);
        }
        if (properties && !properties->refusal.isEmpty()) {
            reason = properties->refusal;
            return nullptr;
        }
        auto document = std::make_unique<VekDocument>();
        const bool imported = properties.has_value();
        const bool made = imported && document->applySvgImport(*properties, placement);
        QStringList importNotes = properties ? std::move(properties->notes) : QStringList();
        // The infos and the parsed file are gone once the objects exist: what they occupied
        // goes back to the system before the document is drawn or exported.
        properties.reset();
        releaseFreedMemory();
        // A well-formed drawing with nothing to draw is an empty page of its size; a damaged
        // file or another kind of XML that gives nothing is not taken for one.
        if (!made && !(parsed.wellFormed && svgRoot && imported)) {
            reason = parsed.wellFormed ? QStringLiteral("The SVG file holds nothing that can be drawn.")
                                       : QStringLiteral("The SVG file is damaged: it breaks off or is not "
                                                        "well-formed, and nothing in it can be drawn.");
            return nullptr;
        }
        if (notes) {
            *notes = std::move(importNotes);
            // A file cut short opens with what it holds, and the user learns it is not all.
            if (!parsed.wellFormed)
                notes->prepend(QStringLiteral("The SVG file is damaged: it breaks off or is not well-formed. "
                                              "Only what could be read is shown."));
        }
        return document;
    } catch (const std::bad_alloc &) {
        reason = QString::fromLatin1(SvgOutOfMemoryMessage);
        return nullptr;
    }
}

bool VekDocument::applySvgImport(const SvgImportPropertyList &properties, SvgPagePlacement placement)
{
    // The layers' pictures take what the fills' pictures left of the budget, at their resolution.
    SvgPictureBudget budget;
    budget.pixels -= properties.picturePixels;
    budget.pixelsPerPoint = properties.picturePixelsPerPoint;
    SvgObjectMaker maker{budget};
    for (const SvgObjectInfo &info : properties.objectInfos)
        maker.add(info);
    // The page the file gives, or, when it gives none, as large as what the drawing inks (the
    // drawing stays where the file puts it). A drawing's own page may be smaller than a page
    // the user sets: a one-point icon keeps its size in every export.
    std::optional<Size> pageSize = svgPageSize(properties);
    if (!pageSize && maker.inked && !maker.inked->isEmpty())
        pageSize = maker.inked->size;
    if (pageSize && std::isfinite(pageSize->width) && std::isfinite(pageSize->height))
        m_drawAreaSize = *pageSize;
    if (placement == SvgPagePlacement::KeepFileLayout) {
        PrintInfo info = printInfo();
        info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0;
        info.horizontallyCentered = info.verticallyCentered = false;
        setPrintInfo(info);
        setPaperSizeToMatchCurrentPage();
    }
    // Each object goes in front of the ones before it (index 0 is the front): appending the
    // objects last to first gives that order without moving the list on every insertion.
    for (auto it = maker.made.rbegin(); it != maker.made.rend(); ++it)
        insertObject(*it, int(m_objects.size()), false);
    for (const auto &members : maker.markedPaths)
        if (members.size() > 1)
            groupObjects(members);
    if (!m_objects.empty() && placement == SvgPagePlacement::FitObjectsToPage)
        fitObjectsOntoPage(maker.united.value_or(Rect()));
    if (m_vekView)
        m_vekView->setNeedsDisplayInRect(m_vekView->bounds());
    // The import is the document's starting point, not an edit.
    m_undo.removeAllActions();
    documentWasSaved();
    return !m_objects.empty();
}

void VekDocument::fitObjectsOntoPage(Rect united)
{
    const Size page = drawAreaSizePerPage();
    const float fx = page.width < united.size.width ? page.width / united.size.width : 1;
    const float fy = page.height < united.size.height ? page.height / united.size.height : 1;
    if (fx != 1 || fy != 1) {
        const float f = std::min(fx, fy);
        scaleObjectsByX(f, f);
        united = boundsForObjects(m_objects.all());
    }
    auto shift = [](float origin, float extent, float limit) -> float {
        if (origin + extent <= limit || origin <= 0)
            return 0;
        const float over = origin + extent - limit;
        return origin <= over ? -origin : -over;
    };
    const float dx = shift(united.origin.x, united.size.width, page.width);
    const float dy = shift(united.origin.y, united.size.height, page.height);
    if (dx != 0 || dy != 0)
        for (const auto &object : m_objects)
            object->moveBy(dx, dy);
}

void VekDocument::scaleObjectsByX(float sx, float sy)
{
    if (m_objects.empty())
        return;
    const Rect all = boundsForObjects(m_objects.all());
    const Point c(all.origin.x + all.size.width / 2, all.origin.y + all.size.height / 2);
    for (const auto &object : m_objects) {
        const Rect b = object->bounds();
        object->setBounds(
            Rect(c.x - (c.x - b.origin.x) * sx, c.y - (c.y - b.origin.y) * sy, b.size.width * sx, b.size.height * sy));
    }
}
