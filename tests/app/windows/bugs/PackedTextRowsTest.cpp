// The title and detail lines of the settings window's rows stay together
// whatever height the row is given, as the design draws them.

#include "ui/settings/SettingsControls.h"
#include "windows/shell/TextLineGaps.h"

#include <QLabel>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

TEST(PackedTextRows, TitleAndDetailSitPackedInRowsOfAnyHeight)
{
    const QString title = QStringLiteral("Default action");
    const QString detail = QStringLiteral("What a capture starts on in the quick window.");
    const struct
    {
        const char *row;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"preference row", [&] { return std::make_unique<PreferenceRow>(title, detail); }},
        {"project row",
         [&] { return std::make_unique<ProjectRow>(std::nullopt, title, detail, 48); }},
        {"card header",
         [&] {
             return std::make_unique<SettingCardHeader>(QStringLiteral("exclamationmark.bubble"),
                                                        title, detail);
         }},
    };
    for (const auto &each : cases) {
        for (const int extra : {0, 60}) {
            SCOPED_TRACE(std::string(each.row) + ", " + std::to_string(extra) + " px taller");
            const std::unique_ptr<QWidget> row = each.make();
            QLabel *titleLabel = labelShowing(*row, title);
            QLabel *detailLabel = labelShowing(*row, detail);
            ASSERT_TRUE(titleLabel && detailLabel);
            const QSize size(520, row->sizeHint().height() + extra);
            const int gap = blankRowsAboveLabel(*row, size, *detailLabel);
            EXPECT_GE(gap, 1);
            EXPECT_LE(gap, packedLineGapLimit(*titleLabel, *detailLabel));
        }
    }
}

} // namespace
