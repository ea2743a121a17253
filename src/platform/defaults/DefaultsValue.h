#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace tollix::platform {

// One stored value of the user-defaults database. The four kinds stay apart:
// a Boolean is not a number (though the numbers 0 and 1 read as Booleans), a
// text is not data. A number is held as a 64-bit
// integer when it is whole and fits one, else as a double, so that the
// lossless conversions below answer exactly and a value reads back equal to
// what was written.
class DefaultsValue
{
public:
    enum class Kind { number, boolean, string, data };

    static DefaultsValue integer(qint64 value) { return DefaultsValue(value); }
    static DefaultsValue fraction(double value);
    static DefaultsValue boolean(bool value) { return DefaultsValue(value); }
    static DefaultsValue string(QString value) { return DefaultsValue(std::move(value)); }
    static DefaultsValue data(QByteArray value) { return DefaultsValue(std::move(value)); }

    Kind kind() const;

    // A number that converts to a 64-bit integer without loss.
    std::optional<qint64> toInteger() const;
    // A number that converts to a 64-bit floating-point value without loss
    // (NaN and the infinities included).
    std::optional<double> toFraction() const;
    // A Boolean, or the number 0 or 1 as false or true.
    std::optional<bool> toBoolean() const;
    // A string as it is, or a number as its decimal text.
    std::optional<QString> toText() const;
    // Data only; a string is not read as data.
    std::optional<QByteArray> toData() const;

    // The file form: {"type": "number" | "bool" | "string" | "data", "value": ...},
    // data in base64 and non-finite numbers as "nan", "inf" or "-inf".
    QJsonValue toJson() const;
    // Nothing when the entry has another shape.
    static std::optional<DefaultsValue> fromJson(const QJsonValue &json);

    friend bool operator==(const DefaultsValue &, const DefaultsValue &) = default;

private:
    using Stored = std::variant<qint64, double, bool, QString, QByteArray>;
    // Builds the alternative in place: moving a whole variant in makes
    // GCC 12 warn, wrongly, that the text alternatives may be uninitialised.
    template<class T>
    explicit DefaultsValue(T value) : m_stored(std::in_place_type<T>, std::move(value))
    {}

    Stored m_stored;
};

} // namespace tollix::platform
