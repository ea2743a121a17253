#pragma once

#include <QException>

namespace tollix::platform {

// Ends an asynchronous operation whose caller cancelled it. It is the one
// cancellation error of the whole application: services never wrap it in
// their own errors, and callers that see it show nothing.
class TaskCancelled : public QException
{
public:
    QString description() const;
    const char *what() const noexcept override { return "The operation was cancelled."; }

    void raise() const override { throw *this; }
    TaskCancelled *clone() const override { return new TaskCancelled(*this); }
};

} // namespace tollix::platform
