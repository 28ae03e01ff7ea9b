// The document file: the document dictionary, key by key, its two stored forms (the
// typedstream archive, or the old-style text form for readable files, told apart by the
// first byte), and the reader that rebuilds a document from it.
#include "document/vek_document.h"

#include "document/document_previews.h"

#include "model/services/canvas_services.h"
#include "model/services/panel_services.h"
#include "model/vek_group.h"
#include "model/vek_object.h"
#include "platform/foundation/archiver.h"
#include "platform/foundation/archiving.h"
#include "platform/foundation/document_file_head.h"
#include "platform/foundation/file_writing.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/plist_text_format.h"
#include "platform/image/image_file.h"
#include "platform/image/shared_image_decoding.h"
#include "platform/image/shared_image_encoding.h"
#include "platform/pdf/pdf_document.h"
#include "platform/text/rtf.h"

#include <QFile>

#include <algorithm>
#include <unordered_map>

namespace {

const QString ObjectsKey = QStringLiteral("objects");
const QString ResolutionKey = QStringLiteral("resolution");
const QString LinkTextInfoKey = QStringLiteral("linkTextInfo");
const QString DrawInfoKey = QStringLiteral("drawInfo");
const QString MetaInfoKey = QStringLiteral("metainfo");
const QString GroupsKey = QStringLiteral("groups");
const QString BorderInfoKey = QStringLiteral("borderinfo");
const QString VersionKey = QStringLiteral("version");
const QString WindowFrameKey = QStringLiteral("windowFrame");
const QString DrawAreaSizeKey = QStringLiteral("drawAreaSize");
const QString PagesKey = QStringLiteral("pages");
const QString LastCurrentPageKey = QStringLiteral("lastCrntPage");
const QString PrintInfoKey = QStringLiteral("printInfo");
const QString BackgroundKey = QStringLiteral("background");
const QString QLOptionKey = QStringLiteral("qloption");
const QString TextOverPagesKey = QStringLiteral("textOverPages");
const QString ThumbDataKey = QStringLiteral("thumbdata");
const QString PdfDataKey = QStringLiteral("pdfdata");

const char *const MetadataKeys[] = {"author", "title", "subject", "copyright", "keywords"};

PropertyList archivedColor(const Color &color)
{
    const auto data = archivedDataWithRootObject(color);
    return data ? PropertyList::fromData(*data.value) : PropertyList();
}

std::optional<Color> colorFrom(const PropertyList &value)
{
    if (!value.isData())
        return std::nullopt;
    auto color = unarchiveColorWithData(value.dataValue());
    return color ? std::optional<Color>(*color.value) : std::nullopt;
}

// A header or footer cell stored as RTF text (the readable text form): its rich text.
// Nothing for a string that is no RTF (a date format, for example, stays a string).
std::optional<AttributedString> cellFromRTFString(const PropertyList &value)
{
    if (!value.isString() || !value.stringValue().startsWith(QLatin1String("{\\rtf")))
        return std::nullopt;
    return attributedStringWithRTF(value.stringValue().toUtf8());
}

// The header and footer cells as the file stores them: attributed strings as flat RTFD
// data (kept as data in memory too), everything else as it is. The text form's cells come
// as RTF text and are kept as RTFD data as well.
PropertyList borderContentsFrom(const PropertyList &stored)
{
    PropertyList contents = PropertyList::dictionary();
    for (const QString &key : stored.keys()) {
        PropertyList value = stored.value(key);
        if (const auto text = cellFromRTFString(value))
            value = PropertyList::fromData(RTFDFromRange(*text, {0, text->length()}));
        if (value.isData() && !attributedStringWithRTFD(value.dataValue()))
            continue;   // a cell that does not read is left out
        contents.insert(key, value);
    }
    return contents;
}

bool hasAttachments(const AttributedString &text)
{
    bool found = false;
    text.enumerateRuns({0, text.length()}, [&](const TextRun &run) { found = found || run.attributes.attachment; });
    return found;
}

// The document dictionary with its header and footer cells as RTF text, which a person
// reads in the text form where RTFD data would be hexadecimal digits. A cell with images
// stays RTFD data: RTF does not hold them.
PropertyList withReadableBorderCells(PropertyList dict)
{
    PropertyList border = dict.value(BorderInfoKey);
    const PropertyList contents = border.value(QStringLiteral("contents"));
    if (!contents.isDictionary())
        return dict;
    PropertyList readable = PropertyList::dictionary();
    for (const QString &key : contents.keys()) {
        PropertyList value = contents.value(key);
        if (value.isData())
            if (const auto text = attributedStringWithRTFD(value.dataValue()); text && !hasAttachments(*text))
                value = PropertyList(QString::fromUtf8(RTFFromRange(*text, {0, text->length()})));
        readable.insert(key, value);
    }
    border.insert(QStringLiteral("contents"), readable);
    dict.insert(BorderInfoKey, border);
    return dict;
}

// The bytes a value stands for when every part it shares is counted each time it is held,
// as reading it into objects makes them (but large data, which objects share, once):
// strings and data at their size, every value with an
// allowance for what holding it costs. A container is measured once (by its storage), so
// values that share their parts many levels deep cost no more to measure than to read. What is
// measured is kept, so that its storage is never taken by another value while it is known.
class ExpandedSizes {
public:
    qint64 of(const PropertyList &value)
    {
        // Copies of an array or dictionary share its elements until one of them changes.
        const void *storage = value.isArray()        ? static_cast<const void *>(&value.elements())
                              : value.isDictionary() ? static_cast<const void *>(&value.entries())
                                                     : nullptr;
        if (!storage && value.isData())
            return ValueAllowance + dataSize(value.dataValue());
        if (!storage)
            return ValueAllowance + (value.isString() ? 2 * value.stringView().size() : 0);
        if (const auto known = m_sizes.find(storage); known != m_sizes.end())
            return known->second.first;
        qint64 size = ValueAllowance;
        bool nested = false;
        for (const PropertyList &element : value.elements()) {
            size = std::min(size + of(element), Saturated);
            nested = nested || element.isArray() || element.isDictionary();
        }
        for (const PropertyList::Entry &entry : value.entries()) {
            size = std::min(size + 2 * entry.first.size() + of(entry.second), Saturated);
            nested = nested || entry.second.isArray() || entry.second.isDictionary();
        }
        // Only what would cost much to measure again is kept: a container of containers, or
        // a long one. An object's dictionary of plain values is measured each time it is met,
        // at a cost bounded by its length, and keeping every one cost more than measuring it.
        if (nested || value.count() > MeasuredAgainUpTo)
            m_sizes.emplace(storage, std::make_pair(size, value));
        return size;
    }

private:
    // Data is held by every object that reads it without a copy (a picture that objects share
    // is one reference in the archive): data beyond a few kilobytes (a picture's file; ten
    // thousand objects showing one of 50 KB would otherwise count half a gigabyte) counts
    // once for its storage, which is kept so that no other data takes its place while it is known.
    qint64 dataSize(const QByteArray &data)
    {
        if (data.size() < SharedDataFrom)
            return data.size();
        return m_data.emplace(data.constData(), data).second ? data.size() : 0;
    }

