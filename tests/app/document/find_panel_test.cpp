// The find panel: its fields become the shared find settings, its buttons send their
// actions to the target, and the show action shows it.
#include "app/document/find_panel.h"

#include "model/text/text_finder.h"
#include "tests/support/widget_app.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TEST(FindPanel, ButtonsSendTheirActionsWithTheFieldsAsSettings)
{
    ensureWidgetApp();
    // The finder is one shared object, so the test seeds its settings with "old" and case
    // ignoring, and the panel is expected to fill its find field from them when shown.
    TextFinder::shared().settings = FindSettings{QStringLiteral("old"), QString(), true};
    std::vector<int> sent;
    {
        FindPanel panel;
        // The target callback receives the action code of each button; the vector keeps them in
        // the order sent, so back() is always the latest action.
        panel.setTarget([&](int action) { sent.push_back(action); });
        EXPECT_FALSE(panel.isVisible());
        // Constructing the panel installs a show callback on the shared finder, and calling that
        // callback is what makes the hidden panel visible.
        ASSERT_TRUE(TextFinder::shared().showPanel);
        TextFinder::shared().showPanel();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.findField()->text(), QStringLiteral("old"));

        panel.findField()->setText(QStringLiteral("needle"));
        panel.replaceField()->setText(QStringLiteral("thread"));
        panel.ignoreCaseBox()->setChecked(false);
        const std::pair<QString, int> buttons[] = {{QStringLiteral("Next"), FindPanelNext},
                                                   {QStringLiteral("Previous"), FindPanelPrevious},
                                                   {QStringLiteral("Replace All"), FindPanelReplaceAll}};
        for (const auto &[title, action] : buttons) {
            QPushButton *button = nullptr;
            // Buttons are found by their visible title; if two had the same title the last one
            // found would be used.
            for (auto *b : panel.findChildren<QPushButton *>())
                if (b->text() == title)
                    button = b;
            ASSERT_TRUE(button) << title.toStdString();
            button->click();
            EXPECT_EQ(sent.back(), action);
        }
        // Return pressed in the find field acts as Next, so this is the fourth action sent after
        // the three button clicks.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(panel.findField(), &enter);
        EXPECT_EQ(sent.back(), FindPanelNext);
        EXPECT_EQ(sent.size(), 4u);
        // The settings are read back from the shared finder, not the panel, showing the fields
        // were copied there; ignoreCase is false because the box was unchecked before the clicks.
        const FindSettings &settings = TextFinder::shared().settings;
        EXPECT_EQ(settings.findString, QStringLiteral("needle"));
        EXPECT_EQ(settings.replaceString, QStringLiteral("thread"));
        EXPECT_FALSE(settings.ignoreCase);
    }
    // A panel that is gone is no longer shown.
    EXPECT_FALSE(TextFinder::shared().showPanel);
}
