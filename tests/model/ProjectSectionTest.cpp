#include "model/ProjectSection.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(ProjectSection, EverySectionHasItsTextsGlyphAndGroup)
{
    const struct
    {
        ProjectSection section;
        const char *title;
        const char *heading;
        const char *glyph;
        bool appWide;
    } cases[] = {
        {ProjectSection::overview, "Actions & destinations", "Actions & destinations", "▢", false},
        {ProjectSection::captures, "Captures", "Captures", "▣", false},
        {ProjectSection::recording, "Recording", "Recording", "◎", false},
        {ProjectSection::dictation, "Dictation", "Dictation", "🎙", false},
        {ProjectSection::issues, "Issues", "Issue destinations", "!", false},
        {ProjectSection::fix, "Fix", "Fix targets", "✦", false},
        {ProjectSection::browser, "Browser errors", "Browser errors", "◇", false},
        {ProjectSection::privacy, "Privacy", "Privacy", "◈", false},
        {ProjectSection::shortcuts, "Shortcuts", "Shortcuts and keybindings", "⌨", false},
        {ProjectSection::analysis, "AI analysis", "AI analysis", "✧", true},
        {ProjectSection::handoff, "Agent handoff", "Agent handoff", "⇄", true},
        {ProjectSection::permissions, "Permissions & storage", "Permissions & storage", "◐", true},
        {ProjectSection::updates, "Updates", "Updates", "↻", true},
    };
    QList<ProjectSection> listed;
    for (const auto &c : cases) {
        const QString name = toText(c.section);
        EXPECT_EQ(sectionTitle(c.section), QString::fromUtf8(c.title)) << name.toStdString();
        EXPECT_EQ(sectionHeading(c.section), QString::fromUtf8(c.heading)) << name.toStdString();
        EXPECT_EQ(sectionGlyph(c.section), QString::fromUtf8(c.glyph)) << name.toStdString();
        EXPECT_FALSE(sectionSubtitle(c.section).isEmpty()) << name.toStdString();
        EXPECT_EQ(isAppWideSection(c.section), c.appWide) << name.toStdString();
        EXPECT_EQ(fromText<ProjectSection>(name), c.section);
        listed.append(c.section);
    }
    // The table above is in declaration order, which is also the order the
    // sidebar shows and its keys walk.
    EXPECT_EQ(sectionNavigationOrder(), listed);
    EXPECT_EQ(topSectionGroup() + configureSectionGroup() + appSectionGroup(), listed);
    EXPECT_EQ(topSectionGroup().size(), 2);
    EXPECT_EQ(appSectionGroup().size(), 4);
    // The microphone lies outside the basic plane: one character, two units.
    EXPECT_EQ(sectionGlyph(ProjectSection::dictation).size(), 2);
    EXPECT_TRUE(sectionSubtitle(ProjectSection::handoff).contains(u"this computer"));
}

TEST(ProjectSection, ReadsOnlyItsExactNames)
{
    for (const char *text : {"Overview", "overview ", "", "settings"})
        EXPECT_EQ(fromText<ProjectSection>(QString::fromUtf8(text)), std::nullopt) << text;
}
