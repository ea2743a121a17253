#pragma once

#include "model/WheelTool.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace tollix {

class MarkupController;

// What the markup strip shows: tool tiles, the sketch colours and the
// action tiles, with their highlights, read from the model.
namespace MarkupStripItems {

enum class Action { pointer, keep, freeze, undo, clear };

struct Tile
{
    // Also the hover identifier: the tool's name or the action's.
    QString id;
    QString caption;
    // A system symbol for actions; tools draw their own glyph.
    QString symbol;
    std::optional<WheelTool> tool;
    std::optional<Action> action;
    // On or selected.
    bool selected = false;
};

struct Swatch
{
    // "color-" and the palette's hex.
    QString id;
    QString name;
    QString hex;
    bool selected = false;
    bool white = false;
};

struct Snapshot
{
    WheelTool tool = WheelTool::pen;
    QString colorHex;
    bool clickThrough = false;
    bool keepVisible = false;
    bool frozen = false;
};

Snapshot snapshot(const MarkupController &markup);
QList<Tile> toolTiles(const Snapshot &snapshot);
QList<Tile> actionTiles(const Snapshot &snapshot);
QList<Swatch> swatches(const Snapshot &snapshot);

// Highlighted when selected or under the pointer.
bool highlighted(bool selected, const QString &id, const std::optional<QString> &hovered);
// The hover after the pointer left the item id: cleared only when it still
// names that item, so moving straight onto a neighbour keeps the neighbour.
std::optional<QString> afterLeaving(const std::optional<QString> &hovered, const QString &id);

// Where each item lies in the strip's window (20 of transparent margin on
// every side), by id; the separators are not items.
struct Layout
{
    QSizeF size;
    QRectF card;
    QList<std::pair<QString, QRectF>> items;
    QList<double> separators;
};
const Layout &layout();
// The item under a point of the window.
std::optional<QString> itemAt(QPointF point);

// The tool a typed text picks on the strip: a decimal number (an optional
// sign, then digits) naming one of the strip's tools.
std::optional<WheelTool> toolForKeyText(const QString &text);

} // namespace MarkupStripItems

} // namespace tollix