    static constexpr qint64 ValueAllowance = 16;
    static constexpr qsizetype MeasuredAgainUpTo = 64;
    static constexpr qsizetype SharedDataFrom = 4 * 1024;
    static constexpr qint64 Saturated = qint64(1) << 60;   // no sum of two overflows
    std::unordered_map<const void *, std::pair<qint64, PropertyList>> m_sizes;
    std::unordered_map<const char *, QByteArray> m_data;
};

// Makes a document's objects from the elements of its objects list, one at a time as they
// come, up to the reading limits: the elements past a bound are only counted, for the note.
// Images are decoded once for all the objects that hold equal data, and count at their
// decoded pixels: a few kilobytes of PNG can stand for hundreds of megabytes.
class ObjectListReader {
public:
    explicit ObjectListReader(const DocumentReadingLimits &limits = {}) : m_limits(limits) {}

    // Starts the list again; the images decoded are kept.
    void restart()
    {
        m_objects.clear();
        m_sizes = ExpandedSizes();
        m_bytes = 0;
        m_count = 0;
        m_stoppedAt = -1;
    }

    void take(const PropertyList &element)
    {
        ++m_count;
        if (m_stoppedAt >= 0)
            return;
        const bool tooMany = qsizetype(m_objects.size()) >= m_limits.objects;
        m_bytes += tooMany ? 0 : m_sizes.of(element);
        if (tooMany || m_bytes > m_limits.objectBytes)
            return stop(tooMany ? Bound::Objects : Bound::Bytes);
        auto object = VekObject::objectWithPropertyListRepresentation(element);
        if (SharedImageDecoding::current()->decodedPixels() > m_limits.imagePixels)
            return stop(Bound::Pixels);
        if (object)
            m_objects.push_back(std::move(object));
    }

