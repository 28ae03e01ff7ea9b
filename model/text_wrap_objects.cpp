/*
 * Indexes a document's object list once: the pointers in list order, each pointer's index in a
 * hash map, and the exclusive objects in list order, so behind takes one lookup.
 */
#include "model/text_wrap_objects.h"

#include "model/services/document_services.h"
#include "model/vek_object.h"

TextWrapObjects::TextWrapObjects(const std::vector<std::shared_ptr<VekObject>> &list)
{
    m_order.reserve(list.size());
    m_position.reserve(list.size());
    for (const auto &object : list) {
        // When the list holds a pointer twice, emplace keeps its first index.
        m_position.emplace(object.get(), m_order.size());
        m_order.push_back(object.get());
        if (object->isExclusive())
            m_exclusive.push_back(object.get());
    }
}

const VekObject *TextWrapObjects::behind(const VekObject &object) const
{
    const auto it = m_position.find(&object);
    // With five objects, index 2 gives entry 3; index 4 fails 5 < 5 and gives null.
    return it != m_position.end() && it->second + 1 < m_order.size() ? m_order[it->second + 1] : nullptr;
}

std::shared_ptr<const TextWrapObjects> DocumentServices::textWrapObjects() const
{
    return std::make_shared<const TextWrapObjects>(objects());
}
