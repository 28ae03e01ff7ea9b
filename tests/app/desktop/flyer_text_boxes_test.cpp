// Text boxes of a two-page flyer as a new user makes them: a box fitted to its text keeps its
// words whole when the text grows larger, and a box fitted to its text takes on all the text
// that linking pours into it.
#include "tests/app/desktop/desktop_driver.h"

#include "model/vek_obj_text.h"
#include "model/vek_obj_text_layout.h"

namespace {

std::shared_ptr<VekObjText> frontTextBox(const VekDocument &document)
{
    return document.objects().empty() ? nullptr : std::dynamic_pointer_cast<VekObjText>(document.objects().front());
}

// The words the box's lines break inside of ("Sum|mer"), as the box lays its text out.
QStringList wordsBrokenAcrossLines(VekObjText &box)
{
    const QString text = box.contents().string();
    QStringList broken;
    TextBoxLayout layout(box, box.contents().text(), box.bounds().size);
    for (const LineFragment &line : layout.layoutManager().lineFragments()) {
        const int end = line.characters.end();
        if (end <= 0 || end >= text.size() || text[end - 1].isSpace() || text[end].isSpace())
            continue;
        int start = end, stop = end;
        while (start > 0 && !text[start - 1].isSpace())
            --start;
        while (stop < text.size() && !text[stop].isSpace())
            ++stop;
        broken << text.mid(start, end - start) + u'|' + text.mid(end, stop - end);
    }
    return broken;
}

// A text box drawn with the Text tool from `from` to `to`, `text` typed into it and the
// editing ended by a click on an empty spot: the box fits its text.
std::shared_ptr<VekObjText> typeBox(CanvasDriver &canvas, const std::function<void(const QString &)> &chooseTool,
                                    Point from, Point to, const QString &text, Point away)
{
    chooseTool(QStringLiteral("Text"));
    canvas.drag(from, to);
    canvas.type(text);
    chooseTool(QStringLiteral("Arrow"));
    canvas.click(away.x, away.y);
    return frontTextBox(canvas.window.document());
}

}   // namespace

// Format > Font > Size on the whole text of a box fitted to it: the next fit widens the box
// to the widest word at the new size instead of breaking words across lines.
TEST_F(WindowTest, AFitNeverBreaksAWordTheBoxHeldOnOneLine)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    activate(window);
    CanvasDriver canvas(window);
    const auto choose = [this](const QString &tool) { chooseTool(tool); };
    const struct Case {
        const char *text;
        const char *size;   // the Format menu's size item
    } cases[] = {
        {"Summer Fair 2026", "36"},
        {"Summer Fair 2026", "72"},
        {"Fireworks", "48"},
        {"On the green at noon", "24"},
    };
    float top = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.size);
        const auto box = typeBox(canvas, choose, {40, top}, {420, top + 60}, QString::fromUtf8(c.text), {1000, 700});
        ASSERT_TRUE(box);
        EXPECT_EQ(window.document().undoManager()->undoActionName(), QStringLiteral("Fit to Text"));
        ASSERT_LT(box->bounds().width(), 380);   // shrunk to the 12-point text
        const Rect fitted = box->bounds();

        canvas.doubleClick(fitted.minX() + 4, fitted.midY());
        ASSERT_EQ(canvas.view.editingObject(), box);
        canvas.key(Qt::Key_A, Qt::ControlModifier);
        QAction *size = menuItem(window, QStringLiteral("Format"), QString::fromLatin1(c.size));
        ASSERT_TRUE(size);
        size->trigger();
        QCoreApplication::processEvents();
        canvas.click(1000, 700);
        ASSERT_FALSE(canvas.view.editingObject());
        ASSERT_EQ(box->contents().text().attributesAt(0).font->size, QString::fromLatin1(c.size).toFloat());

        EXPECT_EQ(wordsBrokenAcrossLines(*box), QStringList());
        EXPECT_TRUE(box->showsAllItsText());
        top = box->bounds().maxY() + 40;
    }
}

// The page-2 box, fitted to its own "More news", joined by Link to... to the page-1 story whose
// box is too short for its last line: it grows to show all the text that flows into it.
TEST_F(WindowTest, ABoxFittedToItsTextShowsAllTheTextLinkingPoursIntoIt)
{
    VekDocumentWindow &window = start();
    window.resize(1600, 1000);
    activate(window);
    CanvasDriver canvas(window);
    VekDocument &document = window.document();
    menuItem(window, QStringLiteral("Page"), QStringLiteral("Add Page"))->trigger();
    ASSERT_EQ(document.numberOfPages(), 2);
    const auto choose = [this](const QString &tool) { chooseTool(tool); };
    const QString storyText = QStringLiteral(
        "The summer fair opens on Saturday at ten with music, games and stalls along the river, "
        "and closes with fireworks on Saturday night.");
    const auto story = typeBox(canvas, choose, {40, 40}, {420, 100}, storyText, {480, 600});
    ASSERT_TRUE(story);
    // The user made the story's box one line shorter than its text: the last line is left over.
    const Rect fitted = story->bounds();
    story->setBounds(Rect(fitted.origin, {fitted.width(), fitted.height() - 14}));
    ASSERT_FALSE(story->showsAllItsText());
    const Rect page2 = canvas.view.rectForPage(2);
    canvas.view.scrollRectToVisible(Rect(page2.minX(), page2.minY(), 500, 300));
    QCoreApplication::processEvents();
    const auto news = typeBox(canvas, choose, {page2.minX() + 40, page2.minY() + 40},
                              {page2.minX() + 420, page2.minY() + 100}, QStringLiteral("More news"),
                              {page2.minX() + 480, page2.minY() + 600});
    ASSERT_TRUE(news);
    ASSERT_NE(news, story);
    ASSERT_TRUE(news->showsAllItsText());

    canvas.view.scrollRectToVisible(story->bounds());
    QCoreApplication::processEvents();
    canvas.click(story->bounds().midX(), story->bounds().midY());
    QAction *linkTo = menuItem(window, QStringLiteral("Arrange"), QStringLiteral("Link to..."));
    ASSERT_TRUE(linkTo && linkTo->isEnabled());
    linkTo->trigger();
    canvas.view.scrollRectToVisible(news->bounds());
    QCoreApplication::processEvents();
    pressInMessage([&] { canvas.click(news->bounds().midX(), news->bounds().midY()); },
                   QStringLiteral("Join the Texts"));
    ASSERT_EQ(story->connectedTextObject(), news);

    QString joined = story->contents().string() + news->contents().string();
    EXPECT_EQ(joined.remove(QChar(BoxBreakCharacter)), storyText + QStringLiteral("More news"));
    EXPECT_TRUE(story->showsAllItsText());
    EXPECT_TRUE(news->showsAllItsText()) << news->contents().string().toStdString();
    EXPECT_TRUE(news->contents().string().endsWith(QStringLiteral("More news")));
}