    // The objects made; what was left out is said in *notes (when given).
    std::vector<std::shared_ptr<VekObject>> finish(QStringList *notes)
    {
        if (m_stoppedAt >= 0 && notes)
            notes->append(boundNote() + QLatin1Char(' ')
                          + localizedString(QStringLiteral("%1 of its %2 objects were left out."))
                                .arg(m_count - m_stoppedAt)
                                .arg(m_count));
        return std::move(m_objects);
    }

private:
    enum class Bound { Objects, Bytes, Pixels };

    void stop(Bound bound)
    {
        m_stoppedAt = m_count - 1;
        m_bound = bound;
    }

    QString boundNote() const
    {
        switch (m_bound) {
        case Bound::Objects:
            return localizedString(QStringLiteral("The document holds more objects than can be opened (at most %1)."))
                .arg(m_limits.objects);
        case Bound::Bytes:
            return localizedString(
                       QStringLiteral("The document's objects hold more data than can be opened (at most %1 MB)."))
                .arg(m_limits.objectBytes >> 20);
        case Bound::Pixels: break;
        }
        return localizedString(
                   QStringLiteral("The document's images hold more pixels than can be opened (at most %1 megapixels)."))
            .arg(m_limits.imagePixels / 1000000);
    }

    DocumentReadingLimits m_limits;
    SharedImageDecoding m_images;   // current() while no outer reading has one
    std::vector<std::shared_ptr<VekObject>> m_objects;
    ExpandedSizes m_sizes;
    qint64 m_bytes = 0;
    qsizetype m_count = 0;
    qsizetype m_stoppedAt = -1;   // the first element left out; -1 while none is
    Bound m_bound = Bound::Objects;
};

DocumentError unreadableError()
{
    return {VekantoErrorDomain, DocumentUnreadableErrorCode,
            localizedString(QStringLiteral("Vekanto document data could not be read."))};
}

}   // namespace

// ---- Writing ----

std::vector<VekDocument::ObjectToWrite>
VekDocument::objectsToWrite(const std::vector<std::shared_ptr<VekObject>> &objects,
                            const std::optional<std::vector<int>> &pages, bool wholeDocument) const
{
    std::vector<ObjectToWrite> written;
    written.reserve(objects.size());
    const bool subset = pages && !wholeDocument;
    for (const auto &object : objects) {
        if (!subset) {
            written.push_back({object.get(), 0});
            continue;
        }
        const int n = objectIsIncludedIn(object.get(), *pages);
        if (n < 0)
            continue;
        const int k = int(std::find(pages->begin(), pages->end(), n) - pages->begin()) + 1;
        written.push_back({object.get(), n == 0 ? 0 : n - k});
    }
    return written;
}

PropertyList VekDocument::dictionaryOfObjectToWrite(const ObjectToWrite &written) const
{
    if (written.pagesUp == 0)
        return written.object->propertyListRepresentation();
    // The object moves up to the page its page takes in the list, keeping its group.
    const float pageHeight = const_cast<VekDocument *>(this)->drawAreaSizePerPage().height;
    const auto moved = written.object->copy();
    moved->setGroupID(written.object->groupID());
    Rect bounds = moved->bounds();
    bounds.origin.y -= float(written.pagesUp) * pageHeight;
    moved->setBoundsSimplyAs(bounds);
    return moved->propertyListRepresentation();
}

PropertyList VekDocument::vekDocumentDictionaryForObjects(const std::vector<std::shared_ptr<VekObject>> &objects,
                                                          const std::optional<std::vector<int>> &pages,
                                                          bool wholeDocument) const
{
    PropertyList list = PropertyList::array();
    for (const ObjectToWrite &written : objectsToWrite(objects, pages, wholeDocument))
        list.append(dictionaryOfObjectToWrite(written));
    return vekDocumentDictionaryWithObjects(list, pages, wholeDocument);
}

