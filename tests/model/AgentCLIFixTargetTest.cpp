#include "model/AgentCLI.h"
#include "model/FixTarget.h"
#include "model/JsonCoding.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

std::string show(const std::optional<FixTarget> &target)
{
    return target ? target->stringValue().toStdString() : std::string("<nothing>");
}

} // namespace

TEST(AgentCLI, CatalogIdsAndNamesInOrder)
{
    const QList<std::pair<QString, QString>> expected{
        {"antigravity", "Antigravity"},
        {"claude", "Claude Code"},
        {"codex", "Codex"},
        {"kiro", "Kiro"},
        {"amp", "Amp CLI"},
        {"cursor", "Cursor Agent"},
        {"fx", "fx"},
        {"opencode", "OpenCode"},
        {"pi", "Pi"},
    };
    QList<std::pair<QString, QString>> idsAndNames;
    for (const AgentCLI &agent : AgentCLI::catalog())
        idsAndNames.append({agent.id, agent.name});
    EXPECT_EQ(idsAndNames, expected);
    EXPECT_EQ(&AgentCLI::catalog(), &AgentCLI::catalog()); // built once
    ASSERT_NE(AgentCLI::find(u"codex"), nullptr);
    EXPECT_EQ(AgentCLI::find(u"codex")->name, QStringLiteral("Codex"));
    EXPECT_EQ(AgentCLI::find(u"Codex"), nullptr);
    EXPECT_EQ(AgentCLI::find(u""), nullptr);
}

TEST(FixTarget, ParsesStringForms)
{
    const struct
    {
        const char16_t *text;
        std::optional<FixTarget> target;
    } cases[] = {
        {u"local:claude", FixTarget::local("claude")},
        {u"local: claude", FixTarget::local(" claude")},
        {u"local:local:x", FixTarget::local("local:x")},
        {u"local:Codex ", FixTarget::local("Codex ")},
        {u"amp-orbs", FixTarget::ampOrbs()},
        {u"shell", FixTarget::shell()},
        {u"local:", std::nullopt},
        {u"LOCAL:claude", std::nullopt},
        {u"Local:claude", std::nullopt},
        {u"amp_orbs", std::nullopt},
        {u"Amp-orbs", std::nullopt},
        {u" shell", std::nullopt},
        {u"shell ", std::nullopt},
        {u"Shell", std::nullopt},
        {u"claude", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto parsed = FixTarget::fromString(text);
        EXPECT_EQ(parsed, c.target) << text.toStdString() << " gave " << show(parsed);
        if (parsed) {
            EXPECT_EQ(parsed->stringValue(), text) << "written back";
        }
    }
}

TEST(FixTarget, BlankBeforeAgentIdIsAnotherAgent)
{
    const auto target = FixTarget::fromString(u"local: claude");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->agentID(), QStringLiteral(" claude"));
    EXPECT_NE(*target, FixTarget::local("claude"));
}

TEST(FixTarget, WritesStringForm)
{
    EXPECT_EQ(FixTarget::local("claude").stringValue(), QStringLiteral("local:claude"));
    EXPECT_EQ(FixTarget::ampOrbs().stringValue(), QStringLiteral("amp-orbs"));
    EXPECT_EQ(FixTarget::shell().stringValue(), QStringLiteral("shell"));
    EXPECT_EQ(FixTarget::local("codex").toJson(), QJsonValue(QStringLiteral("local:codex")));
}

TEST(FixTarget, ReadsJsonStrictly)
{
    EXPECT_EQ(FixTarget::fromJson(QJsonValue("local:opencode")), FixTarget::local("opencode"));
    EXPECT_EQ(FixTarget::fromJson(QJsonValue("shell")), FixTarget::shell());

    const struct
    {
        QJsonValue value;
        const char *description; // nullptr: a type error, not "Unknown fix target"
    } failures[] = {
        {QJsonValue("local:"), "Unknown fix target local:"},
        {QJsonValue("Shell"), "Unknown fix target Shell"},
        {QJsonValue(""), "Unknown fix target "},
        {QJsonValue(3), nullptr},
        {QJsonValue(true), nullptr},
        {QJsonValue(QJsonObject{{"kind", "shell"}}), nullptr},
        {QJsonValue(QJsonValue::Null), nullptr},
    };
    for (const auto &f : failures) {
        try {
            FixTarget::fromJson(f.value);
            ADD_FAILURE() << "read " << f.value.toVariant().toString().toStdString();
        } catch (const json::DecodeError &error) {
            if (f.description)
                EXPECT_EQ(error.description(), QString::fromUtf8(f.description));
            else
                EXPECT_FALSE(error.description().startsWith(QStringLiteral("Unknown fix target")))
                    << error.description().toStdString();
        }
    }
}

TEST(FixTarget, Choices)
{
    EXPECT_EQ(FixTarget::choices(true, {"claude", "codex"}),
              (QList<FixTarget>{FixTarget::ampOrbs(), FixTarget::local("claude"),
                                FixTarget::local("codex")}));
    EXPECT_EQ(FixTarget::choices(false, {}), QList<FixTarget>{});
    EXPECT_EQ(FixTarget::choices(true, {}), QList<FixTarget>{FixTarget::ampOrbs()});
    EXPECT_EQ(FixTarget::choices(false, {"pi", "pi"}),
              (QList<FixTarget>{FixTarget::local("pi"), FixTarget::local("pi")}));
}

TEST(FixTarget, Preferred)
{
    const QList<FixTarget> offered{FixTarget::ampOrbs(), FixTarget::local("claude")};
    const struct
    {
        QList<FixTarget> list;
        const char *agentID;
        std::optional<FixTarget> expected;
    } cases[] = {
        {offered, "claude", FixTarget::local("claude")},
        {offered, "codex", FixTarget::ampOrbs()},
        {offered, "", FixTarget::ampOrbs()},
        {offered, "Claude", FixTarget::ampOrbs()},
        {{}, "claude", std::nullopt},
        {{}, "", std::nullopt},
        {{FixTarget::local("codex"), FixTarget::local("claude"), FixTarget::local("claude")},
         "claude",
         FixTarget::local("claude")},
        {{FixTarget::shell(), FixTarget::ampOrbs()}, "shell", FixTarget::shell()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixTarget::preferred(c.list, QString::fromUtf8(c.agentID)), c.expected)
            << c.agentID;
}

TEST(FixTarget, EqualityAndHashing)
{
    EXPECT_EQ(FixTarget::local("a"), FixTarget::local("a"));
    EXPECT_NE(FixTarget::local("a"), FixTarget::local("A"));
    EXPECT_NE(FixTarget::ampOrbs(), FixTarget::shell());
    EXPECT_NE(FixTarget::local("shell"), FixTarget::shell());
    EXPECT_EQ(qHash(FixTarget::local("a"), 7), qHash(FixTarget::local("a"), 7));
    const QSet<FixTarget> set{FixTarget::local("a"), FixTarget::local("a"), FixTarget::shell(),
                              FixTarget::ampOrbs(), FixTarget::local("b")};
    EXPECT_EQ(set.size(), 4);
}
