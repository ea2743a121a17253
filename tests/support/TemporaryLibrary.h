#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tollix::test {

// A library folder of its own for one test, removed with everything in it
// when the object goes. Starts empty; failures to create anything fail the
// running test.
class TemporaryLibrary
{
public:
    TemporaryLibrary();

    QString root() const;
    // The absolute path of relativePath inside the library.
    QString path(const QString &relativePath) const;

    // Creates "Sessions/<sessionFolder>/Bugs/<captureFolder>" with its parents
    // and returns its absolute path.
    QString createCaptureFolder(const QString &sessionFolder, const QString &captureFolder) const;
    // Writes bytes to relativePath, creating parent folders, and returns the
    // file's absolute path.
    QString writeFile(const QString &relativePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_directory;
};

} // namespace tollix::test
