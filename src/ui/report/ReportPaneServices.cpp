#include "ui/report/ReportPaneServices.h"

#include "app/library/FileManagerReveal.h"
#include "platform/audio/SoundFilePlayer.h"
#include "platform/clock/TimerSource.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace tollix {

namespace {

// A sound file on the default output, through the sound server's own
// client library on a thread of its own.
class SoundFileClip final : public AudioClip
{
public:
    SoundFileClip(const QString &path, double offset) : m_player(path, offset) {}

    bool isPlaying() const override { return m_player.isPlaying(); }
    void stop() override { m_player.stop(); }

private:
    platform::SoundFilePlayer m_player;
};

} // namespace

ReportPaneServices ReportPaneServices::desktop()
{
    ReportPaneServices services;
    services.setClipboardText = [](const QString &text) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    services.chooseExportFolder = [](const QString &start) -> std::optional<QString> {
        // A folder since removed or unmounted would leave the dialog in the
        // application's working folder.
        const QString opening = QFileInfo(start).isDir() ? start : QDir::homePath();
        QFileDialog dialog(nullptr,
                           QStringLiteral("Choose a folder for the bug bundle (report, video, "
                                          "frames, events)."),
                           opening);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Export here"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    services.revealFile = showInFileManager;
    services.openFile = [](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    services.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    services.playAudio = [](const QString &path, double offset) -> std::unique_ptr<AudioClip> {
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable())
            return nullptr;
        return std::make_unique<SoundFileClip>(path, offset);
    };
    services.timers = &platform::TimerSource::system();
    return services;
}

} // namespace tollix
