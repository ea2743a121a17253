#pragma once

#include "model/MutedErrors.h"

#include <QList>
#include <QObject>
#include <QString>

namespace tollix {

class AppSettings;
class CaptureLibrary;
class ProjectsController;

// The rules of the sheet that lists the muted browser errors and takes them
// back: the keys sorted by their text, each labelled with what it covers,
// unmuted one at a time or all at once. Every change is written at once and
// what the sheet shows follows the setting. Main thread.
class MutedErrorsSheet final : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        QString key;
        MutedErrors::Description label;

        bool operator==(const Row &) const = default;
    };

    MutedErrorsSheet(AppSettings &settings, const CaptureLibrary &library,
                     ProjectsController &projects, QObject *parent = nullptr);

    // By code point, canonically equivalent keys side by side: the project
    // mutes first, then the exact errors, then the scripts and requests.
    static QStringList sortedKeys(const MutedErrors &muted);
    QList<Row> rows() const;

    void unmute(const QString &key);
    void unmuteAll();
    void finish();

signals:
    void changed();
    void done();

private:
    AppSettings &m_settings;
    const CaptureLibrary &m_library;
    ProjectsController &m_projects;
};

} // namespace tollix
