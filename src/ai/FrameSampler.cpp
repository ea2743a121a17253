#include "ai/FrameSampler.h"

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

constexpr double edgeMargin = 0.05;
constexpr double startOfClip = 0.3;
constexpr double endOfClipMargin = 0.3;
constexpr double afterMark = 1.0;
constexpr double afterAction = 0.7;
constexpr double afterTyping = 0.4;
constexpr double lookBackStep = 2.0;
constexpr double lookBackSpan = 20.0;
constexpr double smallestFillStep = 5.0;
constexpr double smallestSpacing = 0.5;
constexpr qint64 smallestLimit = 4;

// Moments of the clip, kept a little inside its ends.
class ClipRange
{
public:
    explicit ClipRange(double duration)
        : m_duration(duration), m_high(std::max(duration - edgeMargin, edgeMargin))
    {}

    double duration() const { return m_duration; }
    double high() const { return m_high; }
    double clamp(double time) const { return std::min(std::max(time, edgeMargin), m_high); }

private:
    double m_duration;
    double m_high;
};

bool isAction(InputEventKind kind)
{
    switch (kind) {
    case InputEventKind::click:
    case InputEventKind::doubleClick:
    case InputEventKind::rightClick:
    case InputEventKind::shortcut:
    case InputEventKind::keyPress:
    case InputEventKind::drag:
        return true;
    default:
        return false;
    }
}

using Candidate = FrameSampler::Candidate;

void addFixedMoments(QList<Candidate> &out, const ClipRange &clip, double markOffset)
{
    out.append({clip.clamp(markOffset), QStringLiteral("bug marked here"), 0});
    out.append({clip.clamp(markOffset + afterMark), QStringLiteral("shortly after the mark"), 0});
    out.append({clip.clamp(clip.duration() - endOfClipMargin), QStringLiteral("end of clip"), 1});
    out.append({std::min(startOfClip, clip.high()), QStringLiteral("start of clip"), 2});
}

// The latest actions rank highest, six to a rank.
void addActions(QList<Candidate> &out, const ClipRange &clip, const QList<InputEvent> &events)
{
    QList<InputEvent> actions;
    for (const InputEvent &event : events) {
        if (isAction(event.kind) && event.time <= clip.duration())
            actions.append(event);
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time > b.time; });
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const InputEvent &event = actions[i];
        out.append({clip.clamp(event.time + afterAction),
                    QStringLiteral("after ") + event.summary(), 3 + std::min<qint64>(i / 6, 5)});
    }
}

void addTypingEnds(QList<Candidate> &out, const ClipRange &clip, const QList<InputEvent> &events)
{
    for (const InputEvent &event : events) {
        if (event.kind == InputEventKind::typing && event.endTime)
            out.append(
                {clip.clamp(*event.endTime + afterTyping), QStringLiteral("after typing"), 6});
    }
}

void addLookBack(QList<Candidate> &out, const ClipRange &clip, double markOffset)
{
    const double earliest = std::max(markOffset - lookBackSpan, 0.0);
    for (int k = 1;; ++k) {
        const double time = markOffset - lookBackStep * k;
        if (!(time > earliest))
            break;
        out.append({clip.clamp(time), QString(), 7});
    }
}

// The strongest changes rank highest, eight to a rank, without a floor.
void addSceneChanges(QList<Candidate> &out, const ClipRange &clip,
                     const QList<FrameSampler::SceneChange> &sceneChanges)
{
    QList<FrameSampler::SceneChange> strongestFirst = sceneChanges;
    std::stable_sort(strongestFirst.begin(), strongestFirst.end(),
                     [](const auto &a, const auto &b) { return a.score > b.score; });
    for (qsizetype k = 0; k < strongestFirst.size(); ++k)
        out.append(
            {clip.clamp(strongestFirst[k].time), QStringLiteral("screen changed"), 3 + k / 8});
}

void addEvenFill(QList<Candidate> &out, const ClipRange &clip, qint64 limit)
{
    const double step = std::max(clip.duration() / double(limit), smallestFillStep);
    if (!(step < clip.duration()))
        return;
    for (int n = 1;; ++n) {
        const double time = step * n;
        if (!(time < clip.duration()))
            break;
        out.append({clip.clamp(time), QString(), 20});
    }
}

QList<Candidate> chooseSpaced(QList<Candidate> candidates, qint64 limit)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) {
                         if (a.priority != b.priority)
                             return a.priority < b.priority;
                         return a.time > b.time;
                     });
    QList<Candidate> chosen;
    for (const Candidate &candidate : candidates) {
        if (chosen.size() >= limit)
            break;
        const bool tooClose = std::any_of(chosen.cbegin(), chosen.cend(), [&](const Candidate &c) {
            return std::abs(c.time - candidate.time) < smallestSpacing;
        });
        if (!tooClose)
            chosen.append(candidate);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Candidate &a, const Candidate &b) { return a.time < b.time; });
    return chosen;
}

} // namespace

QList<FrameSampler::Candidate> FrameSampler::selectFrames(const QList<InputEvent> &events,
                                                          const QList<SceneChange> &sceneChanges,
                                                          qint64 maxFrames, double duration,
                                                          double markOffset)
{
    if (!(duration > 0))
        return {};
    const ClipRange clip(duration);
    const qint64 limit = std::max(maxFrames, smallestLimit);

    // The order of the groups decides between candidates of equal rank and time.
    QList<Candidate> candidates;
    addFixedMoments(candidates, clip, markOffset);
    addActions(candidates, clip, events);
    addTypingEnds(candidates, clip, events);
    addLookBack(candidates, clip, markOffset);
    addSceneChanges(candidates, clip, sceneChanges);
    addEvenFill(candidates, clip, limit);
    return chooseSpaced(std::move(candidates), limit);
}

} // namespace tollix
