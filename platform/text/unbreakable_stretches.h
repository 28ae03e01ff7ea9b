// Where a paragraph runs on for very long without a place to break a line.
//
// For a line that ends inside a word too long for it, Qt looks for the word's end before it
// breaks the word anywhere, and does so again for every line the word takes: a word of
// 400,000 characters (a run of note numbers, a dump of digits) costs seconds for each
// thousand lines. A line that begins in such a stretch is broken anywhere at once; its
// lines are the same, as no line holds that many characters.
#pragma once

#include <QString>

#include <vector>

class QTextLayout;

class UnbreakableStretches {
public:
    explicit UnbreakableStretches(const QString &text);
    // Whether the text from `start` on holds no place to break a line for longer than a line
    // could hold.
    bool beginsAt(int start) const;

private:
    std::vector<int> m_breaks;   // the places to break, for a text long enough to have such stretches
    int m_length = 0;
};

// The layout's next lines broken anywhere, or at word boundaries where a word fits.
void setBreaksAnywhere(QTextLayout &layout, bool anywhere);
