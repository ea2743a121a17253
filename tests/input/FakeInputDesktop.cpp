#include "FakeInputDesktop.h"

namespace tollix::test {

std::unique_ptr<platform::InputTap>
FakeInputDesktop::startTap(platform::InputTap::Selection selection, platform::InputTapHandlers)
{
    std::lock_guard lock(m_mutex);
    m_tapStarts.append(selection);
    return nullptr;
}

std::optional<platform::WindowUnderPointer> FakeInputDesktop::windowAtPoint(QPointF)
{
    std::lock_guard lock(m_mutex);
    return m_window;
}

std::optional<FrontApplication> FakeInputDesktop::frontmostApplication()
{
    std::lock_guard lock(m_mutex);
    return m_front;
}

void FakeInputDesktop::describeElementLater(
    QPointF, std::function<void(std::optional<ElementDescription>)> done)
{
    std::optional<ElementDescription> element;
    {
        std::lock_guard lock(m_mutex);
        element = m_element;
    }
    done(element);
}

bool FakeInputDesktop::isPasswordTextFocused()
{
    std::lock_guard lock(m_mutex);
    return m_passwordFocused;
}

void FakeInputDesktop::setWindowUnderPointer(std::optional<platform::WindowUnderPointer> window)
{
    std::lock_guard lock(m_mutex);
    m_window = std::move(window);
}

void FakeInputDesktop::setFront(std::optional<FrontApplication> front)
{
    std::lock_guard lock(m_mutex);
    m_front = std::move(front);
}

void FakeInputDesktop::setElement(std::optional<ElementDescription> element)
{
    std::lock_guard lock(m_mutex);
    m_element = std::move(element);
}

void FakeInputDesktop::setPasswordTextFocused(bool focused)
{
    std::lock_guard lock(m_mutex);
    m_passwordFocused = focused;
}

QList<platform::InputTap::Selection> FakeInputDesktop::tapStarts() const
{
    std::lock_guard lock(m_mutex);
    return m_tapStarts;
}

FrontApplication frontApplication(qint32 pid, const QString &name, const QString &title)
{
    FrontApplication front;
    front.pid = pid;
    front.name = name;
    front.bundleID = name;
    front.windowTitle = title;
    return front;
}

} // namespace tollix::test
