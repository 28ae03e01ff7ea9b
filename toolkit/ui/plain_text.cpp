// Message boxes and tool tips of text shown as written.
#include "toolkit/ui/plain_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

// What a title and the box's own text show at most; the body holds any length.
constexpr qsizetype MaxTitleCharacters = 100;
constexpr qsizetype MaxTextCharacters = 600;
constexpr qsizetype MaxTextLines = 12;

QString cut(const QString &text, qsizetype characters)
{
    return text.size() > characters ? text.left(characters) + QChar(0x2026) : text;
}

}   // namespace

void setPlainTitleAndText(QMessageBox &box, const QString &title, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(cut(title, MaxTitleCharacters));
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    if (text.size() <= MaxTextCharacters && lines <= MaxTextLines) {
        box.setText(text);
        return;
    }
    const QString start = cut(text.section(QLatin1Char('\n'), 0, int(MaxTextLines) - 1), MaxTextCharacters);
    box.setText(start.endsWith(QChar(0x2026)) ? start : start + QChar(0x2026));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *buttons = box.findChild<QDialogButtonBox *>();
    if (!grid || !buttons || grid->indexOf(buttons) < 0)
        return;   // not laid out as Qt lays out a message box: the start alone is shown
    // The whole text, wrapped anywhere (a word of a million letters too) and scrolled,
    // between the text and the buttons.
    auto *body = new QPlainTextEdit(text, &box);
    body->setObjectName(QStringLiteral("plain_message_body"));
    body->setReadOnly(true);
    body->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    body->setMinimumSize(480, 160);
    body->setMaximumHeight(320);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(buttons);
    grid->addWidget(body, row, 0, 1, grid->columnCount());
    grid->addWidget(buttons, row + 1, column, rowSpan, columnSpan);
}

void showPlainMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, QString(), QString(), QMessageBox::Ok, parent);
    setPlainTitleAndText(box, title, text);
    box.exec();
}

QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
