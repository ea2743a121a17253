#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

class AppSettings;

// The rules of the sheet that keeps chosen sites out of browser capture:
// what is typed is stored as its bare host, once; a text that is no site
// gets a message and stores nothing. Every change is written at once.
// Main thread.
class ExcludedSitesSheet final : public QObject
{
    Q_OBJECT

public:
    explicit ExcludedSitesSheet(AppSettings &settings, QObject *parent = nullptr);

    QStringList sites() const;
    const QString &entry() const { return m_entry; }
    void setEntry(const QString &text);
    const std::optional<QString> &errorText() const { return m_error; }
    // The Add button's state; Return in the field adds without asking.
    bool canAdd() const;

    void add();
    void remove(const QString &host);
    void finish();

signals:
    void changed();
    void done();

private:
    AppSettings &m_settings;
    QString m_entry;
    std::optional<QString> m_error;
};

} // namespace tollix
