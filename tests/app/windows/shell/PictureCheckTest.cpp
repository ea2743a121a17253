#include "gallery/PictureCheck.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KitPicker.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using tollix::gallery::PictureCheck;

namespace {

// A white card of 300 x 120 holding the widget a case builds, placed by
// hand so that no layout gives it the room it needs.
QList<PictureCheck::Finding> checkCard(const std::function<void(QWidget &)> &build)
{
    QWidget card;
    card.setFixedSize(300, 120);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
    card.setPalette(palette);
    card.setAutoFillBackground(true);
    build(card);
    return PictureCheck::check(card, card.grab().toImage());
}

QLabel *label(QWidget &card, const QString &text, const QRect &box)
{
    auto *shown = new QLabel(text, &card);
    QFont font = shown->font();
    font.setPixelSize(13);
    shown->setFont(font);
    shown->setGeometry(box);
    return shown;
}

} // namespace

TEST(PictureCheck, FindsTextThatIsCutFaintTinyOrOverlapping)
{
    const QString sentence = QStringLiteral("Start a recording, then mark bugs with the shortcut.");
    const struct
    {
        const char *label;
        std::function<void(QWidget &)> build;
        QList<PictureCheck::Fault> faults;
    } cases[] = {
        {"a short text in room enough",
         [](QWidget &card) {
             label(card, QStringLiteral("Recording"), {10, 10, 200, 24});
         },
         {}},
        {"a line wider than its box",
         [&](QWidget &card) {
             label(card, sentence, {10, 10, 120, 24});
         },
         {PictureCheck::Fault::doesNotFit}},
        {"an elided line",
         [&](QWidget &card) {
             QLabel *shown = label(card, QString(), {10, 10, 120, 24});
             shown->setText(shown->fontMetrics().elidedText(sentence, Qt::ElideRight, 120));
         },
         {}},
        {"a kit label that elides",
         [&](QWidget &card) { (new ElidedLabel(sentence, &card))->setGeometry(10, 10, 120, 24); },
         {}},
        {"wrapped lines given the height of one",
         [&](QWidget &card) {
             label(card, sentence, {10, 10, 150, 18})->setWordWrap(true);
         },
         {PictureCheck::Fault::doesNotFit}},
        {"wrapped lines given their height",
         [&](QWidget &card) {
             label(card, sentence, {10, 10, 150, 80})->setWordWrap(true);
         },
         {}},
        {"a faint grey on white",
         [](QWidget &card) {
             QLabel *shown =
                 label(card, QStringLiteral("Chosen when it starts"), {10, 10, 200, 24});
             shown->setStyleSheet(QStringLiteral("color: #AAA4AD"));
         },
         {PictureCheck::Fault::lowContrast}},
        {"a faint grey, disabled",
         [](QWidget &card) {
             QLabel *shown =
                 label(card, QStringLiteral("Chosen when it starts"), {10, 10, 200, 24});
             shown->setStyleSheet(QStringLiteral("color: #AAA4AD"));
             shown->setEnabled(false);
         },
         {}},
        {"8 px text",
         [](QWidget &card) {
             QLabel *shown = label(card, QStringLiteral("hint"), {10, 10, 200, 24});
             QFont font = shown->font();
             font.setPixelSize(8);
             shown->setFont(font);
         },
         {PictureCheck::Fault::tooSmall}},
        {"a text hanging out of its card",
         [](QWidget &card) {
             label(card, QStringLiteral("Storage"), {250, 10, 100, 24});
         },
         {PictureCheck::Fault::outsideParent}},
        {"two texts on one place",
         [](QWidget &card) {
             label(card, QStringLiteral("Storage"), {10, 10, 100, 24});
             label(card, QStringLiteral("Manage"), {60, 10, 100, 24});
         },
         {PictureCheck::Fault::overlapsSibling}},
        {"a line running past the scrolled area that holds it",
         [&](QWidget &card) {
             auto *area = new QScrollArea(&card);
             area->setGeometry(10, 10, 150, 60);
             auto *content = new QWidget;
             content->resize(400, 40);
             label(*content, sentence, {0, 0, 390, 24});
             area->setWidget(content);
         },
         {PictureCheck::Fault::doesNotFit}},
        {"a picker narrower than its choices",
         [](QWidget &card) {
             auto *picker = new KitPicker(&card);
             picker->addItems({QStringLiteral("1920 px"), QStringLiteral("Original size")});
             picker->setGeometry(10, 10, 60, KitPicker::boxHeight);
         },
         {PictureCheck::Fault::doesNotFit}},
    };
    for (const auto &c : cases) {
        QList<PictureCheck::Fault> faults;
        for (const PictureCheck::Finding &finding : checkCard(c.build))
            faults.append(finding.fault);
        EXPECT_EQ(faults, c.faults) << c.label;
    }
}
