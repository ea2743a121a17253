#pragma once

#include "input/InputDesktop.h"

#include <QList>

#include <mutex>

namespace tollix::test {

// A desktop whose windows, focus and elements the test sets. It reads no
// input: tests hand events to the monitor's handlers themselves.
class FakeInputDesktop final : public InputDesktop
{
public:
    std::unique_ptr<platform::InputTap> startTap(platform::InputTap::Selection selection,
                                                 platform::InputTapHandlers handlers) override;
    std::optional<platform::WindowUnderPointer> windowAtPoint(QPointF point) override;
    std::optional<FrontApplication> frontmostApplication() override;
    void describeElementLater(QPointF point,
                              std::function<void(std::optional<ElementDescription>)> done) override;
    bool isPasswordTextFocused() override;

    void setWindowUnderPointer(std::optional<platform::WindowUnderPointer> window);
    void setFront(std::optional<FrontApplication> front);
    void setElement(std::optional<ElementDescription> element);
    void setPasswordTextFocused(bool focused);
    QList<platform::InputTap::Selection> tapStarts() const;

private:
    mutable std::mutex m_mutex;
    std::optional<platform::WindowUnderPointer> m_window;
    std::optional<FrontApplication> m_front;
    std::optional<ElementDescription> m_element;
    bool m_passwordFocused = false;
    QList<platform::InputTap::Selection> m_tapStarts;
};

FrontApplication frontApplication(qint32 pid, const QString &name, const QString &title);

} // namespace tollix::test
