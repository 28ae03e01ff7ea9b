// Text opened from a file: a short one as one box sized to it, a long one flowed through
// linked boxes that fill as many pages as it needs, as one undo step.
#include "canvas/page_geometry.h"
#include "canvas/text_placement.h"
#include "document/vek_document.h"
#include "model/vek_obj_text.h"
#include "tests/support/gui_app.h"

#include <gtest/gtest.h>

namespace {

// "w1 w2 ... wN", one paragraph every `perParagraph` words.
AttributedString numberedWords(int count, int perParagraph, float size = 12)
{
    TextAttributes attributes;
    attributes.font = Font{QStringLiteral("DejaVuSans"), size};
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("w%1").arg(i)
                + (i == count              ? QString()
                   : i % perParagraph == 0 ? QStringLiteral("\n")
                                           : QStringLiteral(" "));
    return AttributedString(text, attributes);
}

struct BoxState {
    QString text;
    Rect bounds;
    bool linked;
    bool operator==(const BoxState &o) const { return text == o.text && bounds == o.bounds && linked == o.linked; }
};

struct Pages {
    Pages()
    {
        ensureGuiApp();
        doc.setDrawAreaSizePerPage({200, 150});
    }
    std::vector<BoxState> state() const
    {
        std::vector<BoxState> all;
        for (const auto &object : doc.objects()) {
            const auto box = std::dynamic_pointer_cast<VekObjText>(object);
            all.push_back({box ? box->contents().string() : QString(), object->bounds(), object->groupWithNext()});
        }
        return all;
    }
    // The chain's text as it reads, without the hyphens the flow added at box ends.
    QString chainText(const FlowedText &flowed) const
    {
        QString all;
        for (const auto &box : flowed.boxes) {
            const AttributedString &text = box->contents().text();
            const int last = text.length() - 1;
            all += last >= 0 && text.attributesAt(last).insertedHyphen ? text.string().left(last) : text.string();
        }
        return all;
    }

    VekDocument doc;
};

}   // namespace

TEST(OpenedText, ALongTextFillsAPageBoxOnEveryPageItNeedsAsOneUndoStep)
{
    Pages f;
    const AttributedString text = numberedWords(600, 40);
    const FlowedText flowed = placeOpenedText(f.doc, text);

    ASSERT_GT(flowed.boxes.size(), 3u);
    EXPECT_TRUE(flowed.complete);
    EXPECT_EQ(f.doc.numberOfPages(), int(flowed.boxes.size()));
    ASSERT_EQ(f.doc.objects().size(), flowed.boxes.size());
    for (size_t i = 0; i < flowed.boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.doc.objects()[i], flowed.boxes[i]);
        EXPECT_EQ(flowed.boxes[i]->bounds(), pageRect(f.doc, int(i) + 1));
        EXPECT_EQ(flowed.boxes[i]->groupWithNext(), i + 1 < flowed.boxes.size());
        EXPECT_GT(flowed.boxes[i]->contents().length(), 0);
    }
    EXPECT_EQ(f.chainText(flowed), text.string());

    // The boxes end where the chain's own flow ends them: flowing it again moves nothing.
    const auto after = f.state();
    flowed.boxes.front()->controlConnection();
    EXPECT_EQ(f.state(), after);

    UndoManager &undo = *f.doc.undoManager();
    undo.closeEventGroup();
    undo.undo();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(f.doc.objects().empty());
    EXPECT_EQ(f.doc.numberOfPages(), 1);
    while (undo.canRedo())
        undo.redo();
    EXPECT_EQ(f.state(), after);
    EXPECT_EQ(f.doc.numberOfPages(), int(flowed.boxes.size()));
}

TEST(OpenedText, ATextThatFitsOnThePageIsOneBoxSizedToIt)
{
    Pages f;
    const FlowedText flowed = placeOpenedText(f.doc, numberedWords(6, 10));
    ASSERT_EQ(flowed.boxes.size(), 1u);
    EXPECT_TRUE(flowed.complete);
    EXPECT_EQ(f.doc.numberOfPages(), 1);
    const Rect bounds = flowed.boxes.front()->bounds();
    EXPECT_EQ(bounds.origin, (Point{0, 0}));
    EXPECT_LT(bounds.width(), 150);
    EXPECT_LT(bounds.height(), 40);
}

