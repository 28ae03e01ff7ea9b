// What text layout looks at in a document's object list for every box it lays out: the
// exclusive objects its lines are cut around and the object directly behind the box, which
// may clip it.
//
// Both come from the list once, not from a walk of it for every line: a document of
// thousands of boxes (a long text over thousands of pages) would otherwise cost the square of
// its objects to lay out or to draw. A document keeps one of these until its list or some
// object's exclusion changes (DocumentServices::textWrapObjects).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

class VekObject;

class TextWrapObjects {
public:
    explicit TextWrapObjects(const std::vector<std::shared_ptr<VekObject>> &list);

    // Front-most first, as in the list.
    const std::vector<const VekObject *> &exclusive() const { return m_exclusive; }
    // The object directly behind `object`; null when it is the last or not in the list.
    const VekObject *behind(const VekObject &object) const;
    size_t size() const { return m_order.size(); }
    const VekObject *last() const { return m_order.empty() ? nullptr : m_order.back(); }

private:
    std::vector<const VekObject *> m_order;
    std::vector<const VekObject *> m_exclusive;
    std::unordered_map<const VekObject *, size_t> m_position;
};
