// PdfRewriter::rewriteToUnicodeMaps: the character maps of the document's fonts, changed
// together and written back one entry per code.
#include "platform/pdf/pdf_rewriter.h"
#include "platform/pdf/pdf_rewriter_private.h"
#include "platform/pdf/to_unicode_map.h"

#include <qpdf/QPDFObjGen.hh>

#include <set>

// Gathers the ToUnicode stream of every font dictionary whose map reads, hands all the maps to
// change at once, then writes each map back into the stream it came from; false only when no
// document is open.
bool PdfRewriter::rewriteToUnicodeMaps(const std::function<void(std::vector<ToUnicodeMap> &)> &change)
{
    if (!d->open)
        return fail(QStringLiteral("No document is open."));
    std::vector<QPDFObjectHandle> streams;
    std::vector<ToUnicodeMap> maps;
    // A stream shared by several fonts is gathered once, so change sees its map once and it is
    // written back once.
    std::set<QPDFObjGen> seen;
    for (QPDFObjectHandle object : d->pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font"))
            continue;
        QPDFObjectHandle stream = object.getKey("/ToUnicode");
        if (!stream.isStream() || !seen.insert(stream.getObjGen()).second)
            continue;
        std::shared_ptr<Buffer> data;
        try {
            data = stream.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception &) {
            continue;   // a map that does not decode is left as it is
        }
        const std::string_view text(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
        // Streams and maps grow together only here, so maps[i] belongs to streams[i] when written
        // back.
        if (std::optional<ToUnicodeMap> map = readToUnicodeMap(text)) {
            streams.push_back(stream);
            maps.push_back(std::move(*map));
        }
    }
    change(maps);
    // Each stream gets its written map with null filter and decode parameters, so the data is
    // stored unencoded.
    for (size_t i = 0; i < streams.size(); ++i)
        streams[i].replaceStreamData(writtenToUnicodeMap(maps[i]), QPDFObjectHandle::newNull(),
                                     QPDFObjectHandle::newNull());
    return true;
}
