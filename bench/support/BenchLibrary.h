#pragma once

#include "model/BugCapture.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tollix::bench {

// The large library the loading benchmarks read: captures copied from the
// rich fixture capture, in sessions spread over four projects. Each copy has
// texts of its own where real captures differ (note, report, annotation,
// environment, issue), so that the load cannot share them all; with
// sameTexts every copy keeps the fixture's texts.
constexpr int sessionCount = 200;
constexpr int capturesPerSession = 50;

// The library sizes a benchmark runs at: those given with "--captures N"
// (taken out of arguments, and repeatable), else 10,000 and 50,000.
QList<int> captureCounts(QStringList &arguments);
// Sessions of capturesPerSession captures holding that many captures.
inline int sessionsFor(int captures)
{
    return (captures + capturesPerSession - 1) / capturesPerSession;
}

// Resident memory of this process in megabytes, now and at its peak, from
// the kernel's account.
double residentMegabytes();
double peakResidentMegabytes();

// The rich fixture capture every bench library copies: every key a capture
// can have. Ends the bench when the fixture is missing.
QJsonObject richCapture();
// Gives the copy numbered serial the texts a real capture has of its own.
void makeTextsDistinct(BugCapture &capture, int serial);

enum class Texts { distinct, same };

void buildLibrary(const QString &root, int sessions = sessionCount,
                  int capturesEach = capturesPerSession, Texts texts = Texts::distinct);

} // namespace tollix::bench
