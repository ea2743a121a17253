#include "ui/bugs/ProblemBanner.h"

#include "app/ports/BugsPort.h"
#include "app/problems/ProblemsController.h"
#include "model/HexColor.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitFont.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/kit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tollix {

ProblemBanner::ProblemBanner(ProblemsController &problems, BugsPort &port,
                             const FixableProblem &problem, QWidget *parent)
    : QWidget(parent), m_problems(problems), m_port(port), m_symbol(new QLabel),
      m_title(new QLabel), m_message(new QLabel), m_fix(new KitButton),
      m_dismiss(new KitButton({}, KitButton::Role::borderless))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // The callout size: a pixel under the body text.
    m_title->setFont(KitFont::sized(m_title->font(), 12, QFont::DemiBold));
    m_message->setFont(KitFont::sized(m_message->font(), 11));
    QPalette secondary = m_message->palette();
    secondary.setColor(QPalette::WindowText, Palette::inkSecondary());
    m_message->setPalette(secondary);
    m_message->setWordWrap(true);
    // Problems carry texts from outside (paths, failure messages).
    for (QLabel *label : {m_title, m_message})
        label->setTextFormat(Qt::PlainText);
    packLines(m_title, m_message);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);

    row->addWidget(m_fix, 0, Qt::AlignVCenter);
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    m_dismiss->setSymbol(QStringLiteral("xmark"));
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    connect(m_fix, &KitButton::clicked, this, [this] {
        if (m_problem.place)
            m_port.openProblemPlace(*m_problem.place);
    });
    connect(m_dismiss, &KitButton::clicked, this,
            [this] { m_problems.clearProblem(m_problem.key); });
    setProblem(problem);
}

void ProblemBanner::setProblem(const FixableProblem &problem)
{
    m_problem = problem;
    m_symbol->setPixmap(
        SymbolIcons::pixmap(problem.symbol, systemOrange(), 18, devicePixelRatioF()));
    m_title->setText(problem.title);
    m_message->setText(problem.message);
    m_fix->setVisible(problem.place.has_value());
    if (problem.place)
        m_fix->setText(FixableProblem::actionTitle(*problem.place));
}

void ProblemBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor wash = systemOrange();
    wash.setAlphaF(0.1);
    painter.fillRect(rect(), wash);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::divider());
}

} // namespace tollix
