#include "trackers/model/FilingTarget.h"

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

TrackerDefault destination(const QString &containerID, const std::optional<QString> &typeID = {},
                           const std::optional<QString> &typeName = {})
{
    return {containerID, containerID + QStringLiteral("-key"),
            containerID + QStringLiteral(" name"), typeID, typeName};
}

TrackerContainer container(const QString &id)
{
    return {id, id + QStringLiteral("-key"), id + QStringLiteral(" name"), std::nullopt};
}

TrackerIssueType type(const QString &id, const QString &name,
                      TrackerIssueType::Kind kind = TrackerIssueType::Kind::issueType)
{
    return {id, name, kind, std::nullopt, std::nullopt};
}

TEST(FilingTarget, ResolvesTheFirstDefaultThatNamesAContainer)
{
    using Kind = TrackerIssueType::Kind;
    const struct
    {
        IssueProvider tracker;
        std::optional<TrackerDefault> project;
        std::optional<TrackerDefault> settings;
        std::optional<FilingTarget> target;
    } cases[] = {
        {IssueProvider::gitlab, std::nullopt, std::nullopt, std::nullopt},
        {IssueProvider::gitlab, destination(QStringLiteral("A")), destination(QStringLiteral("B")),
         FilingTarget{container(QStringLiteral("A")), std::nullopt}},
        {IssueProvider::jira, std::nullopt,
         destination(QStringLiteral("B"), QStringLiteral("10001"), QStringLiteral("Bug")),
         FilingTarget{container(QStringLiteral("B")),
                      type(QStringLiteral("10001"), QStringLiteral("Bug"))}},
        // A project default without a container gives way, issue type and all.
        {IssueProvider::jira,
         destination(QString(), QStringLiteral("10002"), QStringLiteral("Task")),
         destination(QStringLiteral("B"), QStringLiteral("10001"), QStringLiteral("Bug")),
         FilingTarget{container(QStringLiteral("B")),
                      type(QStringLiteral("10001"), QStringLiteral("Bug"))}},
        // The chosen default's missing type is not filled in from the other.
        {IssueProvider::jira, destination(QStringLiteral("A")),
         destination(QStringLiteral("B"), QStringLiteral("10001"), QStringLiteral("Bug")),
         FilingTarget{container(QStringLiteral("A")), std::nullopt}},
        {IssueProvider::gitlab, destination(QStringLiteral("A"), QStringLiteral("incident")),
         std::nullopt,
         FilingTarget{container(QStringLiteral("A")),
                      type(QStringLiteral("incident"), QStringLiteral("incident"))}},
        {IssueProvider::gitlab,
         destination(QStringLiteral("A"), QStringLiteral("incident"), QString()), std::nullopt,
         FilingTarget{container(QStringLiteral("A")), type(QStringLiteral("incident"), QString())}},
        {IssueProvider::gitlab,
         destination(QStringLiteral("A"), QString(), QStringLiteral("Issue")), std::nullopt,
         FilingTarget{container(QStringLiteral("A")), std::nullopt}},
        {IssueProvider::linear,
         destination(QStringLiteral("T"), QStringLiteral("lbl-1"), QStringLiteral("Bug")),
         std::nullopt,
         FilingTarget{container(QStringLiteral("T")),
                      type(QStringLiteral("lbl-1"), QStringLiteral("Bug"), Kind::label)}},
        {IssueProvider::github, destination(QString()), destination(QString()), std::nullopt},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(FilingTarget::resolve(testCase.tracker, testCase.project, testCase.settings),
                  testCase.target);
}

} // namespace
