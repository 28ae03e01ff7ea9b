// Measuring text boxes with the shared layout manager: the required and natural sizes and
// the knob limits.
#include "model/vek_obj_text_layout.h"

#include "model/services/canvas_services.h"
#include "model/services/document_services.h"
#include "model/vek_obj_text.h"
#include "platform/text/word_widths.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct SharedTextLayout {
    LayoutManager layoutManager;
    VekTextContainer container{Size{1.0e6f, 1.0e6f}};
    SharedTextLayout() { layoutManager.addTextContainer(&container); }
    ~SharedTextLayout() { layoutManager.removeTextContainer(&container); }
};

// One layout per thread: the canvas draws its tiles on worker threads, each of which lays
// its text boxes out at the same time as the others.
std::unique_ptr<SharedTextLayout> &sharedLayout()
{
    thread_local std::unique_ptr<SharedTextLayout> layout;
    return layout;
}

SharedTextLayout &sharedLayoutManager()
{
    auto &layout = sharedLayout();
    if (!layout)
        layout = std::make_unique<SharedTextLayout>();
    return *layout;
}

}   // namespace

bool sharedTextLayoutExists()
{
    return sharedLayout() != nullptr;
}

void releaseSharedTextLayout()
{
    sharedLayout().reset();
}

TextBoxLayout::TextBoxLayout(VekObjText &box, const AttributedString &text, Size containerSize) : m_box(box)
{
    SharedTextLayout &shared = sharedLayoutManager();
    shared.layoutManager.setHyphenationFactor(box.hyphenFactor());
    shared.container.setContainerSize(containerSize);
    DocumentServices *document = box.document();
    CanvasServices *view = document ? document->vekView() : nullptr;
    shared.container.setObjectsAndCurrentTextObject(document ? document->textWrapObjects() : nullptr,
                                                    view ? view->currentPageLineSpaceHolder() : nullptr, &box);
    shared.layoutManager.setAttributedString(text);
    shared.layoutManager.invalidateLayout();
}

TextBoxLayout::~TextBoxLayout()
{
    if (auto &shared = sharedLayout()) {
        m_box.noteFloatingObjects(shared->container.floatingObjects());
        shared->layoutManager.setAttributedString(AttributedString());
        shared->container.setObjectsAndCurrentTextObject(nullptr, nullptr, nullptr);
    }
}

LayoutManager &TextBoxLayout::layoutManager()
{
    return sharedLayoutManager().layoutManager;
}

VekTextContainer &TextBoxLayout::container()
{
    return sharedLayoutManager().container;
}

int TextBoxLayout::charactersThatFit()
{
    return layoutManager().glyphRangeForTextContainer(&container()).end();
}

Size VekObjText::maxSize() const
{
    CanvasServices *view = m_document ? m_document->vekView() : nullptr;
    return view ? view->bounds().size : Size{};
}

Size VekObjText::requiredSize(float widthLimit, Point origin)
{
    if (m_contents.length() == 0)
        return minSize();
    Size limit = maxSize();
    if (limit.width <= 0 || limit.height <= 0)
        limit = {1.0e6f, 1.0e6f};   // a loose box measures without a canvas
    Size need;
    {
        TextBoxLayout layout(*this, m_contents.text(), {std::min(widthLimit, limit.width), limit.height});
        const Rect used = layout.layoutManager().usedRectForTextContainer(&layout.container());
        need = {std::max(used.maxX() + 1.0f, minSize().width), std::max(used.maxY(), minSize().height)};
    }
    // Two points for every page boundary the box crosses.
    if (CanvasServices *view = m_document ? m_document->vekView() : nullptr) {
        const float pageHeight = view->rectForPage(1).height();
        const float bottom = origin.y + need.height;
        if (pageHeight > 0 && bottom / pageHeight >= 1.0f) {
            float boundary = pageHeight * std::ceil(origin.y / pageHeight);
            float extra = 0;
            while (bottom + extra > boundary) {
                extra += 2.0f;
                boundary += pageHeight;
            }
            need.height += extra;
        }
    }
    return need;
}

Size VekObjText::originalSize() const
{
    return const_cast<VekObjText *>(this)->requiredSize(1.0e6f, {0, 0});
}

float VekObjText::widestWordWidth()
{
    const float widest = ::widestWordWidth(m_contents.text());
    // A line holds its text between the padding on both sides; the point more is what
    // requiredSize adds, so that the fitted box holds the word again.
    return widest > 0 ? widest + 2 * tcPadding() + 1.0f : 0;
}

void VekObjText::setToNaturalSize()
{
    CanvasServices *view = vekView();
    if (view && view->editingObject().get() == this)
        view->endEditing();
    // The box keeps its width, narrowing to its text; only a word too wide for it widens it,
    // as a word is never broken across lines by a fit.
    const float current = m_bounds.width();
    const float word = current > minSize().width ? widestWordWidth() : 0;
    const bool grows = word > current;
    const float limit = current > minSize().width ? std::max(current, word) : 1.0e6f;
    const Size need = requiredSize(limit, m_bounds.origin);
    float width = need.width;
    const bool centred = m_contents.length() > 0
                         && m_contents.text().attributesAt(0).paragraphStyle.value_or(ParagraphStyle{}).alignment
                                == TextAlignment::Center;
    if (centred && !grows)
        width = current;
    const bool wider = current > need.width && !centred;
    if (grows || wider || need.height != m_bounds.height())
        setBounds(Rect(m_bounds.origin, {width, need.height}));
}
