#include "support/RealRecorderFixture.h"

#include "TestXClient.h"
#include "support/QuickRecordings.h"

#include <QDir>

namespace tollix::test {

void RealRecorderFixture::SetUp()
{
    ASSERT_TRUE(hasTestDisplay());
    useQuickRecordings(settings);
}

void RealRecorderFixture::TearDown()
{
    if (model)
        stopRecordingAndWait(*model);
    model.reset();
}

AppModel::Services RealRecorderFixture::realServices()
{
    AppModel::Services services;
    services.toasts = &toasts;
    services.permissions = &permissions;
    services.capture = &engines;
    services.input = &engines;
    services.beep = [] {};
    return services;
}

void RealRecorderFixture::makeModel(const AppModel::Services &services)
{
    model = std::make_unique<AppModel>(settings, store, services, false);
}

int RealRecorderFixture::bufferFiles() const
{
    return QDir(store.bufferDirectory()).entryList({"*.mp4"}, QDir::Files).size();
}

} // namespace tollix::test
