#include "update/UpdateError.h"

namespace tollix {

UpdateError::UpdateError(Code code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code), m_description(message)
{}

} // namespace tollix
