#include "model/ElementInfo.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

// One table of keys and members, used by reading and writing alike.
struct Field
{
    const char16_t *key;
    std::optional<QString> ElementInfo::*member;
};

constexpr Field fields[] = {
    {u"role", &ElementInfo::role},
    {u"subrole", &ElementInfo::subrole},
    {u"roleDescription", &ElementInfo::roleDescription},
    {u"title", &ElementInfo::title},
    {u"elementDescription", &ElementInfo::elementDescription},
    {u"identifier", &ElementInfo::identifier},
    {u"placeholder", &ElementInfo::placeholder},
    {u"value", &ElementInfo::value},
};

} // namespace

ElementInfo ElementInfo::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json::decodeObject(json);
    ElementInfo element;
    for (const Field &field : fields)
        element.*field.member =
            json::optional(object, QString::fromUtf16(field.key), json::decodeString);
    return element;
}

QJsonObject ElementInfo::toJson() const
{
    QJsonObject object;
    for (const Field &field : fields)
        json::putOptional(object, QString::fromUtf16(field.key), this->*field.member);
    return object;
}

size_t qHash(const ElementInfo &element, size_t seed)
{
    return hashFields(seed, element.role, element.subrole, element.roleDescription, element.title,
                      element.elementDescription, element.identifier, element.placeholder,
                      element.value);
}

} // namespace tollix
