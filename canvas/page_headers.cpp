// Headers and footers of printed pages: cells, variables and tab stops.
#include "canvas/page_headers.h"

#include "document/vek_document.h"
#include "model/calendar_date_format.h"
#include "platform/text/rtf.h"
#include "platform/text/text_drawing.h"

#include <pwd.h>
#include <unistd.h>

#include <array>

namespace {

// Longer names first, so that "#VPAGETOTAL" is not read as "#VPAGE" followed by "TOTAL".
const std::array<QString, 5> VariableNames = {QStringLiteral("#VPAGETOTAL"), QStringLiteral("#VPAGE"),
                                              QStringLiteral("#VDATE"), QStringLiteral("#VTITLE"),
                                              QStringLiteral("#VAUTHOR")};

QString valueOf(const QString &name, const PageVariables &v)
{
    // Any name not matched above gives the author, so only names from VariableNames should reach
    // this function, as changeVarToConst ensures.
    if (name == QLatin1String("#VPAGETOTAL"))
        return QString::number(v.pageCount);
    if (name == QLatin1String("#VPAGE"))
        return QString::number(v.page);
    if (name == QLatin1String("#VDATE"))
        return describeDate(v.now, v.dateFormat.isEmpty() ? DefaultCalendarFormat : v.dateFormat);
    if (name == QLatin1String("#VTITLE"))
        return v.title;
    return v.author;
}

QString userFullName()
{
    // The current user's password entry; without one, the name is empty.
    const passwd *entry = getpwuid(getuid());
    if (!entry)
        return {};
    // The comment field holds the full name first, then other entries after commas.
    QString name = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
    // The login name stands in when the comment field holds no full name.
    return name.isEmpty() ? QString::fromLocal8Bit(entry->pw_name) : name;
}

std::optional<AttributedString> cell(VekDocument &document, const QString &key)
{
    const QByteArray data = document.borderInfoWithDefaults().value(key).dataValue();
    // A key with no data gives no cell, which is not the same as an empty one.
    if (data.isEmpty())
        return std::nullopt;
    return attributedStringWithRTFD(data);
}

std::optional<AttributedString> composeLine(VekDocument &document, const PageVariables &variables, float pageWidth,
                                            const QString &prefix)
{
    const bool even = variables.page % 2 == 0;
    std::array<AttributedString, 3> parts;
    const std::array<QString, 3> positions = {QStringLiteral("Lt"), QStringLiteral("Md"), QStringLiteral("Rt")};
    bool any = false;
    for (size_t i = 0; i < 3; ++i) {
        const QString key = prefix + positions[i];
        std::optional<AttributedString> text = cell(document, key);
        if (text)
            text = changeVarToConst(*text, variables);
        // The cell for both parities comes first; when it is missing or empty after substitution,
        // the even or odd cell is used. For example, for page 4 the header's left cell is "hdLt",
        // then "hdLtE".
        if (!text || text->isEmpty()) {
            text = cell(document, key + (even ? QStringLiteral("E") : QStringLiteral("O")));
            if (text)
                text = changeVarToConst(*text, variables);
        }
        if (text && !text->isEmpty()) {
            parts[i] = *text;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;

    // The left part opens the line even when it is empty, so the middle and right parts still
    // reach their tabs.
    AttributedString line = parts[0];
    ParagraphStyle style;
    auto addTab = [&](const AttributedString &part, TextTabType type, float location) {
        // Each tab takes the attributes of its part's first character, so it matches that part's
        // font; the parts used here are not empty.
        const TextAttributes attributes = part.attributesAt(0);
        line.append(AttributedString(QStringLiteral("\t"), attributes));
        line.append(part);
        style.tabStops.append(TextTab{type, location});
    };
    // The middle part is centred on half the width and the right part ends at the full width; for
    // example, with a width of 500 the tab stops are at 250 and 500.
    if (!parts[1].isEmpty())
        addTab(parts[1], TextTabType::Center, pageWidth * 0.5f);
    if (!parts[2].isEmpty())
        addTab(parts[2], TextTabType::Right, pageWidth);
    if (!style.tabStops.isEmpty())
        line.modifyAttributes({0, line.length()}, [&](TextAttributes &a) { a.paragraphStyle = style; });
    return line;
}

}   // namespace

PageVariables pageVariablesFor(VekDocument &document, int page, int pageCount, const QString &displayName)
{
    PageVariables v;
    v.page = page;
    v.pageCount = pageCount;
    // The display name stands in for a missing title, and the user's full name for a missing
    // author.
    v.title = document.title().isEmpty() ? displayName : document.title();
    v.author = document.author().isEmpty() ? userFullName() : document.author();
    v.dateFormat = document.borderInfoWithDefaults().value(QStringLiteral("frmDate")).stringValue();
    return v;
}

AttributedString changeVarToConst(const AttributedString &text, const PageVariables &variables)
{
    AttributedString result = text;
    int at = 0;
    // The length is read again on each pass, since each replacement changes it.
    while (at < result.length()) {
        const QString &chars = result.string();
        const QString *found = nullptr;
        for (const QString &name : VariableNames) {
            if (QStringView(chars).mid(at).startsWith(name)) {
                found = &name;
                break;
            }
        }
        if (!found) {
            ++at;
            continue;
        }
        // The value takes the attributes of the variable's first character.
        TextAttributes attributes = result.attributesAt(at);
        const QString value = valueOf(*found, variables);
        result.replaceCharacters({at, int(found->length())}, AttributedString(value, attributes));
        // For example, "#VPAGE of #VPAGETOTAL" on page 3 of 12 becomes "3 of 12".
        at += int(value.length());   // what was put in is not searched again
    }
    return result;
}

std::optional<AttributedString> pageHeader(VekDocument &document, const PageVariables &variables, float pageWidth)
{
    return composeLine(document, variables, pageWidth, QStringLiteral("hd"));
}

std::optional<AttributedString> pageFooter(VekDocument &document, const PageVariables &variables, float pageWidth)
{
    return composeLine(document, variables, pageWidth, QStringLiteral("ft"));
}

PageFurniturePlace pageFurniturePlace(VekDocument &document)
{
    const PropertyList &info = document.borderInfoWithDefaults();
    const PropertyList pad = info.value(QStringLiteral("pad")), footerPad = info.value(QStringLiteral("padFt"));
    // "padFt" is used when it tests true; otherwise the footer keeps the header's pad.
    return {pad.floatValue(), (footerPad ? footerPad : pad).floatValue(),
            info.value(QStringLiteral("insetL")).floatValue(), info.value(QStringLiteral("insetR")).floatValue()};
}

bool pageShowsHeaderAndFooter(VekDocument &document, int page, int pageCount)
{
    if (!document.addBorder())
        return false;
    const PropertyList &info = document.borderInfoWithDefaults();
    // In a one-page document page 1 is both first and last, so either setting hides its header and
    // footer.
    if (page == 1 && info.value(QStringLiteral("exFirst")).intValue() == 1)
        return false;
    return !(page == pageCount && info.value(QStringLiteral("exLast")).intValue() == 1);
}

std::optional<PageFurniture> pageFurnitureFor(VekDocument &document, int page, int pageCount, Size pageSize,
                                              const QString &displayName)
{
    if (!pageShowsHeaderAndFooter(document, page, pageCount))
        return std::nullopt;
    const PageVariables variables = pageVariablesFor(document, page, pageCount, displayName);
    const PageFurniturePlace place = pageFurniturePlace(document);
    // The header and footer are laid out between the insets, and their tab stops are measured in
    // this width.
    const float width = pageSize.width - place.insetLeft - place.insetRight;
    PageFurniture furniture{pageHeader(document, variables, width), pageFooter(document, variables, width), {}, {}};
    if (furniture.header) {
        const float height = attributedStringSize(*furniture.header).height;
        // With a pad of 0 or more, the header ends pad above the page's top; with a pad below 0,
        // it starts |pad| inside. For example, pad 10 and height 14 give y -24, and pad -10 gives
        // y 10.
        furniture.headerAt = {place.insetLeft, place.pad < 0 ? -place.pad : -place.pad - height};
    }
    if (furniture.footer) {
        const float height = attributedStringSize(*furniture.footer).height, pad = place.footerPad;
        // With a pad of 0 or more, the footer starts pad below the page's bottom; with a pad below
        // 0, it ends |pad| above it. For example, page height 800 and pad 10 give 810; pad -10
        // with height 14 gives 776.
        furniture.footerAt = {place.insetLeft, pad < 0 ? pageSize.height + pad - height : pageSize.height + pad};
    }
    // A page that shows furniture but has no cells filled still gets none.
    if (!furniture.header && !furniture.footer)
        return std::nullopt;
    return furniture;
}

void drawPageFurniture(const PageFurniture &furniture, Point pageOrigin)
{
    // The stored positions are offsets from the page's origin, so the same furniture draws on any
    // page rectangle.
    const auto at = [&](Point offset) { return Point(pageOrigin.x + offset.x, pageOrigin.y + offset.y); };
    if (furniture.header)
        drawAttributedStringAtPoint(*furniture.header, at(furniture.headerAt));
    if (furniture.footer)
        drawAttributedStringAtPoint(*furniture.footer, at(furniture.footerAt));
}
