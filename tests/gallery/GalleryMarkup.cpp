#include "GalleryPages.h"

#include "ui/markup/DrawPanel.h"
#include "ui/markup/StrokePainter.h"

#include <QPainter>
#include <QWidget>

namespace tollix::gallery {

namespace {

LiveStroke stroke(ShapeKind kind, const char *hex, double width, QList<QPointF> points,
                  std::optional<QString> text = std::nullopt)
{
    LiveStroke made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.colorHex = QString::fromLatin1(hex);
    made.lineWidth = width;
    made.points = std::move(points);
    made.text = std::move(text);
    return made;
}

// A screen of an application under test with the markup drawn over it.
class MarkedScreen : public QWidget
{
public:
    explicit MarkedScreen(QList<std::pair<LiveStroke, double>> strokes)
        : m_strokes(std::move(strokes))
    {
        setFixedSize(1280, 720);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0x3A, 0x4A, 0x5C));
        // The application's window: a title bar, a sidebar and an order table.
        const QRect window(120, 70, 1040, 600);
        painter.fillRect(window, QColor(0xF6, 0xF6, 0xF8));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 36)),
                         QColor(0xE2, 0xE2, 0xE6));
        painter.setPen(QColor(0x17, 0x15, 0x19));
        painter.drawText(QRect(window.x(), window.y(), window.width(), 36), Qt::AlignCenter,
                         QStringLiteral("Orders — Shop Admin"));
        painter.fillRect(QRect(window.x(), window.y() + 36, 200, window.height() - 36),
                         QColor(0xEC, 0xEC, 0xF0));
        const QStringList rows{QStringLiteral("Order 1041      3 items      $42.00"),
                               QStringLiteral("Order 1042      1 item       $12.50"),
                               QStringLiteral("Order 1043      2 items      $18.25"),
                               QStringLiteral("Total                        $70.75")};
        for (int i = 0; i < rows.size(); ++i)
            painter.drawText(QPoint(window.x() + 240, window.y() + 100 + i * 44), rows[i]);
        painter.fillRect(QRect(window.x() + 240, window.y() + 300, 140, 36),
                         QColor(0x84, 0x5D, 0xF9));
        painter.setPen(Qt::white);
        painter.drawText(QRect(window.x() + 240, window.y() + 300, 140, 36), Qt::AlignCenter,
                         QStringLiteral("Checkout"));

        StrokePainter strokes(painter, QPointF(0, 0));
        for (const auto &[drawn, opacity] : m_strokes)
            strokes.paint(drawn, opacity);
    }

private:
    QList<std::pair<LiveStroke, double>> m_strokes;
};

bool render(const QString &folder)
{
    bool ok = true;
    MarkedScreen drawn({
        {stroke(ShapeKind::rectangle, "FF3B30", 6, {{345, 280}, {760, 320}}), 1.0},
        {stroke(ShapeKind::marker, "FFD84A", 6, {{360, 214}, {560, 214}, {700, 215}}), 1.0},
        {stroke(ShapeKind::ellipse, "845DF9", 4, {{340, 360}, {520, 420}}), 1.0},
        {stroke(ShapeKind::arrow, "FF3B30", 5, {{930, 200}, {775, 295}}), 1.0},
        {stroke(ShapeKind::freehand, "171519", 3,
                {{800, 520}, {830, 500}, {860, 530}, {890, 495}, {920, 525}, {950, 505}}),
         1.0},
        {stroke(ShapeKind::text, "FF3B30", 6, {{940, 190}},
                QStringLiteral("Total ignores the third order")),
         1.0},
        // A stroke halfway through its fade.
        {stroke(ShapeKind::freehand, "FF3B30", 6, {{140, 640}, {240, 600}, {320, 650}}), 0.5},
    });
    ok = save(drawn, folder, QStringLiteral("markup-overlay-strokes")) && ok;

    MarkedScreen typing({
        {stroke(ShapeKind::rectangle, "FF3B30", 6, {{345, 280}, {760, 320}}), 1.0},
    });
    auto *field = new NoteField(&typing);
    field->setGeometry(780, 287, 240, 26);
    field->setText(QStringLiteral("Total is $12 too low"));
    ok = save(typing, folder, QStringLiteral("markup-overlay-note-field")) && ok;

    MarkedScreen empty({});
    auto *blank = new NoteField(&empty);
    blank->setGeometry(780, 287, 240, 26);
    ok = save(empty, folder, QStringLiteral("markup-overlay-empty-note")) && ok;
    return ok;
}

const Page page("markup", render, Themes::lightAndDark);

} // namespace

} // namespace tollix::gallery