PropertyList VekDocument::vekDocumentDictionaryWithObjects(const PropertyList &list,
                                                           const std::optional<std::vector<int>> &pages,
                                                           bool wholeDocument) const
{
    PropertyList dict = PropertyList::dictionary();
    const bool subset = pages && !wholeDocument;
    dict.insert(ObjectsKey, list);
    dict.insert(ResolutionKey, PropertyList::fromInt(m_resolution));
    PropertyList linkInfo = PropertyList::dictionary();
    linkInfo.insert(QStringLiteral("color"), archivedColor(m_linkTextColor));
    linkInfo.insert(QStringLiteral("underLine"), PropertyList::fromInt(m_linkTextULine));
    dict.insert(LinkTextInfoKey, linkInfo);
    PropertyList drawInfo = PropertyList::dictionary();
    drawInfo.insert(QStringLiteral("useCMYK"), PropertyList::fromInt(m_useCMYK));
    drawInfo.insert(QStringLiteral("antialias"), PropertyList::fromInt(m_antialiasDraw));
    drawInfo.insert(QStringLiteral("smoothFonts"), PropertyList::fromInt(m_smoothFonts));
    dict.insert(DrawInfoKey, drawInfo);
    if (!pages)
        return dict;   // the clipboard form

    PropertyList meta = PropertyList::dictionary();
    const std::optional<QString> *fields[] = {&m_author, &m_title, &m_subject, &m_copyright, &m_keywords};
    for (size_t i = 0; i < std::size(fields); ++i)
        if (*fields[i])
            meta.insert(QLatin1String(MetadataKeys[i]), PropertyList(**fields[i]));
    if (meta.count())
        dict.insert(MetaInfoKey, meta);
    if (const PropertyList groups = groupBaseDictionary(); groups.count())
        dict.insert(GroupsKey, groups);
    PropertyList border = PropertyList::dictionary();
    border.insert(QStringLiteral("state"), PropertyList::fromInt(m_addBorder));
    border.insert(QStringLiteral("contents"),
                  borderContentsFrom(const_cast<VekDocument *>(this)->borderInfoWithDefaults()));
    dict.insert(BorderInfoKey, border);
    dict.insert(VersionKey, PropertyList(QString::fromLatin1(CurrentVersion)));
    dict.insert(WindowFrameKey, PropertyList(m_lastWinFrame));
    dict.insert(DrawAreaSizeKey, PropertyList(stringFromSize(const_cast<VekDocument *>(this)->drawAreaSizePerPage())));
    // A subset of pages holds as many pages as were listed.
    dict.insert(PagesKey, PropertyList::fromInt(subset ? std::max<int>(1, int(pages->size())) : m_numPages));
    dict.insert(LastCurrentPageKey, PropertyList::fromInt(m_vekView ? m_vekView->currentPage() : m_lastCnrtPg));
    dict.insert(PrintInfoKey, PropertyList::fromData(archivedPrintInfo(const_cast<VekDocument *>(this)->printInfo())));

    takeShadowDefaults();
    PropertyList background = PropertyList::dictionary();
    background.insert(QStringLiteral("shwState"), PropertyList::fromInt(m_shadowState));
    background.insert(QStringLiteral("shwOffset"), PropertyList::fromFloat(m_shadowOffset));
    background.insert(QStringLiteral("shwAngle"), PropertyList::fromFloat(m_shadowAngle));
    background.insert(QStringLiteral("shwBlur"), PropertyList::fromFloat(m_shadowBlur));
    background.insert(QStringLiteral("shwColor"), archivedColor(m_shadowColor.value_or(defaultShadowColor())));
    background.insert(QStringLiteral("color"), archivedColor(m_bgColor));
    // A background the canvas hides goes into the file only when the user says so.
    const bool hasBackgroundData = !m_bgImageData.isEmpty() || m_bgPDF;
    const bool includeData = !hasBackgroundData || !m_vekView || !m_vekView->backgroundHidden()
                             || !m_askIncludeHiddenBackground || m_askIncludeHiddenBackground();
    if (!m_bgImageData.isEmpty() && includeData)
        background.insert(QStringLiteral("imgdata"), PropertyList::fromData(m_bgImageData));
    // One background page per written page; a subset takes, for each listed page, the PDF
    // page that document page shows.
    std::vector<int> pageMap = m_bgPDFPages;
    if (subset) {
        pageMap.clear();
        for (int page : *pages)
            pageMap.push_back(page >= 1 && page <= int(m_bgPDFPages.size()) ? m_bgPDFPages[size_t(page - 1)] : 0);
    }
    if (const QByteArray pdf = includeData ? backgroundPDFForPages(pageMap) : QByteArray(); !pdf.isEmpty())
        background.insert(PdfDataKey, PropertyList::fromData(pdf));
    dict.insert(BackgroundKey, background);
    dict.insert(QLOptionKey, PropertyList::fromInt(m_qlOption));
    if (m_textOverPages)
        dict.insert(TextOverPagesKey, PropertyList::fromInt(1));
    // The previews show the whole document, also when only some pages are written.
    if (m_qlOption == 1) {
        VekDocument &self = const_cast<VekDocument &>(*this);
        const DocumentPreviewMakers &makers = documentPreviewMakers();
        if (m_qlOptDataT && makers.thumbnailPng)
            if (const QByteArray png = makers.thumbnailPng(self); !png.isEmpty())
                dict.insert(ThumbDataKey, PropertyList::fromData(png));
        if (m_qlOptDataP && makers.previewPdf)
            if (const QByteArray pdf = makers.previewPdf(self); !pdf.isEmpty())
                dict.insert(PdfDataKey, PropertyList::fromData(pdf));
    }
    return dict;
}

