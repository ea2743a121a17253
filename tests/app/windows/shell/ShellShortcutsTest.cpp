// The in-application shortcuts as the running application wires them: keys
// typed into any of its windows reach the router, which acts on the tray
// menu, the panels and the windows through the shell's hooks.

#include "support/ModelFixture.h"
#include "support/SourcesOverModel.h"

#include "ui/shell/ShellShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class ShellShortcutsTest : public test::ModelFixture
{
protected:
    ShellShortcutsTest()
    {
        ShellShortcuts::Panels panels;
        panels.hasStatusItem = [] { return true; };
        panels.toggleTopMenu = [this](bool projectsOnly) {
            calls << (projectsOnly ? "projects menu" : "menu");
            menuOpen = !projectsOnly && !menuOpen;
        };
        panels.isStatusMenuOpen = [this] { return menuOpen; };
        panels.closeStatusMenu = [this] {
            if (menuOpen)
                calls << "close menu";
            menuOpen = false;
        };
        panels.isLatestVisible = [this] { return latestVisible; };
        panels.isLatestDocked = [this] { return latestDocked; };
        panels.showLatest = [this] {
            calls << "show latest";
            latestVisible = true;
        };
        panels.closeLatest = [this] {
            calls << "close latest";
            latestVisible = false;
        };
        panels.quit = [this] { calls << "quit"; };
        shortcuts =
            std::make_unique<ShellShortcuts>(test::trayOver(model()), std::move(panels), clock);
        shortcuts->install();

        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        layout->addWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
        // Activating the window puts the caret in the field.
        field->clearFocus();
    }

    // Each press a new event: the router tells events apart by their time.
    void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QString text = key == Qt::Key_Space    ? QStringLiteral(" ")
                             : key == Qt::Key_Escape ? QString(QChar(27))
                                                     : QString(QChar(key).toLower());
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        event.setTimestamp(++stamp);
        QApplication::sendEvent(widget, &event);
    }

    quint64 stamp = 1000;
    QStringList calls;
    bool menuOpen = false;
    bool latestVisible = false;
    bool latestDocked = true;
    std::unique_ptr<ShellShortcuts> shortcuts;
    QWidget window;
    QLineEdit *field = nullptr;
};

TEST_F(ShellShortcutsTest, TheLeaderChordAndItsLettersReachThePanels)
{
    settings.setLeaderKey(QStringLiteral("ctrl + space"));

    // The chord arms the letters for a second: L opens the Latest panel.
    press(&window, Qt::Key_Space, Qt::ControlModifier);
    press(&window, Qt::Key_L);
    EXPECT_EQ(calls, QStringList{"show latest"});

    // Past the second the letter is only a letter.
    calls.clear();
    press(&window, Qt::Key_Space, Qt::ControlModifier);
    clock.advance(ShortcutRouter::leaderArmedSeconds);
    stamp += 1000; // the keys' own times a second apart too
    press(&window, Qt::Key_B);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();

    // B opens the tray menu; Ctrl+L needs no leader, also while typing.
    press(&window, Qt::Key_Space, Qt::ControlModifier);
    press(&window, Qt::Key_B);
    EXPECT_EQ(calls, QStringList{"menu"});
    calls.clear();
    latestVisible = false;
    field->setFocus();
    ASSERT_TRUE(shortcuts->hasTextFocus());
    press(field, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"close menu", "show latest"}));

    // While typing, the chord types and arms nothing.
    calls.clear();
    press(field, Qt::Key_Space, Qt::ControlModifier);
    press(field, Qt::Key_Q);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
}

TEST_F(ShellShortcutsTest, EscapeDismissesTheOpenSurfacesUnlessSomethingElseTakesIt)
{
    struct Case
    {
        const char *name;
        bool docked;
        bool typing;
        QStringList expected;
    };
    const Case cases[] = {
        {"the docked panel and the menu", true, false, {"close menu", "close latest"}},
        {"a torn-off panel stays", false, false, {"close menu"}},
        {"nothing while typing", true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        menuOpen = true;
        latestVisible = true;
        latestDocked = c.docked;
        if (c.typing)
            field->setFocus();
        else
            field->clearFocus();
        press(c.typing ? static_cast<QWidget *>(field) : &window, Qt::Key_Escape);
        EXPECT_EQ(calls, c.expected);
    }

    // A floating panel of Tollix's own handles Escape itself.
    calls.clear();
    menuOpen = true;
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    panel.show();
    QApplication::setActiveWindow(&panel);
    EXPECT_TRUE(shortcuts->keyWindowHandlesEscape());
    press(&panel, Qt::Key_Escape);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
}

} // namespace
