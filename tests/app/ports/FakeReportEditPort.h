#pragma once

#include "app/ports/ReportEditPort.h"
#include "support/FindByID.h"

#include <QDateTime>
#include <QHash>
#include <QList>

namespace tollix::test {

// The report editors' part of a port over a plain list of captures, for
// the tests of the rules behind a window's port. Port is that port.
template<typename Port = ReportEditPort> class FakeReportEditPort : public Port
{
public:
    QList<BugCapture> bugs;
    // Every capture editCapture stored, in order.
    QList<BugCapture> edits;
    // By capture.
    QHash<QUuid, QString> clips;
    QHash<QUuid, QString> evidenceClips;
    QHash<QUuid, QString> evidenceImages;
    QList<QUuid> analysisSettingsOpened;

    // A capture taken number x 10 s after 9:00, stored and announced.
    BugCapture add(qint64 number, const BugStatus &status = BugStatus::analyzed())
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = sessionID;
        capture.number = number;
        capture.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(number * 10);
        capture.status = status;
        bugs.append(capture);
        emit this->capturesChanged();
        return capture;
    }

    // Replaces the stored capture of the same id and says so, as the model does.
    void update(const BugCapture &capture)
    {
        for (BugCapture &stored : bugs) {
            if (stored.id == capture.id)
                stored = capture;
        }
        emit this->capturesChanged();
    }

    void remove(const QUuid &id)
    {
        bugs.removeIf([&](const BugCapture &stored) { return stored.id == id; });
        emit this->capturesChanged();
    }

    std::optional<BugCapture> capture(const QUuid &id) const override
    {
        return test::withID(bugs, id);
    }
    void editCapture(const BugCapture &capture) override
    {
        if (!this->capture(capture.id))
            return;
        edits.append(capture);
        update(capture);
    }
    std::optional<QString> clipPath(const BugCapture &capture) const override
    {
        return lookUp(clips, capture);
    }
    std::optional<QString> evidenceClipPath(const BugCapture &capture) const override
    {
        return lookUp(evidenceClips, capture);
    }
    std::optional<QString> evidenceImagePath(const BugCapture &capture) const override
    {
        return lookUp(evidenceImages, capture);
    }
    void openAnalysisSettings(const BugCapture &capture) override
    {
        analysisSettingsOpened.append(capture.id);
    }

    QUuid sessionID = QUuid::createUuid();

protected:
    static std::optional<QString> lookUp(const QHash<QUuid, QString> &paths,
                                         const BugCapture &capture)
    {
        if (!paths.contains(capture.id))
            return std::nullopt;
        return paths.value(capture.id);
    }
};

} // namespace tollix::test
