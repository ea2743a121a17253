#include "app/ports/ModelMarkupStripPort.h"

#include "app/AppModel.h"
#include "app/markup/MarkupController.h"

namespace tollix {

ModelMarkupStripPort::ModelMarkupStripPort(AppModel &model, QObject *parent)
    : MarkupStripPort(parent), m_markup(model.markup())
{
    for (auto changed :
         {&MarkupController::activeWheelToolChanged, &MarkupController::drawColorHexChanged,
          &MarkupController::drawClickThroughChanged, &MarkupController::drawKeepVisibleChanged,
          &MarkupController::isFrozenChanged})
        connect(&m_markup, changed, this, &MarkupStripPort::markupChanged);
}

WheelTool ModelMarkupStripPort::activeWheelTool() const
{
    return m_markup.activeWheelTool();
}

QString ModelMarkupStripPort::drawColorHex() const
{
    return m_markup.drawColorHex();
}

bool ModelMarkupStripPort::drawClickThrough() const
{
    return m_markup.drawClickThrough();
}

bool ModelMarkupStripPort::drawKeepVisible() const
{
    return m_markup.drawKeepVisible();
}

bool ModelMarkupStripPort::isFrozen() const
{
    return m_markup.isFrozen();
}

void ModelMarkupStripPort::selectWheelTool(WheelTool tool)
{
    m_markup.selectWheelTool(tool);
}

void ModelMarkupStripPort::setDrawColorHex(const QString &hex)
{
    m_markup.setDrawColorHex(hex);
}

void ModelMarkupStripPort::changeDrawClickThrough(bool on)
{
    m_markup.changeDrawClickThrough(on);
}

void ModelMarkupStripPort::changeDrawKeepVisible(bool on)
{
    m_markup.changeDrawKeepVisible(on);
}

void ModelMarkupStripPort::toggleFreeze(bool freeze)
{
    m_markup.toggleFreeze(freeze);
}

void ModelMarkupStripPort::undoDrawing()
{
    m_markup.undoDrawing();
}

void ModelMarkupStripPort::clearDrawings()
{
    m_markup.clearDrawings();
}

void ModelMarkupStripPort::announceMarkup(const QString &title)
{
    m_markup.announceMarkup(title);
}

} // namespace tollix
