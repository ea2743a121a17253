#include "TestXClient.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "ports/BugsWindowCollaborators.h"
#include "ports/PlayerFakeBackend.h"
#include "support/QuickRecordings.h"
#include "support/RealRecorderFixture.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/ports/ModelBugsPort.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/BugsWindow.h"
#include "ui/bugs/SearchOverlay.h"
#include "ui/bugs/SearchPaletteView.h"
#include "ui/bugs/SourcePickerView.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitField.h"
#include "ui/kit/KitSegmentedControl.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// The model with the real screen listing, recorder and clip cutter on the
// test display; the picker and the Bugs window drawn off screen.
class SourcePickerOnDisplay : public test::RealRecorderFixture
{
protected:
    void SetUp() override
    {
        RealRecorderFixture::SetUp();
        if (HasFatalFailure())
            return;
        AppModel::Services services = realServices();
        services.timers = &platform::TimerSource::system();
        makeModel(services);
    }

    // The rows' first lines, as the list shows them.
    static QStringList rowTitles(const SourcePickerController &picker)
    {
        QStringList titles;
        for (const SourcePickerController::Row &row : picker.rows())
            titles.append(row.title);
        return titles;
    }

    test::TestXClient client;
};

TEST_F(SourcePickerOnDisplay, RecordsAWindowChosenInThePickerAndSearchFindsItsCapture)
{
    const QString title = "Picker target – checkout";
    const quint64 window =
        client.createWindow({title, "Pickertarget", 4343, QRect(60, 80, 320, 200)});

    SourcePickerView picker(model->recording(), model->library(), &platform::TimerSource::system());
    picker.show();
    SourcePickerController &rules = picker.pickerController();
    ASSERT_TRUE(test::waitFor([&] { return rules.content().has_value() && !rules.loading(); }, 30s))
        << rules.loadError().value_or("").toStdString();
    // The test display, preselected as the main one.
    ASSERT_FALSE(rules.rows().isEmpty());
    EXPECT_EQ(rules.selected()->kind(), CaptureSource::Kind::display);

    QTest::mouseClick(
        picker.tabs(), Qt::LeftButton, {},
        picker.tabs()->segmentRect(int(SourcePickerController::Tab::windows)).center());
    const int row = rowTitles(rules).indexOf(title);
    ASSERT_GE(row, 0) << rowTitles(rules).join(", ").toStdString();
    picker.list()->setCurrentRow(row);
    EXPECT_TRUE(picker.selectionLabel()->text().contains(title));
    QTest::keyClick(picker.list(), Qt::Key_Return);
    EXPECT_FALSE(picker.isVisible());

    ASSERT_TRUE(test::waitFor(
        [&] { return model->activeRecording().recordingState() == RecordingState::recording; },
        30s))
        << model->recording().lastError().value_or("").toStdString();
    ASSERT_TRUE(model->activeRecording().activeSource());
    const auto *recorded = std::get_if<WindowItem>(&model->activeRecording().activeSource()->item);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->window, window);
    ASSERT_TRUE(test::waitFor([this] { return bufferFiles() >= 2; }, 60s));
    // The project remembers the window for the next opening.
    EXPECT_EQ(model->library().activeProject()->sourceKey, "window:Pickertarget:" + title);

    model->marking().markBug();
    ASSERT_TRUE(
        test::waitFor([this] { return model->marking().lastMarkedBugID().has_value(); }, 30s));
    const QUuid id = *model->marking().lastMarkedBugID();
    ASSERT_TRUE(
        test::waitFor([this] { return model->marking().pendingCaptureCount() == 0; }, 120s));
    BugCapture capture = *model->library().bug(id);
    ASSERT_TRUE(capture.clip);
    capture.comment = "Coupon field swallows the paste";
    model->library().updateBug(capture);

    // Search in the Bugs window, with a stand-in list column; the player
    // plays nothing here.
    BugsWindow::Environment environment;
    environment.detail.makeBackend = [] { return std::make_unique<test::FakeMediaBackend>(); };
    ModelBugsPort bugsPort(*model);
    BugsWindow bugs(test::bugsWindowCollaborators(*model, bugsPort), std::move(environment));
    bugs.setBugList(new QLabel("Captures"));
    bugs.show();
    bugs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&bugs));
    QTest::keyClick(&bugs, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return bugs.searchOverlay()->isOpen(); }));
    QTest::keyClicks(bugs.searchOverlay()->palette()->field(), "swallows");
    QTest::keyClick(bugs.searchOverlay()->palette()->field(), Qt::Key_Return);
    EXPECT_EQ(model->bugList().selectedBugID(), id);
    ASSERT_TRUE(bugs.bugDetail());
    EXPECT_EQ(bugs.bugDetail()->controller().bugID(), id);
}

} // namespace
