#pragma once

#include "ui/settings/AmpConnectSheetController.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tollix {

class ProjectButton;

// The sheet that connects the amp tool found on this computer; with project
// fields it also sets the active project's Amp repository and orb size.
// Window-modal over its parent; every button ends it.
class AmpConnectSheet final : public QDialog
{
    Q_OBJECT

public:
    AmpConnectSheet(AppSettings &settings, CaptureLibrary &library,
                    AmpConnectSheetController::Detector detect, bool showsProjectFields,
                    QWidget *parent = nullptr);

    // A sheet over parent, not yet shown, as the application makes it.
    using Maker = std::function<AmpConnectSheet *(bool showsProjectFields, QWidget *parent)>;

    // Opens the sheet; it deletes itself when it ends, then done runs.
    static AmpConnectSheet *present(AmpConnectSheet *sheet, std::function<void()> done);

    AmpConnectSheetController &controller() { return *m_controller; }
    QLineEdit *repositoryField() const { return m_repository; }
    QComboBox *orbSizePicker() const { return m_orbSize; }
    ProjectButton *saveButton() const { return m_save; }
    ProjectButton *disconnectButton() const { return m_disconnect; }
    ProjectButton *checkAgainButton() const { return m_checkAgain; }
    QWidget *projectSection() const { return m_projectSection; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    AmpConnectSheetController *m_controller;
    QLabel *m_title;
    QStackedWidget *m_tool;
    QLabel *m_path;
    QLabel *m_version;
    QLabel *m_problem;
    ProjectButton *m_checkAgain;
    QWidget *m_projectSection;
    QLabel *m_projectHeader;
    QLineEdit *m_repository;
    QComboBox *m_orbSize;
    QWidget *m_form;
    ProjectButton *m_disconnect;
    ProjectButton *m_save;
    bool m_appeared = false;
};

} // namespace tollix