QByteArray VekDocument::vekDocumentDataForObjects(const std::vector<std::shared_ptr<VekObject>> &objects,
                                                  const std::optional<std::vector<int>> &pages, bool wholeDocument,
                                                  bool textForm) const
{
    // Either form is written one object's dictionary at a time, each let go once written;
    // a picture that objects share is encoded once.
    const SharedImageEncoding sharedPictures;
    const std::vector<ObjectToWrite> written = objectsToWrite(objects, pages, wholeDocument);
    const PropertyList placeholder = PropertyList::array();
    const std::function<PropertyList(qsizetype)> element = [&](qsizetype i) {
        return dictionaryOfObjectToWrite(written[size_t(i)]);
    };
    const PropertyList dictionary = vekDocumentDictionaryWithObjects(placeholder, pages, wholeDocument);
    if (pages && textForm)
        return textPropertyListData(withReadableBorderCells(dictionary), placeholder, qsizetype(written.size()),
                                    element);
    Archiver archiver;
    archiver.setGeneratedArray(placeholder, qsizetype(written.size()), element);
    if (!archiver.encodeRootObject(dictionary))
        return QByteArray();
    return archiver.archivedData();
}

QByteArray VekDocument::dataOfDocument(bool textForm) const
{
    std::vector<int> everyPage;
    for (int page = 1; page <= m_numPages; ++page)
        everyPage.push_back(page);
    return vekDocumentDataForObjects(m_objects.all(), everyPage, true, textForm);
}

bool VekDocument::writeToFile(const QString &path, bool textForm, DocumentError *error) const
{
    const QByteArray data = dataOfDocument(textForm);
    QString why;
    const bool written = writeWholeFile(path, data, &why);
    if (!written && error)
        *error = {VekantoErrorDomain, 2, why};   // names the file and says why
    return written;
}

// ---- Reading ----

PropertyList VekDocument::vekDocumentDictionaryFromData(const QByteArray &data, DocumentError *error,
                                                        const StreamedArray *streamedObjects)
{
    if (data.size() > 1 && data.startsWith('{')) {
        const PropertyList dict = propertyListFromText(data, nullptr, streamedObjects);
        if (dict.isDictionary())
            return dict;
    }
    const auto archived = unarchivePropertyListWithData(data, streamedObjects);
    if (archived && archived.value->isDictionary())
        return *archived.value;
    if (error)
        *error = unreadableError();
    return {};
}

std::vector<std::shared_ptr<VekObject>>
VekDocument::objectsFromVekDocumentDictionary(const PropertyList &dictionary, QStringList *notes,
                                              const DocumentReadingLimits &limits)
{
    // The list is read in stacking order up to the first object past a bound.
    ObjectListReader reader(limits);
    for (const PropertyList &element : dictionary.value(ObjectsKey).elements())
        reader.take(element);
    return reader.finish(notes);
}

DocumentReadingLimits DocumentReadingLimits::forDataOfSize(qint64 bytes)
{
    DocumentReadingLimits limits;
    limits.objects = std::max<qsizetype>(limits.objects, qsizetype(bytes / 256));
    limits.objectBytes = std::max(limits.objectBytes, 4 * bytes);
    return limits;
}

