#pragma once

#include <QObject>

#include <type_traits>

// Observable fields of the models: a getter, a setter that emits the change
// signal only when the value differs, and the signal, declared in one line.

namespace tollix {

// How a getter gives its field: small plain values by value, the rest by
// reference to the field.
template<class T> using PropertyRead = std::conditional_t<std::is_scalar_v<T>, T, const T &>;

// Stores value in field unless the two are equal already; gives whether it
// changed anything (and so whether the field's change signal is due).
template<class T> bool assignChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Stores value in field and emits owner's changed signal, unless the two are
// equal already.
template<class Owner, class T, class Signal>
void assignProperty(Owner *owner, T &field, const T &value, Signal changed)
{
    if (assignChanged(field, value))
        emit(owner->*changed)();
}

} // namespace tollix

// Declares the observable field name of a QObject class: `name()`,
// `Setter(value)`, the signal `nameChanged()` and the field `m_name`,
// initialised with the arguments that follow (value-initialised without).
// Leaves the class in its public section.
#define TOLLIX_OBSERVABLE(Type, name, Setter, ...)                                                 \
private:                                                                                           \
    Type m_##name{__VA_ARGS__};                                                                    \
                                                                                                   \
public:                                                                                            \
    ::tollix::PropertyRead<Type> name() const                                                      \
    {                                                                                              \
        return m_##name;                                                                           \
    }                                                                                              \
    void Setter(const Type &value)                                                                 \
    {                                                                                              \
        if (::tollix::assignChanged(m_##name, value))                                              \
            emit name##Changed();                                                                  \
    }                                                                                              \
    Q_SIGNAL void name##Changed();
