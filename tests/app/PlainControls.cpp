#include "PlainControls.h"

#include <QAbstractButton>
#include <QWidget>

namespace tollix::test {

QStringList plainControls(const QWidget *root)
{
    static const QStringList plainClasses = {
        QStringLiteral("QPushButton"), QStringLiteral("QScrollBar"), QStringLiteral("QSplitter")};
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        const QString name = QString::fromLatin1(widget->metaObject()->className());
        if (!plainClasses.contains(name) || !widget->isVisibleTo(root))
            continue;
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        const QWidget *parent = widget->parentWidget();
        found.append(QStringLiteral("%1 '%2' in %3")
                         .arg(name, button ? button->text() : QString(),
                              QString::fromLatin1(parent->metaObject()->className())));
    }
    return found;
}

} // namespace tollix::test
