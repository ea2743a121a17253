#include "ui/settings/PermissionsStorageSettingsView.h"

#include "ui/kit/PlainWidgets.h"
#include "ui/settings/PermissionsStorageController.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tollix {

PermissionsStorageSettingsView::PermissionsStorageSettingsView(ApplicationSettingsPort &port,
                                                               const LibraryStore &store,
                                                               QWidget *parent)
    : QWidget(parent), m_controller(new PermissionsStorageController(port, store, this)),
      m_rows(new QWidget), m_rowsLayout(new QVBoxLayout(m_rows)),
      m_size(SettingsForm::caption(PermissionsStorageController::sizeText(0),
                                   SettingsForm::secondaryInk()))
{
    auto *form = new SettingsForm(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);

    form->addSection(QStringLiteral("Permissions"));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    form->addWideRow(m_rows, false);
    form->addNote(PermissionsStorageController::permissionsNote());
    auto *refresh = new ProjectButton(PermissionsStorageController::refreshButtonTitle(), false);
    refresh->setObjectName(QStringLiteral("refresh"));
    connect(refresh, &QAbstractButton::clicked, m_controller,
            &PermissionsStorageController::checkAgain);
    auto *refreshRow = new QHBoxLayout;
    refreshRow->addWidget(refresh);
    refreshRow->addStretch(1);
    auto *refreshHolder = new QWidget(form);
    refreshHolder->setLayout(refreshRow);
    refreshRow->setContentsMargins(0, 0, 0, 0);
    form->layout()->addWidget(refreshHolder);

    form->addSection(QStringLiteral("Storage"));
    m_size->setObjectName(QStringLiteral("librarySize"));
    form->addRow(QStringLiteral("Library size"), m_size);
    auto *reveal = new ProjectButton(QStringLiteral("Show in File Manager"), false);
    reveal->setObjectName(QStringLiteral("reveal"));
    connect(reveal, &QAbstractButton::clicked, m_controller,
            &PermissionsStorageController::showLibrary);
    form->addRow(QStringLiteral("Location"), reveal);
    form->addNote(PermissionsStorageController::storageNote());
    form->addStretch();

    connect(m_controller, &PermissionsStorageController::rowsChanged, this,
            &PermissionsStorageSettingsView::rebuildRows);
    connect(m_controller, &PermissionsStorageController::librarySizeChanged, this,
            [this] { m_size->setText(m_controller->librarySizeText()); });
    rebuildRows();
}

void PermissionsStorageSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_controller->appeared();
}

void PermissionsStorageSettingsView::rebuildRows()
{
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto &row : m_controller->rows()) {
        if (m_rowsLayout->count() > 0)
            m_rowsLayout->addWidget(new RowDivider(m_rows));
        auto *line = new QWidget(m_rows);
        line->setMinimumHeight(40);
        line->setObjectName(toText(row.kind));
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(14, 4, 14, 4);
        layout->setSpacing(8);
        QLabel *title = plainTextLabel(row.title, pixelFont(13), SettingsPalette::ink(), line);
        markRowLabel(title);
        layout->addWidget(title, 1);
        layout->addWidget(SettingsForm::symbolLabel(
            row.symbol, row.stateText, row.granted ? SettingsForm::green() : SettingsForm::orange(),
            line));
        if (!row.granted && row.unavailableReason.isEmpty()) {
            auto *check = new ProjectButton(QStringLiteral("Check Again"), false, line);
            check->setObjectName(QStringLiteral("checkAgain"));
            connect(check, &QAbstractButton::clicked, m_controller,
                    &PermissionsStorageController::checkAgain);
            layout->addWidget(check);
        }
        m_rowsLayout->addWidget(line);
        if (!row.unavailableReason.isEmpty()) {
            QLabel *reason =
                SettingsForm::caption(row.unavailableReason, SettingsForm::secondaryInk(), m_rows);
            reason->setObjectName(QStringLiteral("unavailableReason"));
            reason->setContentsMargins(14, 0, 14, 8);
            m_rowsLayout->addWidget(reason);
        }
    }
}

} // namespace tollix