bool VekDocument::readFromData(const QByteArray &data, DocumentError *error)
{
    // Each object is made as its dictionary is read and the dictionary let go at once, so
    // reading never holds all of them as property lists.
    const DocumentReadingLimits limits = DocumentReadingLimits::forDataOfSize(data.size());
    ObjectListReader reader(limits);
    const StreamedArray streamedObjects{ObjectsKey, [&] { reader.restart(); },
                                        [&](PropertyList &&element) { reader.take(element); }};
    const PropertyList dictionary = vekDocumentDictionaryFromData(data, nullptr, &streamedObjects);
    if (!dictionary.isDictionary()) {
        // An archive that refers again to an object it handed on is read whole, as data that
        // does not read (for its error) is.
        const PropertyList whole = vekDocumentDictionaryFromData(data, error);
        if (!whole.isDictionary())
            return false;
        readFromDocumentDictionary(whole, limits);
        return true;
    }
    QStringList notes;
    std::vector<std::shared_ptr<VekObject>> objects = reader.finish(&notes);
    readFromDocumentDictionary(dictionary, std::move(objects), notes);
    return true;
}

void VekDocument::readFromDocumentDictionary(const PropertyList &dictionary, const DocumentReadingLimits &limits)
{
    QStringList notes;
    std::vector<std::shared_ptr<VekObject>> objects = objectsFromVekDocumentDictionary(dictionary, &notes, limits);
    readFromDocumentDictionary(dictionary, std::move(objects), notes);
}

void VekDocument::readFromDocumentDictionary(const PropertyList &dictionary,
                                             std::vector<std::shared_ptr<VekObject>> objects,
                                             const QStringList &objectNotes)
{
    // Reading is not an edit: nothing of it can be undone.
    m_undo.disableUndoRegistration();
    readDocumentDictionary(dictionary, std::move(objects), objectNotes);
    m_undo.enableUndoRegistration();
    m_undo.removeAllActions();
    documentWasSaved();
}

bool VekDocument::readFromFile(const QString &path, DocumentError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {VekantoErrorDomain, DocumentUnreadableErrorCode, file.errorString()};
        return false;
    }
    // A large file of another kind is refused from its first bytes, not read whole first.
    if (!startsLikeDocumentFile(file.peek(DocumentHeadBytes))) {
        if (error)
            *error = unreadableError();
        return false;
    }
    return readFromData(file.readAll(), error);
}

