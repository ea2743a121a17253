#include "input/leader/KdlLeaderReader.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"
#include "KeyTextCase.h"

using namespace tollix;

TEST(KdlLeaderReader, TmuxEntryAndUnlockKeys)
{
    const KeyTextCase cases[] = {
        {R"(keybinds { normal { bind "Ctrl b" { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"(keybinds { shared_except "locked" { bind "Ctrl a" { SwitchToMode "tmux"; } } })",
         "Ctrl + A"},
        {R"(keybinds { tmux { bind "Ctrl b" { SwitchToMode "Tmux"; } } })", nullptr},
        {"default_mode \"locked\"\nkeybinds {\n  locked {\n    bind \"Ctrl g\" { SwitchToMode "
         "\"Normal\"; }\n  }\n}",
         "Ctrl + G"},
        {"keybinds {\n  locked {\n    bind \"Ctrl g\" { SwitchToMode \"Normal\"; }\n  }\n}",
         nullptr},
        {"default_mode \"locked\"\ndefault_mode\nkeybinds { locked { bind \"Ctrl g\" { "
         "SwitchToMode \"Normal\"; } } }",
         nullptr},
        {"default_mode \"Locked\"\nkeybinds { locked { bind \"Ctrl g\" { SwitchToMode "
         "\"Normal\"; } }\n normal { bind \"Alt t\" { SwitchToMode \"Tmux\"; } } }",
         "Alt + T"},
        {R"(keybinds { normal { bind "Ctrl g" "Alt g" { SwitchToMode "Tmux"; } } })", "Ctrl + G"},
        {R"(keybinds { normal { bind "Hyper g" { SwitchToMode "Tmux"; } } })", nullptr},
        {R"(keybinds { normal { bind "Ctrl b" { SwitchToMode "Tmux"; SwitchToMode "Normal"; } } })",
         nullptr},
        {R"(keybinds { normal { bind "Ctrl b" { SwitchToMode "Normal"; SwitchToMode "Tmux"; } } })",
         "Ctrl + B"},
        {R"(keybinds { normal { bind "Ctrl b" { Write 2; } } })", nullptr},
        {R"(keybinds { normal { bind "Ctrl a" { SwitchToMode "Tmux"; }; bind "Ctrl x" { SwitchToMode "Tmux"; } } })",
         "Ctrl + X"},
        {R"(keybinds { normal { bind "Super Shift t" { SwitchToMode "tmux"; } } })",
         "Shift + Super + T"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::zellijLeader(QString::fromUtf8(c.text)), c.expected())
            << c.text;
}

TEST(KdlLeaderReader, CommentsPropertiesAndStrings)
{
    const KeyTextCase cases[] = {
        {R"(keybinds { normal { /- bind "Ctrl b" { SwitchToMode "Tmux"; } } })", nullptr},
        {"/- keybinds { normal { bind \"Ctrl b\" { SwitchToMode \"Tmux\"; } } }", nullptr},
        {R"(keybinds { normal { /* bind "Ctrl b" { SwitchToMode "Tmux"; } */ } })", nullptr},
        {R"(keybinds { normal { /* /* */ bind "Ctrl b" { SwitchToMode "Tmux"; } */ } })", nullptr},
        {"keybinds { normal {\n// a comment\nbind \"Ctrl b\" { SwitchToMode \"Tmux\"; } } }",
         "Ctrl + B"},
        {R"(keybinds clear-defaults=true { normal { bind "Ctrl b" { SwitchToMode "Tmux"; } } })",
         "Ctrl + B"},
        {R"(keybinds clear-defaults= "x" { normal { bind "Ctrl b" { SwitchToMode "Tmux"; } } })",
         "Ctrl + B"},
        {R"(keybinds { normal { bind r#"Ctrl b"# { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"(keybinds { normal { bind #"Ctrl b"# { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"(keybinds { normal { bind r"Ctrl b" { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"(keybinds { normal { bind "Ctrl\tb" { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"(keybinds { normal { bind "Ctrl \"b\"" { SwitchToMode "Tmux"; } } })", nullptr},
        {R"(keybinds { normal { bind /- "Alt x" "Ctrl b" { SwitchToMode "Tmux"; } } })",
         "Ctrl + B"},
        {R"(keybinds { normal { bind "Ctrl b" /- { Quit; } { SwitchToMode "Tmux"; } } })",
         "Ctrl + B"},
        {"keybinds { normal { bind \"Ctrl b\" \\\n { SwitchToMode \"Tmux\"; } } }", "Ctrl + B"},
        {"keybinds { normal { bind \"Ctrl b\"\n { SwitchToMode \"Tmux\"; } } }", nullptr},
        {R"(} keybinds { normal { bind "Ctrl b" { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"({ x } keybinds { normal { bind "Ctrl b" { SwitchToMode "Tmux"; } } })", "Ctrl + B"},
        {R"(keybinds { normal { bind "Ctrl b" { SwitchToMode "Tmux")", "Ctrl + B"},
        {"", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::zellijLeader(QString::fromUtf8(c.text)), c.expected())
            << c.text;
}

// Blocks nested past what the reader follows end the reading there: what
// came before still counts, and the stack holds.
TEST(KdlLeaderReader, DeepNestingStopsTheReading)
{
    const QString bind =
        QStringLiteral("keybinds { normal { bind \"Ctrl b\" { SwitchToMode \"Tmux\"; } } }\n");
    const QString later =
        QStringLiteral("keybinds { normal { bind \"Alt x\" { SwitchToMode \"Tmux\"; } } }\n");
    for (const QString &opener : {QStringLiteral("{"), QStringLiteral("a {")}) {
        const QString deep = opener.repeated(200'000) + QStringLiteral("\n");
        EXPECT_EQ(LeaderKeyDetector::zellijLeader(bind + deep + later), QStringLiteral("Ctrl + B"))
            << opener.toStdString();
    }
    EXPECT_EQ(LeaderKeyDetector::zellijLeader(QStringLiteral("a {").repeated(250) +
                                              QStringLiteral("}").repeated(250) + later),
              QStringLiteral("Alt + X"));
}
