// RTF pages: the paper and margins of the document and of its first section (which wins),
// and headers and footers, each read as text of its own while the main text waits. Their
// page-number and date fields become the document's header variables.
#include "platform/text/rtf_control_words.h"
#include "platform/text/rtf_reader_private.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using Place = RtfPageText::Place;
using Pages = RtfPageText::Pages;

// The first section's paper words, until the first section ends; the document's always.
RtfPaperWords *sectionPaper(RtfReader &r)
{
    return r.m_firstSectionEnded ? nullptr : &r.m_sectionPaper;
}

template <std::optional<int> RtfPaperWords::*Field>
void documentLength(RtfReader &r, RtfGroupState &, const RtfParameter &p)
{
    r.m_documentPaper.*Field = p.n;
}

template <std::optional<int> RtfPaperWords::*Field>
void sectionLength(RtfReader &r, RtfGroupState &, const RtfParameter &p)
{
    if (RtfPaperWords *paper = sectionPaper(r))
        paper->*Field = p.n;
}

// A header or footer group. Left and right pages differ only in a file that asks for facing
// pages.
// How far the first section's headers or footers stand from the paper's edge.
template <float RtfReader::*Distance> void pageTextDistance(RtfReader &r, RtfGroupState &, const RtfParameter &p)
{
    if (!r.m_firstSectionEnded)
        r.*Distance = std::max(0.0f, p.twips);
}

template <Place P, Pages FacingPages> void pageText(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.startPageText(P, r.m_facingPages ? FacingPages : Pages::Every, false);
}

template <Place P> void firstPageText(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    r.startPageText(P, Pages::Every, true);
}

template <char16_t... Chars> void variable(RtfReader &r, RtfGroupState &, const RtfParameter &)
{
    if (!r.inPageText())
        return;   // a page number in the text has no page to count yet
    for (const char16_t c : {Chars...})
        r.handleText(QChar(c));
}

// The variable a field instruction stands for in a header; empty for other fields.
QString fieldVariable(const QString &instruction)
{
    static const QRegularExpression firstWord(QStringLiteral("^\\s*([A-Za-z]+)"));
    const QString name = firstWord.match(instruction).captured(1).toUpper();
    if (name == QLatin1String("PAGE"))
        return QStringLiteral("#VPAGE");
    if (name == QLatin1String("NUMPAGES") || name == QLatin1String("SECTIONPAGES"))
        return QStringLiteral("#VPAGETOTAL");
    if (name == QLatin1String("DATE") || name == QLatin1String("TIME") || name == QLatin1String("PRINTDATE")
        || name == QLatin1String("SAVEDATE") || name == QLatin1String("CREATEDATE"))
        return QStringLiteral("#VDATE");
    return {};
}

bool sameText(const RtfPageText &a, const RtfPageText &b)
{
    return a.place == b.place && a.pages == b.pages && a.text.string() == b.text.string();
}

void addOnce(QStringList &list, const QString &entry)
{
    if (!list.contains(entry))
        list << entry;
}

}   // namespace

const RtfWordTable &pageSetupWords()
{
    static const RtfWordTable table = {
        {"paperw", documentLength<&RtfPaperWords::width>},
        {"paperh", documentLength<&RtfPaperWords::height>},
        {"margl", documentLength<&RtfPaperWords::left>},
        {"margr", documentLength<&RtfPaperWords::right>},
        {"margt", documentLength<&RtfPaperWords::top>},
        {"margb", documentLength<&RtfPaperWords::bottom>},
        {"landscape", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_documentPaper.landscape = true; }},
        {"pgwsxn", sectionLength<&RtfPaperWords::width>},
        {"pghsxn", sectionLength<&RtfPaperWords::height>},
        {"marglsxn", sectionLength<&RtfPaperWords::left>},
        {"margrsxn", sectionLength<&RtfPaperWords::right>},
        {"margtsxn", sectionLength<&RtfPaperWords::top>},
        {"margbsxn", sectionLength<&RtfPaperWords::bottom>},
        {"lndscpsxn",
         [](RtfReader &r, RtfGroupState &, const RtfParameter &) {
             if (RtfPaperWords *paper = sectionPaper(r))
                 paper->landscape = true;
         }},
        {"sectd",
         [](RtfReader &r, RtfGroupState &, const RtfParameter &) {
             if (RtfPaperWords *paper = sectionPaper(r))
                 *paper = RtfPaperWords{};
         }},
        {"headery", pageTextDistance<&RtfReader::m_headerDistance>},
        {"footery", pageTextDistance<&RtfReader::m_footerDistance>},
        {"titlepg", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_titlePage = true; }},
        {"facingp", [](RtfReader &r, RtfGroupState &, const RtfParameter &) { r.m_facingPages = true; }},
        {"header", pageText<Place::Header, Pages::Every>},
        {"headerl", pageText<Place::Header, Pages::Even>},
        {"headerr", pageText<Place::Header, Pages::Odd>},
        {"headerf", firstPageText<Place::Header>},
        {"footer", pageText<Place::Footer, Pages::Every>},
        {"footerl", pageText<Place::Footer, Pages::Even>},
        {"footerr", pageText<Place::Footer, Pages::Odd>},
        {"footerf", firstPageText<Place::Footer>},
        {"chpgn", variable<u'#', u'V', u'P', u'A', u'G', u'E'>},
        {"chdate", variable<u'#', u'V', u'D', u'A', u'T', u'E'>},
    };
    return table;
}

