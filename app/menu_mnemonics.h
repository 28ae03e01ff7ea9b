// Keyboard mnemonics for menu titles ("&File"): each title gets one, unique among the titles
// of its menu, so that every menu and item can be reached with Alt and letters.
#pragma once

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>

class QAction;
class QMenu;

// `title` with its `&` escaped and a mnemonic on the first of its characters that no sibling
// took (`taken`, which gains it): a word's first letter before others, `preferred` before all.
// A title with no free letter or digit gets none.
QString withMnemonic(const QString &title, QSet<QChar> &taken, QChar preferred = {});
// The character a menu text's mnemonic is on (lower case), or a null QChar.
QChar mnemonicOf(const QString &text);
// Gives each of `items` a mnemonic unique among them, in place of any they had: as many as
// their letters allow, a word's first letter where it can.
void assignMnemonics(const QList<QAction *> &items);
// A menu text as it reads: without its mnemonic marker, with `&&` as `&`.
QString withoutMnemonic(const QString &text);
// The mnemonics the items of `menu` have, but for `except`'s.
QSet<QChar> mnemonicsIn(const QMenu &menu, const QAction *except = nullptr);
// `text` with every `&` shown as itself (a file name as an item's title).
QString escapedForMenu(QString text);
