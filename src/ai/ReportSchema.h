#pragma once

#include <QJsonObject>

namespace tollix {

// The JSON Schema of the structured bug report that every provider asks its
// model to fill; its property names are BugReport's JSON keys. Every object
// in it is closed and lists all of its properties as required. Built once,
// on first use, and shared read-only.
class ReportSchema
{
public:
    // The schema of the whole answer: one report plus its additional items.
    static const QJsonObject &root();
    // The schema of one report, the items of "additional_items".
    static const QJsonObject &itemSchema();

    ReportSchema() = delete;
};

} // namespace tollix
