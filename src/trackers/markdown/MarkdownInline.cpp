#include "trackers/markdown/MarkdownInline.h"

#include "model/Hashing.h"

namespace tollix {

size_t qHash(const MarkdownInline &run, size_t seed)
{
    return hashFields(seed, run.kind, run.text, run.marks);
}

} // namespace tollix
