#pragma once

#include "model/WheelTool.h"

#include <QObject>
#include <QString>

namespace tollix {

// What the markup strip asks of the model: the sketch tool, colour, pointer,
// keep and freeze it shows, and the changes its tiles make. Main thread.
class MarkupStripPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual WheelTool activeWheelTool() const = 0;
    virtual QString drawColorHex() const = 0;
    virtual bool drawClickThrough() const = 0;
    virtual bool drawKeepVisible() const = 0;
    virtual bool isFrozen() const = 0;

    virtual void selectWheelTool(WheelTool tool) = 0;
    virtual void setDrawColorHex(const QString &hex) = 0;
    virtual void changeDrawClickThrough(bool on) = 0;
    virtual void changeDrawKeepVisible(bool on) = 0;
    virtual void toggleFreeze(bool freeze) = 0;
    virtual void undoDrawing() = 0;
    virtual void clearDrawings() = 0;
    // Tells the user briefly what the change made ("Pen sketch on").
    virtual void announceMarkup(const QString &title) = 0;

signals:
    // The tool, the colour, the pointer, keep or freeze changed.
    void markupChanged();
};

} // namespace tollix
