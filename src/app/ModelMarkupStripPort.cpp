#include "app/ModelMarkupStripPort.h"

#include "app/AppModel.h"

namespace tollix {

ModelMarkupStripPort::ModelMarkupStripPort(AppModel &model, QObject *parent)
    : MarkupStripPort(parent), m_model(model)
{
    for (auto changed : {&AppModel::activeWheelToolChanged, &AppModel::drawColorHexChanged,
                         &AppModel::drawClickThroughChanged, &AppModel::drawKeepVisibleChanged,
                         &AppModel::isFrozenChanged})
        connect(&model, changed, this, &MarkupStripPort::markupChanged);
}

WheelTool ModelMarkupStripPort::activeWheelTool() const
{
    return m_model.activeWheelTool();
}

QString ModelMarkupStripPort::drawColorHex() const
{
    return m_model.drawColorHex();
}

bool ModelMarkupStripPort::drawClickThrough() const
{
    return m_model.drawClickThrough();
}

bool ModelMarkupStripPort::drawKeepVisible() const
{
    return m_model.drawKeepVisible();
}

bool ModelMarkupStripPort::isFrozen() const
{
    return m_model.isFrozen();
}

void ModelMarkupStripPort::selectWheelTool(WheelTool tool)
{
    m_model.selectWheelTool(tool);
}

void ModelMarkupStripPort::setDrawColorHex(const QString &hex)
{
    m_model.setDrawColorHex(hex);
}

void ModelMarkupStripPort::changeDrawClickThrough(bool on)
{
    m_model.changeDrawClickThrough(on);
}

void ModelMarkupStripPort::changeDrawKeepVisible(bool on)
{
    m_model.changeDrawKeepVisible(on);
}

void ModelMarkupStripPort::toggleFreeze(bool freeze)
{
    m_model.toggleFreeze(freeze);
}

void ModelMarkupStripPort::undoDrawing()
{
    m_model.undoDrawing();
}

void ModelMarkupStripPort::clearDrawings()
{
    m_model.clearDrawings();
}

void ModelMarkupStripPort::announceMarkup(const QString &title)
{
    m_model.announceMarkup(title);
}

} // namespace tollix
