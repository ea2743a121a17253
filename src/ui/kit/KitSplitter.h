#pragma once

#include <QSplitter>

namespace tollix {

// A splitter whose handles are a one-pixel divider line (with a few pixels
// either side to take the drag) instead of the style's dotted grip.
class KitSplitter final : public QSplitter
{
    Q_OBJECT

public:
    static constexpr int handleWidth = 5;

    explicit KitSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    QSplitterHandle *createHandle() override;
};

} // namespace tollix
