#pragma once

#include "app/problems/FixableProblem.h"

#include <QWidget>

class QLabel;

namespace tollix {

class BugsPort;
class KitButton;
class ProblemsController;

// One fixable problem as a strip across the Bugs window: its symbol, title
// and message, a button to the place where it is fixed when it has one,
// and a dismiss button. The banner goes when the model no longer holds the
// problem; the window that stacks the banners removes it then.
class ProblemBanner final : public QWidget
{
    Q_OBJECT

public:
    ProblemBanner(ProblemsController &problems, BugsPort &port, const FixableProblem &problem,
                  QWidget *parent = nullptr);

    const FixableProblem &problem() const { return m_problem; }
    // Shows another problem under the same banner.
    void setProblem(const FixableProblem &problem);

    KitButton *fixButton() const { return m_fix; }
    KitButton *dismissButton() const { return m_dismiss; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ProblemsController &m_problems;
    BugsPort &m_port;
    FixableProblem m_problem;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    KitButton *m_fix;
    KitButton *m_dismiss;
};

} // namespace tollix
