// Page changes that carry the objects of the pages with them.
#include "canvas/page_commands.h"

#include "canvas/page_geometry.h"
#include "canvas/page_membership.h"
#include "document/vek_document.h"
#include "model/vek_object.h"
#include "platform/foundation/localized_strings.h"

#include <algorithm>

namespace {

using Objects = std::vector<std::shared_ptr<VekObject>>;

// Add puts a new page after the given page, Insert puts one before it, and Remove deletes it.
enum class PageChange { Add, Insert, Remove };

const void *undoTarget(const CanvasCommandContext &context)
{
    // Undo steps are registered on the canvas when there is one, otherwise on the document.
    return context.canvas ? context.canvas : &context.document;
}

float pageHeight(const CanvasCommandContext &context)
{
    return context.document.drawAreaSizePerPage().height;
}

// The objects owned by pages first..last, collected before anything moves.
Objects objectsOwnedByPages(CanvasCommandContext &context, int first, int last)
{
    // Ownership is read from each object's current place, so reading it after a move would put
    // moved objects on their new pages.
    Objects owned;
    for (const auto &object : context.document.objects()) {
        const int page = owningPage(context.document, *object);
        if (page >= first && page <= last)
            owned.push_back(object);
    }
    return owned;
}

void moveObjects(const Objects &objects, float dy)
{
    for (const auto &object : objects)
        object->moveBy(0, dy);
}

struct PageState {
    int count;
    int currentPage;
};

// Sets the page count and the current page, registering the way back.
void restorePages(VekDocument &document, CanvasCommandHost &host, const void *target, PageState state, PageState back)
{
    // The undo calls restorePages with state and back swapped, so undoing sets the old count and
    // registers a redo in turn.
    document.undoManager()->registerUndoWithTarget(
        target, [&document, &host, target, state, back] { restorePages(document, host, target, back, state); });
    // The count is set first, so the host's frame update sees the new page count before the
    // current page changes.
    document.setNumberOfPages(state.count);
    host.updateFrame();
    host.setCurrentPageTo(state.currentPage);
}

void changePages(CanvasCommandContext &context, PageChange change, int page)
{
    VekDocument &document = context.document;
    const int count = document.numberOfPages();
    // Removing the only page does nothing.
    if (change == PageChange::Remove && count <= 1)
        return;
    // For example, inserting at page 0 of 5 acts on page 1, and adding after page 9 of 5 acts on
    // page 5.
    page = std::clamp(page, 1, count);
    const float height = pageHeight(context);
    const bool hasBackgroundPDF = document.backgroundPDF() != nullptr;
    int newCurrent = context.currentPage;

    switch (change) {
    case PageChange::Add:
        if (hasBackgroundPDF)
            document.insertBgPDFPage(0, page, true);
        // Adding after the last page gives the range count+1..count, which owns nothing, so
        // nothing moves.
        moveObjects(objectsOwnedByPages(context, page + 1, count), height);
        if (page != count)
            newCurrent = page + 1;
        break;
    case PageChange::Insert:
        if (hasBackgroundPDF)
            document.insertBgPDFPage(page, page - 1, true);
        moveObjects(objectsOwnedByPages(context, page, count), height);
        newCurrent = page;
        break;
    case PageChange::Remove: {
        document.removeBgPDFPageAtIndex(page - 1);
        // The later pages' objects are collected before the deletions below.
        const Objects later = objectsOwnedByPages(context, page + 1, count);
        // Only objects wholly on the page are deleted, and repeating ones are kept; objects
        // reaching onto another page stay.
        for (const auto &object : objectsInRectOrdered(document, pageRect(document, page), PageMembership::Contained)) {
            if (!object->repeats())
                document.removeObject(object);
        }
        moveObjects(later, -height);
        // Removing page 1 keeps page 1 current.
        newCurrent = std::max(1, page - 1);
        break;
    }
    }

    // For example, removing page 2 of 4 gives the state {3, 1}, with the way back {4, the old
    // current page}.
    const PageState changed{change == PageChange::Remove ? count - 1 : count + 1, newCurrent};
    restorePages(document, context.host, undoTarget(context), changed, {count, context.currentPage});
    context.currentPage = newCurrent;
    document.undoManager()->setActionName(localizedString(QStringLiteral("Page Change")));
}

}   // namespace

void addPageAfter(CanvasCommandContext &context, int page)
{
    changePages(context, PageChange::Add, page);
}

void insertPageAt(CanvasCommandContext &context, int page)
{
    changePages(context, PageChange::Insert, page);
}

void removePageAt(CanvasCommandContext &context, int page)
{
    changePages(context, PageChange::Remove, page);
}

void movePage(CanvasCommandContext &context, int from, int to)
{
    VekDocument &document = context.document;
    const int count = document.numberOfPages();
    if (from == to || from < 1 || to < 1 || from > count || to > count)
        return;
    if (document.backgroundPDF())
        document.moveBgPDFPage(from - 1, to - 1);
    const float height = pageHeight(context);
    // The moving page's objects are collected before the others move, since moving them first
    // would mix the two groups.
    const Objects moved = objectsOwnedByPage(document, from);
    // For example, moving page 2 to 4 with page height H moves pages 3 and 4 up by H, and page 2's
    // objects down by 2H.
    if (from < to)
        moveObjects(objectsOwnedByPages(context, from + 1, to), -height);
    else
        moveObjects(objectsOwnedByPages(context, to, from - 1), height);
    moveObjects(moved, float(to - from) * height);
    context.currentPage = to;
    context.host.setCurrentPageTo(to);
}

void insertPage(CanvasCommandContext &context)
{
    insertPageAt(context, context.currentPage);
}

void addPage(CanvasCommandContext &context)
{
    addPageAfter(context, context.currentPage);
}

void removePage(CanvasCommandContext &context)
{
    // With a single page the command only beeps and asks nothing.
    if (context.document.numberOfPages() <= 1) {
        context.host.beep();
        return;
    }
    if (context.host.confirmPageRemoval(context.currentPage))
        removePageAt(context, context.currentPage);
}

void movePageUp(CanvasCommandContext &context)
{
    // Page 1 cannot move up, and the last page cannot move down (below).
    if (context.currentPage >= 2)
        movePage(context, context.currentPage, context.currentPage - 1);
}

void movePageDown(CanvasCommandContext &context)
{
    if (context.currentPage < context.document.numberOfPages())
        movePage(context, context.currentPage, context.currentPage + 1);
}