TEST(OpenedText, ALineTallerThanAPageKeepsTheRestInItsBoxAndSaysSo)
{
    Pages f;
    // A paragraph of words 400 points high between two of plain words.
    AttributedString text = numberedWords(200, 20);
    text.append(AttributedString(QStringLiteral("\n")));
    text.append(numberedWords(3, 10, 400));
    text.append(AttributedString(QStringLiteral("\n")));
    text.append(numberedWords(20, 10));
    const FlowedText flowed = placeOpenedText(f.doc, text);

    EXPECT_FALSE(flowed.complete);
    ASSERT_GT(flowed.boxes.size(), 1u);
    EXPECT_EQ(f.chainText(flowed), text.string());
    const QString last = flowed.boxes.back()->contents().string();
    EXPECT_TRUE(last.contains(QStringLiteral("w1 w2 w3\nw1 w2")));
    EXPECT_TRUE(last.endsWith(QStringLiteral("w19 w20")));
    EXPECT_EQ(f.doc.numberOfPages(), int(flowed.boxes.size()));
}

// A short text with page breaks (as RTF's \page reads) begins each part in its own page's
// box; insets keep the page's margins free around each box.
TEST(OpenedText, APageBreakStartsTheNextPagesBoxAndInsetsKeepMarginsFree)
{
    for (const PageInsets &insets : {PageInsets{}, PageInsets{10, 20, 30, 40}}) {
        Pages f;
        const QString brk = QString(QChar(BoxBreakCharacter));
        TextAttributes attributes;
        attributes.font = Font{QStringLiteral("DejaVuSans"), 12};
        const FlowedText flowed = placeOpenedText(
            f.doc,
            AttributedString(QStringLiteral("One") + brk + QStringLiteral("Two") + brk + QStringLiteral("Three"),
                             attributes),
            insets);
        ASSERT_EQ(flowed.boxes.size(), 3u);
        EXPECT_TRUE(flowed.complete);
        EXPECT_EQ(f.doc.numberOfPages(), 3);
        const QString parts[] = {QStringLiteral("One") + brk, QStringLiteral("Two") + brk, QStringLiteral("Three")};
        for (int i = 0; i < 3; ++i) {
            const Rect page = pageRect(f.doc, i + 1);
            EXPECT_EQ(flowed.boxes[size_t(i)]->contents().string(), parts[i]);
            EXPECT_EQ(flowed.boxes[size_t(i)]->bounds(),
                      Rect(page.minX() + insets.left, page.minY() + insets.top,
                           page.width() - insets.left - insets.right, page.height() - insets.top - insets.bottom));
        }
    }
}

// A part that exactly fills its page before a page break ends there: the break, whether it
// ends the part's last line or stands on an empty line of its own, starts no empty page.
TEST(OpenedText, APageBreakAfterAFullPageStartsNoEmptyPage)
{
    const QString brk = QString(QChar(BoxBreakCharacter));
    // The lines a page holds: the first box of a long text of one word a line.
    int lines = 0;
    {
        Pages f;
        const FlowedText flowed = placeOpenedText(f.doc, numberedWords(100, 1));
        lines = int(flowed.boxes.front()->contents().string().count(u'\n'));
        ASSERT_GT(lines, 2);
    }
    for (const QString &end : {brk, QStringLiteral("\n") + brk}) {
        SCOPED_TRACE(end.size());
        Pages f;
        AttributedString text = numberedWords(lines, 1);
        text.append(AttributedString(end + QStringLiteral("after"), text.attributesAt(0)));
        const FlowedText flowed = placeOpenedText(f.doc, text);
        ASSERT_EQ(flowed.boxes.size(), 2u);
        EXPECT_EQ(f.doc.numberOfPages(), 2);
        EXPECT_EQ(flowed.boxes.back()->contents().string(), QStringLiteral("after"));
        EXPECT_EQ(f.chainText(flowed), text.string());
    }
}
