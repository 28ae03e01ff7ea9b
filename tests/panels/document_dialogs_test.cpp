// The built-in dialogs as real widgets: a name from a file or a server is shown in each of
// them as it is written, never read as markup (bold drawn, an image loaded from the file it
// names).
#include "panels/document_dialogs.h"

#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

struct ShownLabel {
    QString text;
    Qt::TextFormat format;
};

// Runs `open`, which shows a modal dialog; once the dialog is up its labels are kept and it
// is cancelled.
QList<ShownLabel> labelsOfDialogOpenedBy(const std::function<void()> &open)
{
    QList<ShownLabel> labels;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            labels.push_back({label->text(), label->textFormat()});
        dialog->reject();
    });
    poll.start();
    open();
    return labels;
}

TEST(DocumentDialogs, ANameIsShownAsItIsWrittenInEveryDialog)
{
    ensureWidgetApp();
    const QString name = QStringLiteral("<b>Plan</b> & <img src=\"/nonexistent/picture.png\">.vek");
    DocumentDialogs dialogs;
    const struct {
        const char *dialog;
        std::function<void()> open;
    } cases[] = {
        {"save changes", [&] { dialogs.askToSaveChanges(nullptr, name); }},
        {"revert", [&] { dialogs.askToRevert(nullptr, name); }},
        {"password", [&] { dialogs.askPassword(name); }},
        {"alert", [&] { dialogs.showAlert(nullptr, QStringLiteral("Sorry, failed to open."), name); }},
        {"question",
         [&] {
             dialogs.askQuestion(nullptr, name, name, {QStringLiteral("OK"), QStringLiteral("No")});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        const QList<ShownLabel> labels = labelsOfDialogOpenedBy(c.open);
        const auto naming = std::find_if(labels.begin(), labels.end(),
                                         [&](const ShownLabel &label) { return label.text.contains(name); });
        ASSERT_NE(naming, labels.end());
        EXPECT_EQ(naming->format, Qt::PlainText) << naming->text.toStdString();
    }
}

}   // namespace
