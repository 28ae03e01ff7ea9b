// Copies of grouped objects are grouped again, per old group, when more than one of a group
// arrived (pasting, dropping and duplicating).
#pragma once

#include "document/vek_document.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CopiedGroups {
public:
    void note(const QString &groupID, const std::shared_ptr<VekObject> &copy)
    {
        if (!groupID.isEmpty())
            m_groups[groupID].push_back(copy);
    }
    void regroup(VekDocument &document) const
    {
        for (const auto &[id, members] : m_groups)
            if (members.size() > 1)
                document.groupObjects(members);
    }

private:
    std::map<QString, std::vector<std::shared_ptr<VekObject>>> m_groups;
};
