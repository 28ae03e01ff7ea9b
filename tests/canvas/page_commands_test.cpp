// Page changes carry every object of the pages with them, and undo puts everything back.
#include "canvas/page_commands.h"

#include "platform/pdf/pdf_document.h"
#include "tests/canvas/command_fixture.h"
#include "tests/platform/pdf/pdf_fixtures.h"

namespace {

// Three pages: an object inside each page, one on page 2 crossing into page 3, one on
// page 2 sticking out on the right, and one repeating on every page.
struct ThreePages : CommandFixture {
    // Pages here are 100 high, as the shifts of 100 in the tests show, so page 2 spans y 100 to
    // 200 and page 3 spans y 200 to 300.
    ThreePages() : CommandFixture(3)
    {
        first = add({10, 10, 20, 20});
        second = add({10, 110, 20, 20});
        // Spans y 190 to 210, so its top lies on page 2 and its bottom on page 3.
        crossing = add({40, 190, 20, 20});
        // Spans x 190 to 230, past the page's right edge at 200, yet lies vertically inside page
        // 2.
        overhanging = add({190, 130, 40, 20});
        third = add({10, 210, 20, 20});
        repeating = add({100, 10, 10, 10});
        // Lies at the top of page 1 but repeats, so page removals, insertions and moves leave it
        // where it is.
        repeating->setRepeatType(RepeatKind::EveryPage);
        settle();
        // allBounds follows the order of adding, so original[0] is first, [1] second, [2]
        // crossing, [3] overhanging, [4] third and [5] repeating, and the tests index it that way.
        original = allBounds();
        originalOrder = order();
    }
    Rect moved(const Rect &r, float dy) const { return offsetRect(r, 0, dy); }
    // Undo restores the objects, their order and the pages exactly; redo gives `after` again.
    void expectUndoRedo(const std::vector<Rect> &after, int pagesAfter)
    {
        EXPECT_EQ(doc.undoManager()->undoActionName(), QStringLiteral("Page Change"));
        // Taken before undo, so redo can be checked against the order the command itself produced.
        const auto orderAfter = order();
        undo();
        EXPECT_EQ(allBounds(), original);
        EXPECT_EQ(order(), originalOrder);
        EXPECT_EQ(doc.numberOfPages(), 3);
        redo();
        EXPECT_EQ(allBounds(), after);
        EXPECT_EQ(order(), orderAfter);
        EXPECT_EQ(doc.numberOfPages(), pagesAfter);
    }

    std::shared_ptr<VekObject> first, second, crossing, overhanging, third, repeating;
    std::vector<Rect> original;
    std::vector<VekObject *> originalOrder;
};

}   // namespace

TEST(PageCommands, RemovingAPageDeletesItsObjectsAndMovesLaterPagesUp)
{
    ThreePages f;
    // No selected objects and page 2 current; the command acts on the page number it is given.
    auto context = f.context({}, 2);
    removePageAt(context, 2);
    f.step();

    EXPECT_EQ(f.doc.numberOfPages(), 2);
    // The objects lying wholly on page 2 are gone, the one sticking out on the right too;
    // the one crossing into page 3 stays where it was.
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{f.first.get(), f.crossing.get(), f.third.get(), f.repeating.get()}));
    // Page 3's object moves up one page height, from 210 to 110.
    EXPECT_EQ(f.third->bounds(), Rect(10, 110, 20, 20));
    // The crossing object keeps y 190, which after the removal is the foot of the new page 2.
    EXPECT_EQ(f.crossing->bounds(), Rect(40, 190, 20, 20));
    EXPECT_EQ(f.first->bounds(), Rect(10, 10, 20, 20));
    EXPECT_EQ(f.repeating->bounds(), Rect(100, 10, 10, 10));
    // Removing the current page 2 makes the page before it current, on the host and in the context
    // alike.
    EXPECT_EQ(f.host.currentPage, 1);
    EXPECT_EQ(context.currentPage, 1);
    // The bounds after the removal are what redo must give back.
    f.expectUndoRedo(f.allBounds(), 2);
    EXPECT_EQ(f.host.currentPage, 1);
}

