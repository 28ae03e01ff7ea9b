// Keyboard mnemonics for menu titles.
#include "app/menu_mnemonics.h"

#include <QAction>
#include <QHash>
#include <QMenu>

#include <vector>

namespace {

// Where the mnemonic goes: `preferred`, then the first letter of a word, then any letter or
// digit; -1 when every candidate is taken.
qsizetype mnemonicPosition(const QString &title, const QSet<QChar> &taken, QChar preferred)
{
    const auto isFree = [&](qsizetype i) { return title[i].isLetterOrNumber() && !taken.contains(title[i].toLower()); };
    if (!preferred.isNull())
        for (qsizetype i = 0; i < title.size(); ++i)
            if (title[i].toLower() == preferred && isFree(i))
                return i;
    for (qsizetype i = 0; i < title.size(); ++i)
        if (isFree(i) && (i == 0 || title[i - 1].isSpace()))
            return i;
    for (qsizetype i = 0; i < title.size(); ++i)
        if (isFree(i))
            return i;
    return -1;
}

// The characters a title's mnemonic may go on, best first: the first letters of its words,
// then its other letters and digits.
QList<QChar> mnemonicCandidates(const QString &title)
{
    QList<QChar> candidates;
    for (const bool initials : {true, false})
        for (qsizetype i = 0; i < title.size(); ++i)
            if (title[i].isLetterOrNumber() && (!initials || i == 0 || title[i - 1].isSpace())
                && !candidates.contains(title[i].toLower()))
                candidates << title[i].toLower();
    return candidates;
}

// One step of a maximum matching of items to characters: gives `item` its best free
// character, or else moves an earlier item to another of its candidates where that frees
// one (so File keeps the F that Format would also take, and Format takes its o).
bool match(qsizetype item, const std::vector<QList<QChar>> &candidates, QHash<QChar, qsizetype> &owners,
           QSet<QChar> &tried)
{
    for (QChar c : candidates[item]) {
        if (!owners.contains(c) && !tried.contains(c)) {
            tried.insert(c);
            owners[c] = item;
            return true;
        }
    }
    for (QChar c : candidates[item]) {
        if (tried.contains(c))
            continue;
        tried.insert(c);
        if (match(owners[c], candidates, owners, tried)) {
            owners[c] = item;
            return true;
        }
    }
    return false;
}

}   // namespace

void assignMnemonics(const QList<QAction *> &items)
{
    std::vector<QString> titles;
    std::vector<QList<QChar>> candidates;
    for (const QAction *item : items) {
        titles.push_back(withoutMnemonic(item->text()));
        candidates.push_back(item->isSeparator() ? QList<QChar>() : mnemonicCandidates(titles.back()));
    }
    QHash<QChar, qsizetype> owners;
    for (qsizetype i = 0; i < qsizetype(items.size()); ++i) {
        QSet<QChar> tried;
        match(i, candidates, owners, tried);
    }
    QHash<qsizetype, QChar> mnemonics;
    for (auto at = owners.cbegin(); at != owners.cend(); ++at)
        mnemonics[at.value()] = at.key();
    for (qsizetype i = 0; i < qsizetype(items.size()); ++i) {
        QSet<QChar> taken;
        if (!items[i]->isSeparator())
            items[i]->setText(mnemonics.contains(i) ? withMnemonic(titles[size_t(i)], taken, mnemonics[i])
                                                    : escapedForMenu(titles[size_t(i)]));
    }
}

QString withMnemonic(const QString &title, QSet<QChar> &taken, QChar preferred)
{
    const qsizetype at = mnemonicPosition(title, taken, preferred);
    QString text;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (i == at) {
            text += QLatin1Char('&');
            taken.insert(title[i].toLower());
        }
        text += title[i];
        if (title[i] == QLatin1Char('&'))
            text += QLatin1Char('&');
    }
    return text;
}

QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return {};
}

QString withoutMnemonic(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

QSet<QChar> mnemonicsIn(const QMenu &menu, const QAction *except)
{
    QSet<QChar> taken;
    for (const QAction *item : menu.actions())
        if (item != except && !mnemonicOf(item->text()).isNull())
            taken.insert(mnemonicOf(item->text()));
    return taken;
}

QString escapedForMenu(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
