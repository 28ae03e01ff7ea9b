/*
 * Records the line-break positions of long texts with QTextBoundaryFinder. beginsAt then
 * binary-searches them to tell whether the run from a position to the next break holds more than
 * LongestLine characters. setBreaksAnywhere switches a layout's wrap mode to match that answer.
 */
#include "platform/text/unbreakable_stretches.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace {

// More characters than any line holds, even in a very small size.
constexpr int LongestLine = 1000;

}   // namespace

UnbreakableStretches::UnbreakableStretches(const QString &text) : m_length(int(text.size()))
{
    // A text this short cannot hold such a run, so no boundaries are kept.
    if (m_length <= LongestLine)
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    // toNextBoundary returns -1 past the last boundary, and positions arrive ascending, as
    // upper_bound needs.
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        m_breaks.push_back(int(at));
}

bool UnbreakableStretches::beginsAt(int start) const
{
    if (m_length <= LongestLine)
        return false;
    // Only a break strictly after start counts. With breaks {5, 1500} and start 5, the distance is
    // 1495 > 1000, so the answer is true. With no later break, the text's end is used.
    const auto next = std::upper_bound(m_breaks.begin(), m_breaks.end(), start);
    return (next == m_breaks.end() ? m_length : *next) - start > LongestLine;
}

void setBreaksAnywhere(QTextLayout &layout, bool anywhere)
{
    const QTextOption::WrapMode mode = anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // The layout is left untouched when its mode already matches.
    if (layout.textOption().wrapMode() == mode)
        return;
    QTextOption option = layout.textOption();
    option.setWrapMode(mode);
    layout.setTextOption(option);
}
