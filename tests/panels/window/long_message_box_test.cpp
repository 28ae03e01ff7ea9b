// The built-in alert and question on an X server with a title and a text of 100 KB (what a
// server or a file may say): the box stays within the screen, its title is cut, and the whole
// text is in a body that scrolls; a short text is shown in the box alone, as before.
#include "panels/document_dialogs.h"
#include "tests/support/widget_app.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

struct ShownBox {
    QString title, text, body;
    QRect frame;
    bool bodyScrolls = false;
};

// What the first box that comes up while `ask` runs shows once it is on the screen; the box
// is then answered with its first button.
std::optional<ShownBox> shownWhile(const std::function<void()> &ask)
{
    std::optional<ShownBox> shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (shown || !box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        const auto *body = box->findChild<QPlainTextEdit *>();
        shown = ShownBox{box->windowTitle(), box->text(), body ? body->toPlainText() : QString(), box->frameGeometry(),
                         body && body->isVisible() && body->verticalScrollBar()->maximum() > 0};
        box->buttons().value(0)->click();
    });
    poll.start(20);
    ask();
    return shown;
}

}   // namespace

TEST(LongMessageBox, AHugeTitleAndTextStayWithinTheScreenAndTheTextScrolls)
{
    ensureWidgetApp();
    // One word wider than any screen, then many lines of short words.
    const QString huge = QString(30000, QLatin1Char('w')) + QStringLiteral(" busy\n").repeated(14000);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *name;
        std::function<void()> ask;
    } boxes[] = {
        {"alert", [&] { documentDialogs().showAlert(nullptr, huge, huge); }},
        {"question",
         [&] {
             documentDialogs().askQuestion(nullptr, huge, huge, {QStringLiteral("OK"), QStringLiteral("Cancel")});
         }},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.name);
        const std::optional<ShownBox> shown = shownWhile(b.ask);
        ASSERT_TRUE(shown);
        EXPECT_LE(shown->title.size(), 101);
        EXPECT_TRUE(huge.startsWith(shown->title.chopped(1)));
        EXPECT_LE(shown->text.size(), 601);
        EXPECT_EQ(shown->body, huge);
        EXPECT_TRUE(shown->bodyScrolls);
        EXPECT_LE(shown->frame.width(), screen.width());
        EXPECT_LE(shown->frame.height(), screen.height());
    }
    const std::optional<ShownBox> small = shownWhile([] {
        documentDialogs().showAlert(nullptr, QStringLiteral("Saved"), QStringLiteral("The file <b>a</b> was saved."));
    });
    ASSERT_TRUE(small);
    EXPECT_EQ(small->title, QStringLiteral("Saved"));
    EXPECT_EQ(small->text, QStringLiteral("The file <b>a</b> was saved."));
    EXPECT_TRUE(small->body.isEmpty());
}
