#include "app/AppModel.h"

#include "app/MarkupOverlays.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/SketchPalette.h"
#include "storage/AppSettings.h"

namespace tollix {

namespace {

QColor accentTint()
{
    return hexColor(u"0A84FF");
}

Toast markupToast(const QString &title, const AppSettings &settings)
{
    return Toasts(settings.toastPosition())
        .notice(title, std::nullopt, QStringLiteral("pencil.tip"), accentTint(), 1.4);
}

} // namespace

void AppModel::toggleMarkup(bool keepOn)
{
    if (m_recordingState != RecordingState::recording) {
        showToast(toasts().refusal(QStringLiteral("Start recording first to use markup tools"),
                                   std::nullopt, QStringLiteral("pencil.tip")));
        return;
    }
    const QString label = wheelToolTitle(m_activeWheelTool);
    if (m_isDrawing) {
        setDrawingActive(false);
        AppLog::capture().info(QStringLiteral("Markup off"));
        showToast(markupToast(label + QStringLiteral(" sketch off"), m_settings));
        return;
    }
    selectWheelTool(m_activeWheelTool);
    setSketchOnce(!keepOn);
    if (!m_isDrawing)
        return;
    AppLog::capture().info(
        QStringLiteral("Markup on with the %1, %2"), logPublic(toText(m_activeWheelTool)),
        logPublic(keepOn ? QStringLiteral("kept on") : QStringLiteral("for one sketch")));
    const QString colour =
        SketchPalette::colors().at(SketchPalette::nearestIndex(m_drawColorHex)).name;
    showToast(markupToast(label + QStringLiteral(" sketch on · ") + colour, m_settings));
}

void AppModel::changeDrawKeepVisible(bool on)
{
    setDrawKeepVisible(on);
    MarkupOverlays *overlay = m_services.markup;
    if (overlay)
        overlay->setPinNewStrokes(on);
    if (on) {
        if (overlay)
            overlay->pinVisibleStrokes();
        return;
    }
    if (overlay)
        overlay->unpinAll();
    if (m_drawClickThrough)
        changeDrawClickThrough(false);
}

void AppModel::changeDrawClickThrough(bool on)
{
    setDrawClickThrough(on);
    MarkupOverlays *overlay = m_services.markup;
    if (on && !m_drawKeepVisible) {
        setDrawKeepVisible(true);
        if (overlay) {
            overlay->setPinNewStrokes(true);
            overlay->pinVisibleStrokes();
        }
    }
    if (overlay)
        overlay->setDrawingPassive(on);
    if (m_services.input)
        m_services.input->setPaused(m_isDrawing && !on);
}

void AppModel::undoDrawing()
{
    if (m_services.markup)
        m_services.markup->undoDrawing();
}

void AppModel::clearDrawings()
{
    if (m_services.markup)
        m_services.markup->clearDrawing();
}

void AppModel::announceMarkup(const QString &title)
{
    showToast(markupToast(title, m_settings));
}

} // namespace tollix
