#include "input/leader/TmuxLeaderReader.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;
using LeaderKeyDetector::TmuxSetting;
using LeaderKeyDetector::TmuxSettings;

namespace {

const TmuxSetting cleared{std::nullopt};

TmuxSetting key(const char *text)
{
    return {QString::fromUtf8(text)};
}

} // namespace

TEST(TmuxLeaderReader, SettingsOfOneFile)
{
    const struct
    {
        const char *text;
        TmuxSettings settings;
    } cases[] = {
        {"set -g prefix C-a", {key("Ctrl + A"), {}}},
        {"set-option -g prefix C-Space", {key("Ctrl + Space"), {}}},
        {"set -g prefix ^B", {key("Ctrl + B"), {}}},
        // A caret stands for Ctrl before any key name tmux knows.
        {"set -g prefix ^Space", {key("Ctrl + Space"), {}}},
        {"set -g prefix ^space", {key("Ctrl + Space"), {}}},
        {"set -g prefix ^M-x", {key("Ctrl + Alt + X"), {}}},
        {"set -g prefix ^F5", {key("Ctrl + F5"), {}}},
        {"set -g prefix ^Nokey", {}},
        {"set -g prefix ^", {key("^"), {}}},
        {"set -g prefix `", {key("`"), {}}},
        {"set -g prefix M-S-x", {key("Alt + Shift + X"), {}}},
        {"set -g prefix 'C-a' # change prefix", {key("Ctrl + A"), {}}},
        {"set -g prefix \"C-a\";set -g prefix2 C-s", {key("Ctrl + A"), key("Ctrl + S")}},
        {"set -g prefix None\nset -g prefix2 C-s", {cleared, key("Ctrl + S")}},
        {"set -t work prefix C-x", {key("Ctrl + X"), {}}},
        {"set -gt work prefix C-x", {key("Ctrl + X"), {}}},
        {"set -g prefix C-a\nset -g prefix X-a", {key("Ctrl + A"), {}}},
        {"set -g prefix C-a\nset -g prefix C-q", {key("Ctrl + Q"), {}}},
        {"unbind C-b\nbind C-a send-prefix", {}},
        {"set -g prefix", {}},
        {"set -g", {}},
        {"set -g status-left C-a", {}},
        {"# set -g prefix C-a", {}},
        {"set -g prefix C-a#x", {}},
        {"set -g prefix C-a\\; set -g prefix2 C-s", {}},
        {"set -g prefix 'C-a", {key("Ctrl + A"), {}}},
        {"set -g prefix2 none", {{}, cleared}},
        // Unsetting returns tmux's defaults: Ctrl + B, and no prefix2.
        {"set -g prefix C-a\nset -gu prefix C-a", {key("Ctrl + B"), {}}},
        {"set -u prefix", {key("Ctrl + B"), {}}},
        {"set -g prefix2 C-s\nset -u prefix2", {{}, cleared}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::tmuxSettings(QString::fromUtf8(c.text)), c.settings) << c.text;
}

TEST(TmuxLeaderReader, LaterFilesReplaceEarlierOnes)
{
    const QString home = QStringLiteral("/h/.tmux.conf");
    const QString xdg = QStringLiteral("/x/tmux/tmux.conf");
    const struct
    {
        const char *name;
        QList<ConfigFile> files;
        LeaderKeyFinding finding;
    } cases[] = {
        {"no files", {}, {}},
        {"nothing set", {{home, QStringLiteral("bind C-a send-prefix")}}, {home, std::nullopt}},
        {"later prefix wins",
         {{home, QStringLiteral("set -g prefix C-a")}, {xdg, QStringLiteral("set -g prefix C-b")}},
         {xdg, QStringLiteral("Ctrl + B")}},
        {"later file clears",
         {{home, QStringLiteral("set -g prefix C-a")}, {xdg, QStringLiteral("set -g prefix none")}},
         {home, std::nullopt}},
        {"later file silent",
         {{home, QStringLiteral("set -g prefix C-a")}, {xdg, QStringLiteral("set -g mouse on")}},
         {home, QStringLiteral("Ctrl + A")}},
        {"cleared prefix lets prefix2 through",
         {{home, QStringLiteral("set -g prefix2 C-s")},
          {xdg, QStringLiteral("set -g prefix none")}},
         {home, QStringLiteral("Ctrl + S")}},
        // tmux's default prefix stays active next to prefix2 until a file
        // sets or clears the prefix.
        {"prefix2 alone keeps the default prefix",
         {{home, QStringLiteral("set -g prefix2 C-s")}},
         {home, QStringLiteral("Ctrl + B or Ctrl + S")}},
        {"prefix2 in a later file keeps the default prefix",
         {{home, QStringLiteral("set -g mouse on")}, {xdg, QStringLiteral("set -g prefix2 C-s")}},
         {xdg, QStringLiteral("Ctrl + B or Ctrl + S")}},
        {"both prefixes set",
         {{home, QStringLiteral("set -g prefix C-a")}, {xdg, QStringLiteral("set -g prefix2 C-s")}},
         {home, QStringLiteral("Ctrl + A or Ctrl + S")}},
        {"prefix2 equal to the prefix",
         {{home, QStringLiteral("set -g prefix2 C-b")}},
         {home, QStringLiteral("Ctrl + B")}},
        {"prefix2 cleared leaves the prefix",
         {{home, QStringLiteral("set -g prefix C-a\nset -g prefix2 C-s")},
          {xdg, QStringLiteral("set -g prefix2 none")}},
         {home, QStringLiteral("Ctrl + A")}},
        {"later file unsets to the default",
         {{home, QStringLiteral("set -g prefix C-a")}, {xdg, QStringLiteral("set -gu prefix")}},
         {xdg, QStringLiteral("Ctrl + B")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::tmuxLeader(c.files), c.finding) << c.name;
}
