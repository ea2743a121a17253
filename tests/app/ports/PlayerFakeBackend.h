#pragma once

#include "ui/detail/MediaBackend.h"

#include <QList>
#include <QString>

namespace tollix::test {

// A media backend the test moves by hand: it records what the player asked
// of it and reports readiness, the end and positions when told.
class FakeMediaBackend final : public MediaBackend
{
public:
    struct Seek
    {
        double seconds = 0;
        bool exact = false;
    };

    void open(const QString &path) override { opened.append(path); }
    void play() override
    {
        ++plays;
        playing = true;
    }
    void pause() override
    {
        ++pauses;
        playing = false;
    }
    void seek(double seconds, bool exact) override
    {
        seeks.append({seconds, exact});
        at = seconds;
    }
    double position() const override { return at; }

    void becomeReady(double duration, QSize size = {}) { emit ready(duration, size); }
    void reachEnd() { emit endOfMedia(); }

    QStringList opened;
    QList<Seek> seeks;
    int plays = 0;
    int pauses = 0;
    bool playing = false;
    double at = 0;
};

} // namespace tollix::test