void VekDocument::readDocumentDictionary(const PropertyList &d, std::vector<std::shared_ptr<VekObject>> objects,
                                         const QStringList &objectNotes)
{
    // The order matters: objects join groups that must exist already, and objects of
    // version "1" files are migrated when they are given their document.
    if (d.value(VersionKey).isString())
        m_documentVersion = d.value(VersionKey).stringValue();
    m_lastWinFrame = d.value(WindowFrameKey).stringValue();
    if (const int pages = d.value(PagesKey).intValue(); pages > 0)
        m_numPages = std::min(pages, 100000);
    if (const int page = d.value(LastCurrentPageKey).intValue(); page > 1)
        m_lastCnrtPg = std::min(page, m_numPages);
    const PropertyList meta = d.value(MetaInfoKey);
    std::optional<QString> *fields[] = {&m_author, &m_title, &m_subject, &m_copyright, &m_keywords};
    for (size_t i = 0; i < std::size(fields); ++i)
        if (const PropertyList value = meta.value(QLatin1String(MetadataKeys[i])); value.isString())
            *fields[i] = value.stringValue();
    // The stored print settings come before the resolution, which keeps their scaling in
    // step; a document without them takes the defaults.
    if (auto info = unarchivePrintInfo(d.value(PrintInfoKey).dataValue()))
        m_printInfo = *info;
    if (d.contains(ResolutionKey))
        setResolution(d.value(ResolutionKey).intValue());
    if (d.contains(DrawAreaSizeKey))
        setDrawAreaSizePerPage(d.value(DrawAreaSizeKey).sizeValue());
    if (const PropertyList link = d.value(LinkTextInfoKey); link.isDictionary()) {
        if (auto color = colorFrom(link.value(QStringLiteral("color"))))
            m_linkTextColor = *color;
        m_linkTextULine = link.value(QStringLiteral("underLine")).intValue();
    }
    if (const PropertyList draw = d.value(DrawInfoKey); draw.isDictionary()) {
        m_useCMYK = draw.value(QStringLiteral("useCMYK")).intValue();
        m_antialiasDraw = draw.value(QStringLiteral("antialias")).intValue();
        m_smoothFonts = draw.value(QStringLiteral("smoothFonts")).intValue();
    }
    if (d.contains(QLOptionKey))
        m_qlOption = d.value(QLOptionKey).intValue();
    m_textOverPages = d.value(TextOverPagesKey).intValue() == 1;
    if (d.contains(ThumbDataKey))
        m_qlOptDataT = 1;
    if (d.contains(PdfDataKey))
        m_qlOptDataP = 1;

    if (const PropertyList groups = d.value(GroupsKey); groups.isDictionary()) {
        for (const QString &id : groups.keys())
            if (!id.isEmpty())
                m_groups.insert(id, VekGroup::groupFromRecord(id, groups.value(id), this));
        breakGroupCycles();
        dropGroupCaches();
    }

    // The objects join the list before they are given their document as read from a file:
    // an object that has the document already would be searched for in the list each time.
    m_readingNotes = objectNotes;
    if (!objects.empty())
        setObjects(objects);
    for (const auto &object : objects)
        object->setDocument(this, true);

    if (const PropertyList border = d.value(BorderInfoKey); border.isDictionary()) {
        m_addBorder = border.value(QStringLiteral("state")).intValue();
        // The cells are kept as they are (and written again), so they keep to the same bound.
        const PropertyList contents = border.value(QStringLiteral("contents"));
        if (m_addBorder != 0 && contents.isDictionary()) {
            if (ExpandedSizes().of(contents) <= DocumentReadingLimits{}.objectBytes)
                m_borderInfo = borderContentsFrom(contents);
            else
                m_readingNotes.append(localizedString(
                    QStringLiteral("The header and footer hold more data than can be opened and were left out.")));
        }
    }

    const PropertyList background = d.value(BackgroundKey);
    if (!background.isDictionary())
        return;
    setBackgroundColor(colorFrom(background.value(QStringLiteral("color"))).value_or(Color::whiteColor()), true);
    // The background PDF brings its own page geometry; the paper, margins, page size and
    // page count the document stored are kept all the same.
    const std::optional<PrintInfo> storedPrintInfo = m_printInfo;
    const Size storedPageSize = m_drawAreaSize;
    const int storedPages = m_numPages;
    if (const QByteArray pdfData = background.value(PdfDataKey).dataValue(); !pdfData.isEmpty()) {
        if (auto pdf = PdfDocument::openData(pdfData))
            setBackgroundPDF(pdf, pdfData);
    }
    if (d.contains(PrintInfoKey) && storedPrintInfo)
        m_printInfo = storedPrintInfo;
    if (d.contains(DrawAreaSizeKey) && storedPageSize != Size())
        m_drawAreaSize = storedPageSize;
    if (d.contains(PagesKey))
        m_numPages = std::max(storedPages, 1);
    if (const QByteArray imageData = background.value(QStringLiteral("imgdata")).dataValue(); !imageData.isEmpty())
        setBackgroundImage(readImageData(imageData), imageData, d.contains(DrawAreaSizeKey) ? storedPageSize : Size());
    // A file without a shadow colour keeps the default one.
    const std::optional<Color> storedShadowColor = colorFrom(background.value(QStringLiteral("shwColor")));
    if (!storedShadowColor)
        takeShadowDefaults();
    m_shadowDefaultsPending = false;
    m_shadowState = background.value(QStringLiteral("shwState")).intValue();
    m_shadowOffset = background.value(QStringLiteral("shwOffset")).floatValue();
    m_shadowAngle = background.value(QStringLiteral("shwAngle")).floatValue();
    m_shadowBlur = background.value(QStringLiteral("shwBlur")).floatValue();
    if (storedShadowColor)
        m_shadowColor = *storedShadowColor;
}

namespace {
DocumentPreviewMakers installedPreviewMakers;
}

const DocumentPreviewMakers &documentPreviewMakers()
{
    return installedPreviewMakers;
}

void setDocumentPreviewMakers(const DocumentPreviewMakers &makers)
{
    installedPreviewMakers = makers;
}
