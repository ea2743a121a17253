#include "input/leader/ElispLeaderReader.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"
#include "KeyTextCase.h"

using namespace tollix;

TEST(ElispLeaderReader, LeaderForms)
{
    const KeyTextCase cases[] = {
        {"(setq doom-leader-key \"SPC\" doom-localleader-key \"SPC m\")", "Space"},
        {"(setq-default dotspacemacs-leader-key \"M-m\")", "Alt + M"},
        {"(setq evil-leader/leader \",\")", ","},
        {"(evil-leader/set-leader \"<SPC>\")", "Space"},
        {"(evil-set-leader 'normal (kbd \"SPC\"))", "Space"},
        {"(evil-set-leader 'normal (kbd \"SPC\") nil)", "Space"},
        {"(evil-set-leader 'normal (kbd \"SPC\") ())", "Space"},
        {"(evil-set-leader 'normal (kbd \",\") t)", nullptr},
        {"(general-create-definer my-leader-def :prefix \"C-c\")", "Ctrl + C"},
        {"(general-create-definer my-leader-def :states 'normal :prefix \"SPC\")", "Space"},
        {"(general-create-definer my-leader-def :prefix)", nullptr},
        {"(setq doom-leader-key (kbd \"SPC\"))", nullptr},
        {"(setq doom-leader-key)", nullptr},
        {"(setq doom-leader-key \"H-a\")", nullptr},
        // Comments, nesting and quoting.
        {"; (setq doom-leader-key \"SPC\")", nullptr},
        {"(setq x 1) ; (setq doom-leader-key \"SPC\")\n", nullptr},
        {"(after! evil (setq doom-leader-key \"SPC\"))", "Space"},
        {"'((setq doom-leader-key \",\"))", ","},
        {"`(,@(list (setq doom-leader-key \",\")))", ","},
        {"[(evil-leader/set-leader \",\")]", ","},
        // Strings, escapes and atoms.
        {"(setq doom-leader-key \"\\\\\")", "\\"},
        {"(setq doom-leader-key \"\\n\")", "n"},
        {"(setq doom\\-leader-key \",\")", ","},
        {"(setq ?\\( doom-leader-key \",\")", ","},
        // The later form wins; one that names no key leaves the earlier.
        {"(setq doom-leader-key \"SPC\")\n(evil-leader/set-leader \",\")", ","},
        {"(setq doom-leader-key \"SPC\")\n(evil-leader/set-leader \"H-x\")", "Space"},
        // Unbalanced text is read as far as it goes.
        {"(setq doom-leader-key \"SPC\"", "Space"},
        {")) (setq doom-leader-key \"SPC\")", "Space"},
        {"(setq doom-leader-key \"SPC", "Space"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::elispLeader(QString::fromUtf8(c.text)), c.expected())
            << c.text;
}

TEST(ElispLeaderReader, KeyDescriptions)
{
    const KeyTextCase cases[] = {
        {"C-c SPC", "Ctrl + C Space"},
        {"H-a", nullptr},
        {"s-<f5>", "Super + F5"},
        {"<C-tab>", "Ctrl + Tab"},
        {"C-DEL", "Ctrl + Backspace"},
        {"RET", "Return"},
        {"M-m", "Alt + M"},
        {" ", "Space"},
        {"  ", nullptr},
        {"C-M-S-x", "Ctrl + Alt + Shift + X"},
        {"<H-x>", nullptr},
        {"c-x", nullptr},
        {"SPC", "Space"},
        {"C-", nullptr},
        {"C-c <foo>", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::emacsKeyLabel(QString::fromUtf8(c.text)), c.expected())
            << c.text;
}

// Brackets nested past what the reader follows end the reading there: the
// forms before still count, nothing after does, and the stack holds.
TEST(ElispLeaderReader, DeepNestingStopsTheReading)
{
    const QString before = QStringLiteral("(setq doom-leader-key \"SPC\")\n");
    const QString after = QStringLiteral("\n(setq doom-leader-key \",\")");
    for (const QString &opener : {QStringLiteral("("), QStringLiteral("'")}) {
        const QString deep = opener.repeated(200'000);
        EXPECT_EQ(LeaderKeyDetector::elispLeader(before + deep + after), QStringLiteral("Space"))
            << opener.toStdString();
    }
    const QString shallow = QStringLiteral("(").repeated(255) + after;
    EXPECT_EQ(LeaderKeyDetector::elispLeader(before + shallow), QStringLiteral(","));
}
