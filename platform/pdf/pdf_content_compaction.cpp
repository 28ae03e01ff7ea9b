// PdfRewriter::compactContents: makes page contents smaller without changing what they show
// (the passes are in pdf_content_passes.cpp), reading each page's streams through QPDF.
#include "platform/pdf/pdf_content_compaction.h"
#include "platform/pdf/pdf_rewriter.h"
#include "platform/pdf/pdf_rewriter_private.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The streams of the page's contents, in order.
std::vector<QPDFObjectHandle> contentStreams(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    return contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
}

// The packed length of the page's contents.
size_t packedLength(QPDFPageObjectHelper &page)
{
    size_t packed = 0;
    for (QPDFObjectHandle &stream : contentStreams(page))
        if (stream.isStream() && stream.getDict().getKey("/Length").isInteger())
            packed += size_t(std::max<long long>(0, stream.getDict().getKey("/Length").getIntValue()));
    return packed;
}

// Reads a page's contents into operators as they are unpacked, so that the unpacked
// stream is never held whole. Counts what it read: a page longer than the operators can
// hold is left as it is.
class OperatorReader : public Pipeline {
public:
    explicit OperatorReader(ContentOperators &content) : Pipeline("page contents", nullptr), m_content(content) {}
    void write(unsigned char const *data, size_t length) override
    {
        m_length += length;
        if (!tooLong())
            m_content.feed(std::string_view(reinterpret_cast<const char *>(data), length));
    }
    void finish() override {}
    bool tooLong() const { return m_length > LongestCompactedContents; }

private:
    ContentOperators &m_content;
    size_t m_length = 0;
};

// The compacted contents of the page, or nothing for a page too long to compact. The passes
// rewrite the operator list in place.
std::optional<std::string> compacted(QPDFPageObjectHelper &page, size_t sizeGuess)
{
    ContentOperators content;
    content.reserve(sizeGuess);
    OperatorReader reader(content);
    // Each stream straight into the reader: the page's own way to read its contents joins
    // them in one buffer first.
    for (QPDFObjectHandle &stream : contentStreams(page)) {
        if (!stream.isStream() || !stream.pipeStreamData(&reader, 0, qpdf_dl_specialized))
            return std::nullopt;
        reader.write(reinterpret_cast<const unsigned char *>("\n"), 1);   // streams end between operators
    }
    if (reader.tooLong())
        return std::nullopt;
    content.finish();
    return compactedText(content);
}

}   // namespace

bool PdfRewriter::compactContents()
{
    if (!d->open)
        return fail(QStringLiteral("no document is open"));
    try {
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(d->pdf).getAllPages()) {
            const std::optional<std::string> text = compacted(page, unpackedSizeGuess(packedLength(page)));
            if (!text)
                continue;
            QPDFObjectHandle contents = d->pdf.newStream();
            contents.replaceStreamData(deflatedContents(*text), QPDFObjectHandle::newName("/FlateDecode"),
                                       QPDFObjectHandle::newNull());
            page.getObjectHandle().replaceKey("/Contents", contents);
        }
        return true;
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
