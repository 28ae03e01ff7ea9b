// The document's objects in stacking order, back to front. Every change of the list advances
// its generation, by which what is built from the list (the index of positions, the objects
// text wraps around) knows it is stale: the list changes only through these functions.
#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class VekObject;

class StackingOrder {
public:
    using Objects = std::vector<std::shared_ptr<VekObject>>;

    const Objects &all() const { return m_objects; }
    quint64 generation() const { return m_generation; }
    size_t size() const { return m_objects.size(); }
    bool empty() const { return m_objects.empty(); }
    const std::shared_ptr<VekObject> &operator[](size_t index) const { return m_objects[index]; }
    Objects::const_iterator begin() const { return m_objects.begin(); }
    Objects::const_iterator end() const { return m_objects.end(); }

    void insert(size_t index, std::shared_ptr<VekObject> object)
    {
        m_objects.insert(m_objects.begin() + std::ptrdiff_t(index), std::move(object));
        ++m_generation;
    }
    void append(std::shared_ptr<VekObject> object) { insert(m_objects.size(), std::move(object)); }
    void erase(size_t index)
    {
        m_objects.erase(m_objects.begin() + std::ptrdiff_t(index));
        ++m_generation;
    }
    void assign(Objects objects)
    {
        m_objects = std::move(objects);
        ++m_generation;
    }

private:
    Objects m_objects;
    quint64 m_generation = 0;
};
