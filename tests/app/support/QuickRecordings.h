#pragma once

namespace tollix {
class AppModel;
class AppSettings;
} // namespace tollix

namespace tollix::test {

// Recordings that tests on the display can wait for: one-second segments, a
// one-minute buffer, a one-second post-roll, a small picture at 10 frames a
// second, no analysis and no capture sound.
void useQuickRecordings(AppSettings &settings);

// Stops the model's recording, if one runs, and waits until it is idle.
void stopRecordingAndWait(AppModel &model);

} // namespace tollix::test
