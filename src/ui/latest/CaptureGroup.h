#pragma once

#include "model/CaptureSummary.h"
#include "model/EnumText.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace tollix {

// The section of a capture list a capture belongs to.
enum class CaptureGroup { inProgress, savedForLater, done };

// How one section of a capture list is ordered.
enum class CaptureOrder { date, project };

QString toText(CaptureGroup group);
QString toText(CaptureOrder order);
template<> std::optional<CaptureGroup> fromText<CaptureGroup>(QStringView text);
template<> std::optional<CaptureOrder> fromText<CaptureOrder>(QStringView text);

inline size_t qHash(CaptureGroup group, size_t seed = 0)
{
    return ::qHash(static_cast<int>(group), seed);
}

// Every case in declaration order.
const QList<CaptureGroup> &allCaptureGroups();
const QList<CaptureOrder> &allCaptureOrders();

// "Date" or "Project", as the order menus show them.
QString orderLabel(CaptureOrder order);

// Still being worked on (saving, analysing, or handed to an agent that has
// not finished), parked for later, or finished.
CaptureGroup captureGroup(const BugStatus &status, const std::optional<HandoffInfo> &handoff);
// The same, where a capture the tester saved for later after its analysis
// had started stays saved for later once the analysis ends, until an issue
// is filed for it.
CaptureGroup captureGroup(const CaptureSummary &capture);

// Newest first; equal dates keep their order.
void sortByDate(QList<CaptureSummary> &captures);

// Projects A to Z in natural order ("Project 2" before "Project 10", case
// folded), then by the exact name so names that compare equal still have
// an order, then newest first. Stable.
void sortByProject(QList<CaptureSummary> &captures,
                   const std::function<QString(const CaptureSummary &)> &projectName);

// Whether a project named a goes before one named b: natural, case-folded
// comparison first, the exact text on a tie. False for equal names.
bool projectNameBefore(const QString &a, const QString &b);

} // namespace tollix
