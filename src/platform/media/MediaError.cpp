#include "platform/media/MediaError.h"

namespace tollix::platform {

MediaError::MediaError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

} // namespace tollix::platform
