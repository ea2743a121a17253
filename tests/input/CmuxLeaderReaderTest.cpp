#include "input/leader/CmuxLeaderReader.h"

#include <QStringList>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"
#include "KeyTextCase.h"

using namespace tollix;

namespace {

// A settings file whose bindings are the given members.
QString settings(const QStringList &members)
{
    return QStringLiteral("{\"shortcuts\": {\"bindings\": {") + members.join(QStringLiteral(", ")) +
           QStringLiteral("}}}");
}

QStringList twoStep(const char *first, int count, int from = 0)
{
    QStringList members;
    for (int i = 0; i < count; ++i)
        members << QStringLiteral("\"s%1\": [\"%2\", \"%3\"]")
                       .arg(from + i)
                       .arg(QString::fromUtf8(first), QString::number(i % 10));
    return members;
}

} // namespace

TEST(CmuxLeaderReader, TheChordThatBeginsMostTwoStepShortcuts)
{
    const struct
    {
        const char *name;
        QString text;
        std::optional<QString> key;
    } cases[] = {
        {"three of five", settings(twoStep("ctrl+b", 3) + twoStep("ctrl+a", 2, 3)),
         QStringLiteral("Ctrl + B")},
        {"three of six", settings(twoStep("ctrl+b", 3) + twoStep("ctrl+a", 3, 3)), std::nullopt},
        {"one of one", settings(twoStep("cmd+k", 1)), QStringLiteral("Super + K")},
        {"single chords and triples are not counted",
         settings(twoStep("ctrl+b", 1) + QStringList{QStringLiteral("\"a\": \"ctrl+a\""),
                                                     QStringLiteral("\"b\": [\"ctrl+a\", \"x\", "
                                                                    "\"y\"]"),
                                                     QStringLiteral("\"c\": [\"ctrl+a\", 1]")}),
         QStringLiteral("Ctrl + B")},
        {"an unreadable first chord counts in the total",
         settings(twoStep("ctrl+b", 1) + twoStep("hyper+x", 1, 1)), std::nullopt},
        {"only unreadable chords", settings(twoStep("hyper+x", 2)), std::nullopt},
        {"no two-step shortcuts", settings({}), std::nullopt},
        {"chords compare by label", settings(twoStep("ctrl+b", 1) + twoStep("Control + B", 1, 1)),
         QStringLiteral("Ctrl + B")},
        {"bindings not an object", QStringLiteral("{\"shortcuts\": {\"bindings\": []}}"),
         std::nullopt},
        {"no shortcuts", QStringLiteral("{\"bindings\": {\"a\": [\"ctrl+b\", \"c\"]}}"),
         std::nullopt},
        {"top level not an object", QStringLiteral("[]"), std::nullopt},
        {"not JSON", QStringLiteral("shortcuts = ctrl+b"), std::nullopt},
        {"hand-edited JSON5",
         QStringLiteral("// cmux settings\n{\n  shortcuts: {\n    /* leader */ bindings: {\n"
                        "      split: ['ctrl+b', '%'],\n      close: ['ctrl+b', 'x'],\n    },\n"
                        "  },\n}\n"),
         QStringLiteral("Ctrl + B")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::cmuxLeader(c.text), c.key) << c.name;
}

TEST(CmuxLeaderReader, ChordLabels)
{
    const KeyTextCase cases[] = {
        {"cmd++", "Super + +"},
        {"Cmd + Shift + K", "Shift + Super + K"},
        {"ctrl+", nullptr},
        {"ctrl+b", "Ctrl + B"},
        {"opt+\tspace", "Alt + Space"},
        {"alt+option+x", "Alt + X"},
        {"super+command+x", "Super + X"},
        {"x", "x"},
        {"+", nullptr},
        {"++", nullptr},
        {"ctrl++b", nullptr},
        {"hyper+x", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeaderKeyDetector::cmuxChordLabel(QString::fromUtf8(c.text)), c.expected())
            << c.text;
}