TEST(PageCommands, RemovingThePageARepeatingObjectIsStoredOnKeepsIt)
{
    ThreePages f;
    auto context = f.context({}, 1);
    removePageAt(context, 1);
    f.step();
    EXPECT_EQ(f.order(), (std::vector<VekObject *>{f.second.get(), f.crossing.get(), f.overhanging.get(), f.third.get(),
                                                   f.repeating.get()}));
    // Still at y 10 although page 1 is gone, since it repeats on every page.
    EXPECT_EQ(f.repeating->bounds(), Rect(100, 10, 10, 10));
    EXPECT_EQ(f.second->bounds(), Rect(10, 10, 20, 20));
    // Everything below page 1 moves up 100: the crossing object from 190 to 90, the overhanging
    // one from 130 to 30.
    EXPECT_EQ(f.crossing->bounds(), Rect(40, 90, 20, 20));
    EXPECT_EQ(f.overhanging->bounds(), Rect(190, 30, 40, 20));
    f.expectUndoRedo(f.allBounds(), 2);
}

TEST(PageCommands, InsertingAPageMovesThatPageAndLaterOnesDown)
{
    ThreePages f;
    auto context = f.context({}, 2);
    insertPageAt(context, 2);
    f.step();

    EXPECT_EQ(f.doc.numberOfPages(), 4);
    // Objects from page 2 on move down one page height; the page 1 object and the repeating one
    // stay.
    const std::vector<Rect> expected{f.original[0],
                                     f.moved(f.original[1], 100),
                                     f.moved(f.original[2], 100),
                                     f.moved(f.original[3], 100),
                                     f.moved(f.original[4], 100),
                                     f.original[5]};
    EXPECT_EQ(f.allBounds(), expected);
    // The new page 2 becomes current.
    EXPECT_EQ(f.host.currentPage, 2);
    f.expectUndoRedo(expected, 4);
}

TEST(PageCommands, AddingAPage)
{
    {
        ThreePages f;
        auto context = f.context({}, 1);
        // Adding after page 1 gives the same layout as inserting at page 2.
        addPageAfter(context, 1);
        f.step();
        const std::vector<Rect> expected{f.original[0],
                                         f.moved(f.original[1], 100),
                                         f.moved(f.original[2], 100),
                                         f.moved(f.original[3], 100),
                                         f.moved(f.original[4], 100),
                                         f.original[5]};
        EXPECT_EQ(f.allBounds(), expected);
        EXPECT_EQ(f.host.currentPage, 2);
        f.expectUndoRedo(expected, 4);
    }
    {
        // After the last page nothing moves and the current page stays.
        ThreePages f;
        f.host.currentPage = 3;
        auto context = f.context({}, 3);
        addPage(context);
        f.step();
        EXPECT_EQ(f.doc.numberOfPages(), 4);
        EXPECT_EQ(f.allBounds(), f.original);
        EXPECT_EQ(f.host.currentPage, 3);
        f.expectUndoRedo(f.original, 4);
    }
}

TEST(PageCommands, MovingAPageCarriesItsObjectsAndClosesTheGap)
{
    {
        ThreePages f;
        auto context = f.context({}, 1);
        // Page 1 goes to the end, so its object moves down 200, two page heights, and the objects
        // of pages 2 and 3 move up 100 to fill the gap.
        movePage(context, 1, 3);
        f.step();
        const std::vector<Rect> expected{f.moved(f.original[0], 200),  f.moved(f.original[1], -100),
                                         f.moved(f.original[2], -100), f.moved(f.original[3], -100),
                                         f.moved(f.original[4], -100), f.original[5]};
        EXPECT_EQ(f.allBounds(), expected);
        // The current page follows the moved page to its new position.
        EXPECT_EQ(f.host.currentPage, 3);
        f.undo();
        EXPECT_EQ(f.allBounds(), f.original);
    }
    {
        ThreePages f;
        auto context = f.context({}, 3);
        // Page 3 moves in front of page 2, so page 3's object moves up 100 and page 2's objects
        // move down 100, the crossing one too since its top lies on page 2.
        movePage(context, 3, 2);
        f.step();
        const std::vector<Rect> expected{f.original[0],
                                         f.moved(f.original[1], 100),
                                         f.moved(f.original[2], 100),
                                         f.moved(f.original[3], 100),
                                         f.moved(f.original[4], -100),
                                         f.original[5]};
        EXPECT_EQ(f.allBounds(), expected);
        f.undo();
        EXPECT_EQ(f.allBounds(), f.original);
    }
}

