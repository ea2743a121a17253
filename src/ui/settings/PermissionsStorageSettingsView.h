#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tollix {

class ApplicationSettingsPort;
class LibraryStore;
class PermissionsStorageController;

// The "Permissions & storage" page: what works on this computer, with
// "Check Again", and the library's size and place.
class PermissionsStorageSettingsView final : public QWidget
{
    Q_OBJECT

public:
    PermissionsStorageSettingsView(ApplicationSettingsPort &port, const LibraryStore &store,
                                   QWidget *parent = nullptr);

    PermissionsStorageController &controller() { return *m_controller; }
    QLabel *librarySizeLabel() const { return m_size; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildRows();

    PermissionsStorageController *m_controller;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_size;
};

} // namespace tollix
