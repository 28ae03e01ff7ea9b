// Page membership of objects: by rectangle and mode, and by owning page.
#include "canvas/page_membership.h"

#include "canvas/page_geometry.h"
#include "document/vek_document.h"
#include "model/vek_object.h"

namespace {

// Each adjustment exists for the intersection tests: an object 0 high (a horizontal line at y 100)
// becomes 100 to 100.5 so it still meets a page. Only the right edge is clamped to the page;
// moving a negative x to 0 keeps the width as it was.
Rect boundsAdjustedTo(const Rect &pageRect, Rect bounds)
{
    if (bounds.size.width == 0)
        bounds.size.width = 0.5f;
    if (bounds.size.height == 0)
        bounds.size.height = 0.5f;
    if (bounds.origin.x < 0)
        bounds.origin.x = 0;
    if (bounds.maxX() > pageRect.maxX())
        bounds.size.width = pageRect.maxX() - bounds.origin.x;
    return bounds;
}

bool liesOnPage(const Rect &page, const Rect &bounds, PageMembership mode)
{
    if (!intersectsRect(bounds, page))
        return false;
    // Intersecting needs only the overlap already checked above; every mode accepts an object
    // lying wholly inside the page.
    if (mode == PageMembership::Intersecting || containsRect(page, bounds))
        return true;
    const Rect common = intersectionRect(page, bounds);
    switch (mode) {
    // The overlap must reach the page's bottom and the object must end at or below it: page 0–800
    // and object 700–900 overlap 700–800, so it counts.
    case PageMembership::ContainedOrCrossingBottom: return common.maxY() == page.maxY() && page.maxY() <= bounds.maxY();
    case PageMembership::ContainedOrCrossingTop: return common.minY() == page.minY();
    // Contained ends here: an object that meets the page but is not inside it is rejected.
    default: return false;
    }
}

}   // namespace

std::vector<std::shared_ptr<VekObject>> objectsInRectOrdered(const VekDocument &document, const Rect &pageRect,
                                                             PageMembership mode)
{
    std::vector<std::shared_ptr<VekObject>> found;
    for (const auto &object : document.objects()) {
        if (liesOnPage(pageRect, boundsAdjustedTo(pageRect, object->bounds()), mode))
            found.push_back(object);
    }
    return found;
}

int owningPage(VekDocument &document, const VekObject &object)
{
    // Checked before the position, so a repeating object gets 0 wherever it lies.
    if (object.repeats())
        return 0;
    // Only the top edge decides, so an object spanning pages 2 and 3 belongs to page 2 alone.
    return pageHoldingY(document, object.bounds().minY());
}

std::vector<std::shared_ptr<VekObject>> objectsOwnedByPage(VekDocument &document, int page)
{
    std::vector<std::shared_ptr<VekObject>> owned;
    for (const auto &object : document.objects()) {
        if (owningPage(document, *object) == page)
            owned.push_back(object);
    }
    return owned;
}