void RtfReader::startPageText(RtfPageText::Place place, RtfPageText::Pages pages, bool firstPage)
{
    // Inside another destination, header or note it is not read.
    if (state().destination != RtfDestination::Text || inPageText() || m_notes.main.depth != 0) {
        state().destination = RtfDestination::Skip;
        return;
    }
    setTextAside(m_pageText.main);
    m_pageText.current = RtfPageText{place, pages, {}};
    m_pageText.firstPage = firstPage;
    m_pageText.laterSection = m_firstSectionEnded;
}

void RtfReader::endPageText()
{
    flushText();
    if (paragraphHasText())
        endParagraph();
    AttributedString text = restoreText(m_pageText.main);
    // The last paragraph's mark ends the header; it is not a line of its own.
    int length = text.length();
    while (length > 0 && isParagraphSeparator(text.string().at(length - 1)))
        --length;
    RtfPageText read = m_pageText.current;
    read.text = text.substring({0, length});

    if (m_pageText.laterSection) {
        // A later section's header is kept only where it repeats the first section's.
        const bool repeats = std::any_of(m_pageTexts.begin(), m_pageTexts.end(),
                                         [&](const RtfPageText &kept) { return sameText(kept, read); });
        if (!repeats && !read.text.string().trimmed().isEmpty())
            addOnce(m_pageTextLosses, QStringLiteral("the headers and footers of later sections"));
        return;
    }
    std::vector<RtfPageText> &texts = m_pageText.firstPage ? m_firstPageTexts : m_pageTexts;
    std::erase_if(texts, [&](const RtfPageText &t) { return t.place == read.place && t.pages == read.pages; });
    if (!read.text.string().trimmed().isEmpty())
        texts.push_back(std::move(read));
}

bool RtfReader::putPageField()
{
    if (!inPageText())
        return false;
    const QString name = fieldVariable(m_fieldInstruction);
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        handleText(c);
    return true;
}

void RtfReader::leaveOutPageTextPicture()
{
    addOnce(m_pageTextLosses, QStringLiteral("a picture in a header or footer"));
}

RtfPageSetup RtfReader::pageSetup() const
{
    RtfPageSetup setup;
    const RtfPaperWords &d = m_documentPaper, &s = m_sectionPaper;
    const auto points = [](const std::optional<int> &section, const std::optional<int> &document) {
        const std::optional<int> twips = section ? section : document;
        return twips ? std::optional<float>(std::max(0, *twips) / 20.0f) : std::nullopt;
    };
    const std::optional<float> width = points(s.width, d.width), height = points(s.height, d.height);
    setup.landscape = s.landscape || d.landscape;
    if (width && height && *width > 0 && *height > 0) {
        // A landscape file whose sizes are given upright lies turned all the same.
        const bool turn = setup.landscape && *width < *height;
        setup.paperSize = turn ? Size(*height, *width) : Size(*width, *height);
    }
    setup.leftMargin = points(s.left, d.left);
    setup.rightMargin = points(s.right, d.right);
    setup.topMargin = points(s.top, d.top);
    setup.bottomMargin = points(s.bottom, d.bottom);
    setup.headerDistance = m_headerDistance;
    setup.footerDistance = m_footerDistance;
    setup.texts = m_pageTexts;
    setup.lost = m_pageTextLosses;

    if (m_titlePage) {
        // The first page shows its own header and footer (none where the file gives none):
        // kept only where that is the other pages' or nothing at all.
        const auto textOf = [](const std::vector<RtfPageText> &texts, Place place) {
            QString joined;
            for (const RtfPageText &t : texts)
                if (t.place == place && t.pages != Pages::Even)
                    joined += t.text.string();
            return joined;
        };
        const bool bare = m_firstPageTexts.empty();
        const bool same = textOf(m_firstPageTexts, Place::Header) == textOf(m_pageTexts, Place::Header)
                          && textOf(m_firstPageTexts, Place::Footer) == textOf(m_pageTexts, Place::Footer);
        setup.firstPageBare = bare && !m_pageTexts.empty();
        if (!bare && !same)
            setup.lost << QStringLiteral("the first page's own header or footer");
    }
    return setup;
}