TEST(PageCommands, MenuCommandsOnTheCurrentPage)
{
    ThreePages f;
    auto onFirst = f.context({}, 1);
    // Moving the first page up or the last page down changes nothing and leaves no undo step.
    movePageUp(onFirst);
    auto onLast = f.context({}, 3);
    movePageDown(onLast);
    EXPECT_EQ(f.allBounds(), f.original);
    EXPECT_FALSE(f.doc.undoManager()->canUndo());

    // With removal refused, the host is asked about page 2 and the page stays.
    f.host.allowPageRemoval = false;
    auto onSecond = f.context({}, 2);
    removePage(onSecond);
    EXPECT_EQ(f.host.askedToRemove, std::vector<int>{2});
    EXPECT_EQ(f.doc.numberOfPages(), 3);

    f.host.allowPageRemoval = true;
    // The same context again, now with removal allowed.
    removePage(onSecond);
    EXPECT_EQ(f.doc.numberOfPages(), 2);

    auto again = f.context({}, 2);
    insertPage(again);
    EXPECT_EQ(f.doc.numberOfPages(), 3);
    EXPECT_EQ(f.host.currentPage, 2);

    // In a document of one page, removing that page beeps without asking.
    CommandFixture single(1);
    auto only = single.context();
    removePage(only);
    EXPECT_EQ(single.host.beeps, 1);
    EXPECT_TRUE(single.host.askedToRemove.empty());
    EXPECT_EQ(single.doc.numberOfPages(), 1);
}

TEST(PageCommands, TheBackgroundPagesFollow)
{
    CommandFixture f;
    // Each PDF page has a MediaBox of 200 by 100, the size of a canvas page here.
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>";
    const QByteArray data = pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", page, page, page});
    f.doc.setBackgroundPDF(PdfDocument::openData(data), data);
    f.settle();
    ASSERT_EQ(f.doc.numberOfPages(), 3);

    auto onSecond = f.context({}, 2);
    insertPageAt(onSecond, 2);
    f.step();
    // bgPDFPages gives each canvas page's PDF page number; the page inserted at 2 takes the
    // background of the page it pushes down.
    EXPECT_EQ(f.doc.bgPDFPages(), (std::vector<int>{1, 2, 2, 3}));
    f.undo();
    EXPECT_EQ(f.doc.bgPDFPages(), (std::vector<int>{1, 2, 3}));

    auto again = f.context({}, 2);
    addPageAfter(again, 2);
    f.step();
    // addPageAfter gives the new page 0 instead of a neighbour's number.
    EXPECT_EQ(f.doc.bgPDFPages(), (std::vector<int>{1, 2, 0, 3}));
    f.undo();

    auto onFirst = f.context({}, 1);
    removePageAt(onFirst, 1);
    f.step();
    // Removing page 1 drops its entry, and the later pages keep their backgrounds.
    EXPECT_EQ(f.doc.bgPDFPages(), (std::vector<int>{2, 3}));
    f.undo();

    // Reuses onFirst after the undo, when the document has three pages again.
    movePage(onFirst, 1, 3);
    f.step();
    // Moving page 1 to the end carries its background to the last place.
    EXPECT_EQ(f.doc.bgPDFPages(), (std::vector<int>{2, 3, 1}));
    f.undo();
    EXPECT_EQ(f.doc.bgPDFPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.doc.numberOfPages(), 3);
}
