#include "platform/media/MediaError.h"

namespace tollix::platform {

MediaError::MediaError(QString message) : m_message(std::move(message)) {}

} // namespace tollix::platform
