#include "windows/shell/PlainControls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

namespace tollix::test {

namespace {

QString classOf(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className());
}

// The sidebar footer's problem chip stays a tool button: its symbol keeps the
// problem's tint beside grey text, which the kit's button cannot draw.
bool isFootersProblemChip(const QWidget *widget, const QString &name)
{
    return name == QStringLiteral("QToolButton") && widget->parentWidget() &&
           classOf(widget->parentWidget()) == QStringLiteral("tollix::SidebarFooter");
}

} // namespace

QStringList plainControls(const QWidget *root)
{
    static const QStringList plainClasses = {
        QStringLiteral("QPushButton"),  QStringLiteral("QToolButton"), QStringLiteral("QScrollBar"),
        QStringLiteral("QSplitter"),    QStringLiteral("QCheckBox"),   QStringLiteral("QGroupBox"),
        QStringLiteral("QProgressBar"), QStringLiteral("QMessageBox")};
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        const QString name = classOf(widget);
        if (!plainClasses.contains(name) || !widget->isVisibleTo(root) ||
            isFootersProblemChip(widget, name))
            continue;
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const auto *message = qobject_cast<const QMessageBox *>(widget);
        const QWidget *parent = widget->parentWidget();
        found.append(QStringLiteral("%1 '%2' in %3")
                         .arg(name,
                              button    ? button->text()
                              : box     ? box->title()
                              : message ? message->text()
                                        : QString(),
                              classOf(parent)));
    }
    return found;
}

QStringList textsOffTheScale(const QWidget *root, int smallestPixels)
{
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        else if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            text = field->placeholderText();
        if (text.isEmpty() || !widget->isVisibleTo(root))
            continue;
        const int pixels = widget->font().pixelSize();
        if (pixels >= smallestPixels)
            continue;
        found.append(QStringLiteral("%1 '%2' at %3")
                         .arg(QString::fromLatin1(widget->metaObject()->className()), text,
                              pixels < 0 ? QStringLiteral("%1 pt").arg(widget->font().pointSizeF())
                                         : QStringLiteral("%1 px").arg(pixels)));
    }
    return found;
}

} // namespace tollix::test
