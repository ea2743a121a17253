#include "ui/report/StepList.h"

namespace tollix::StepList {

namespace {

bool inside(const QList<QString> &steps, qsizetype index)
{
    return index >= 0 && index < steps.size();
}

} // namespace

QString numberLabel(qsizetype index)
{
    return QString::number(index + 1) + QLatin1Char('.');
}

QString stepAt(const QList<QString> &steps, qsizetype index)
{
    return inside(steps, index) ? steps.at(index) : QString();
}

std::optional<QList<QString>> replaced(const QList<QString> &steps, qsizetype index,
                                       const QString &text)
{
    if (!inside(steps, index))
        return std::nullopt;
    QList<QString> result = steps;
    result[index] = text;
    return result;
}

std::optional<QList<QString>> removed(const QList<QString> &steps, qsizetype index)
{
    if (!inside(steps, index))
        return std::nullopt;
    QList<QString> result = steps;
    result.removeAt(index);
    return result;
}

QList<QString> appended(const QList<QString> &steps)
{
    QList<QString> result = steps;
    result.append(QString());
    return result;
}

std::optional<QList<QString>> moved(const QList<QString> &steps, qsizetype from, qsizetype to)
{
    if (!inside(steps, from) || !inside(steps, to))
        return std::nullopt;
    QList<QString> result = steps;
    result.move(from, to);
    return result;
}

} // namespace tollix::StepList
