#include "trackers/markdown/MarkdownMarks.h"

#include "model/Hashing.h"

namespace tollix {

size_t qHash(const MarkdownMarks &marks, size_t seed)
{
    return hashFields(seed, marks.strong, marks.em, marks.strike, marks.code, marks.link);
}

} // namespace tollix
