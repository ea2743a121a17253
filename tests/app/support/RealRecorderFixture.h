#pragma once

#include "support/AppFakes.h"
#include "support/TemporaryLibrary.h"

#include "app/AppModel.h"
#include "app/permissions/PermissionProbe.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace tollix::test {

// The model over a temporary library with the real recorder, clip cutter,
// input monitor and permission probe on the test display, set for quick
// recordings. Whatever records is stopped, and waited for, at the end.
class RealRecorderFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The real engines, the toast fake and a silent beep: add to them, then
    // make the model with them.
    AppModel::Services realServices();
    void makeModel(const AppModel::Services &services);

    // Finished segment files in the rolling buffer (the open one is the
    // newest).
    int bufferFiles() const;

    TemporaryLibrary library;
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    LibraryStore store{library.root()};
    FakeToasts toasts;
    SystemPermissionProbe permissions;
    SystemCaptureEngines engines;
    std::unique_ptr<AppModel> model;
};

} // namespace tollix::test
