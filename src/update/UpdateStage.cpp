#include "update/UpdateStage.h"

#include "update/UpdateError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <QCoro/QCoroProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tollix::UpdateStage {

namespace {

constexpr int tarTimeoutMs = 60'000;

[[noreturn]] void fail(const QString &message)
{
    throw UpdateError(UpdateError::Code::staging, message);
}

} // namespace

QCoro::Task<QString> unpack(QByteArray archive, QString stagingFolder)
{
    const QDir staging(stagingFolder);
    const QString folder = staging.filePath(QStringLiteral("staged"));
    QDir(folder).removeRecursively();
    if (!staging.mkpath(QStringLiteral("staged")))
        fail(QStringLiteral("The update could not be staged in %1.").arg(stagingFolder));

    const QString archivePath = staging.filePath(QStringLiteral("update.tar.gz"));
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        fail(QStringLiteral("The update could not be written: %1").arg(file.errorString()));

    auto tar = std::make_unique<QProcess>();
    tar->setProgram(QStringLiteral("tar"));
    tar->setArguments({QStringLiteral("-xzf"), archivePath, QStringLiteral("-C"), folder,
                       QStringLiteral("--no-same-owner")});
    auto process = qCoro(tar.get());
    const bool started = co_await process.start();
    const bool finished = started && co_await process.waitForFinished(tarTimeoutMs);
    QFile::remove(archivePath);
    if (!finished || tar->exitStatus() != QProcess::NormalExit || tar->exitCode() != 0)
        fail(QStringLiteral("The update's archive could not be unpacked."));

    const QString program = QDir(folder).filePath(QString::fromLatin1(programName));
    const QFileInfo info(program);
    if (info.isSymLink() || !info.isFile())
        fail(QStringLiteral("The update's archive holds no program."));
    co_return program;
}

void install(const QString &stagedProgram, const QString &installedProgram)
{
    const QFileInfo installed(installedProgram);
    const QString next =
        installed.dir().filePath(u'.' + installed.fileName() + QStringLiteral(".update"));
    QFile::remove(next);
    if (!QFile::copy(stagedProgram, next))
        fail(QStringLiteral("The update could not be copied to %1.").arg(installed.path()));
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther;
    // A rename replaces the old file in one step; QFile::rename would refuse.
    if (!QFile::setPermissions(next, executable) ||
        std::rename(QFile::encodeName(next).constData(),
                    QFile::encodeName(installedProgram).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(next);
        fail(QStringLiteral("The update could not replace %1: %2").arg(installedProgram, reason));
    }
}

} // namespace tollix::UpdateStage
