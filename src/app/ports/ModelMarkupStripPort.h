#pragma once

#include "app/ports/MarkupStripPort.h"

namespace tollix {

class AppModel;
class MarkupController;

// The markup strip's port over the model.
class ModelMarkupStripPort final : public MarkupStripPort
{
    Q_OBJECT

public:
    explicit ModelMarkupStripPort(AppModel &model, QObject *parent = nullptr);

    WheelTool activeWheelTool() const override;
    QString drawColorHex() const override;
    bool drawClickThrough() const override;
    bool drawKeepVisible() const override;
    bool isFrozen() const override;

    void selectWheelTool(WheelTool tool) override;
    void setDrawColorHex(const QString &hex) override;
    void changeDrawClickThrough(bool on) override;
    void changeDrawKeepVisible(bool on) override;
    void toggleFreeze(bool freeze) override;
    void undoDrawing() override;
    void clearDrawings() override;
    void announceMarkup(const QString &title) override;

private:
    MarkupController &m_markup;
};

} // namespace tollix
