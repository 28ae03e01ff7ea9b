// The paper and the header and footer settings of a document opened from RTF.
#include "app/document/rtf_page_setup.h"

#include "canvas/text_placement.h"
#include "document/print_info.h"
#include "document/vek_document.h"
#include "platform/foundation/localized_strings.h"
#include "platform/text/rtf.h"

#include <algorithm>
#include <cmath>

namespace {

// The papers taken from a file: from an inch to the largest page a PDF holds.
constexpr float MinPaperSide = 72, MaxPaperSide = 14400;

// The paper's name where its size is a built-in paper's (either way up).
QString paperNameOfSize(Size portrait)
{
    for (const Paper &paper : builtInPapers())
        if (std::abs(paper.size.width - portrait.width) < 1 && std::abs(paper.size.height - portrait.height) < 1)
            return paper.name;
    return {};
}

QString cellKey(const RtfPageText &text)
{
    QString key = text.place == RtfPageText::Place::Header ? QStringLiteral("hd") : QStringLiteral("ft");
    const std::optional<ParagraphStyle> style = text.text.isEmpty() ? std::nullopt
                                                                    : text.text.attributesAt(0).paragraphStyle;
    switch (style ? style->alignment : TextAlignment::Natural) {
    case TextAlignment::Center: key += QLatin1String("Md"); break;
    case TextAlignment::Right: key += QLatin1String("Rt"); break;
    default: key += QLatin1String("Lt"); break;
    }
    switch (text.pages) {
    case RtfPageText::Pages::Even: key += u'E'; break;
    case RtfPageText::Pages::Odd: key += u'O'; break;
    case RtfPageText::Pages::Every: break;
    }
    return key;
}

}   // namespace

void takeRtfPageSetup(VekDocument &document, const RtfPageSetup &setup)
{
    PrintInfo info = document.printInfo();
    if (setup.paperSize) {
        const Size paper{std::clamp(setup.paperSize->width, MinPaperSide, MaxPaperSide),
                         std::clamp(setup.paperSize->height, MinPaperSide, MaxPaperSide)};
        const bool wide = paper.width > paper.height;
        info.paperSize = wide ? Size(paper.height, paper.width) : paper;
        info.orientation = wide ? PrintInfo::Orientation::Landscape : PrintInfo::Orientation::Portrait;
        info.paperName = paperNameOfSize(info.paperSize);
    }
    const std::pair<const std::optional<float> &, float &> margins[] = {{setup.leftMargin, info.leftMargin},
                                                                        {setup.rightMargin, info.rightMargin},
                                                                        {setup.topMargin, info.topMargin},
                                                                        {setup.bottomMargin, info.bottomMargin}};
    for (const auto &[given, margin] : margins)
        if (given)
            margin = *given;
    // Margins that leave less than an inch of the paper are the document's own, not the file's.
    const Size paper = info.orientedPaperSize();
    if (paper.width - info.leftMargin - info.rightMargin < MinPaperSide
        || paper.height - info.topMargin - info.bottomMargin < MinPaperSide) {
        const PrintInfo before = document.printInfo();
        info.leftMargin = before.leftMargin;
        info.rightMargin = before.rightMargin;
        info.topMargin = before.topMargin;
        info.bottomMargin = before.bottomMargin;
    }
    document.setPrintInfo(info);
    document.setDrawAreaSizePerPage(document.drawAreaSizePerPaper());

    if (setup.texts.empty())
        return;
    // The file's cells replace the default ones; the date keeps the document's default form.
    PropertyList border = document.borderInfoWithDefaults();
    for (const QString &key : border.keys())
        if (key.startsWith(QLatin1String("hd")) || key.startsWith(QLatin1String("ft")))
            border.remove(key);
    for (const RtfPageText &text : setup.texts)
        border.insert(cellKey(text), PropertyList::fromData(RTFDFromRange(text.text, {0, text.text.length()})));
    border.insert(QStringLiteral("exFirst"), PropertyList::fromInt(setup.firstPageBare ? 1 : 0));
    document.setBorderInfo(border);
    document.setAddBorder(1);
}

void putHeadersInsidePages(VekDocument &document, const RtfPageSetup &setup, const PageInsets &margins)
{
    if (setup.texts.empty())
        return;
    // A negative gap puts the header and footer inside the page, that far from its edges.
    document.updateBorderInfoForKey(PropertyList::fromFloat(-setup.headerDistance), QStringLiteral("pad"));
    document.updateBorderInfoForKey(PropertyList::fromFloat(-setup.footerDistance), QStringLiteral("padFt"));
    document.updateBorderInfoForKey(PropertyList::fromFloat(margins.left), QStringLiteral("insetL"));
    document.updateBorderInfoForKey(PropertyList::fromFloat(margins.right), QStringLiteral("insetR"));
}

QString rtfPageSetupLoss(const RtfPageSetup &setup)
{
    if (setup.lost.isEmpty())
        return {};
    return localizedString(QStringLiteral("Headers and footers keep their text only; these were left out: %1."))
        .arg(setup.lost.join(QLatin1String(", ")));
}
