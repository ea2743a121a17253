#include "ai/AnnotatedFrame.h"

#include "model/JsonCoding.h"

namespace tollix {

QString AnnotatedFrame::fileNameFor(const QUuid &annotationID)
{
    return QStringLiteral("annotation-") + json::uuidText(annotationID).left(8) +
           QStringLiteral(".jpg");
}

} // namespace tollix
