#pragma once

// Owning handles for GLib objects, errors and memory. Only the sources of
// layers over GLib-based libraries include this header; no public header
// exposes GLib types. It includes no Qt header, so it may come before the
// GLib-based library headers that Qt's "signals" keyword would break.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace tollix::platform::glib {

struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free
{
    void operator()(gpointer memory) const { g_free(memory); }
};
struct HashTableUnref
{
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
// A list that holds one reference to each of its objects.
struct ObjectListFree
{
    void operator()(GList *list) const { g_list_free_full(list, g_object_unref); }
};
// An array of object pointers that holds one reference to each object.
struct ObjectArrayFree
{
    void operator()(GArray *array) const
    {
        for (guint i = 0; i < array->len; ++i)
            g_object_unref(g_array_index(array, gpointer, i));
        g_array_free(array, TRUE);
    }
};

// One reference to a GObject (or a type derived from it).
template<class T> using Object = std::unique_ptr<T, ObjectUnref>;
// Memory that g_free releases: strings and plain structs handed out by GLib.
template<class T> using Memory = std::unique_ptr<T, Free>;
using String = Memory<gchar>;
using HashTable = std::unique_ptr<GHashTable, HashTableUnref>;
using ObjectList = std::unique_ptr<GList, ObjectListFree>;
using ObjectArray = std::unique_ptr<GArray, ObjectArrayFree>;

// Takes an extra reference to object; null stays null.
template<class T> Object<T> ref(T *object)
{
    return Object<T>(object ? static_cast<T *>(g_object_ref(object)) : nullptr);
}

// The GError a call reports through its last parameter:
//     glib::Error error;
//     call(..., error.out());
//     if (error) ...
// The error is freed when the holder goes, or when out() is asked again.
class Error
{
public:
    Error() = default;
    ~Error() { reset(); }
    Error(Error &&other) noexcept : m_error(std::exchange(other.m_error, nullptr)) {}
    Error &operator=(Error &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_error = std::exchange(other.m_error, nullptr);
        }
        return *this;
    }
    Error(const Error &) = delete;
    Error &operator=(const Error &) = delete;

    // Where a call writes its error; frees the one held before.
    GError **out()
    {
        reset();
        return &m_error;
    }

    explicit operator bool() const { return m_error != nullptr; }
    GError *get() const { return m_error; }
    GError *operator->() const { return m_error; }

    // Hands the error over to a caller that frees it.
    GError *release() { return std::exchange(m_error, nullptr); }

    void reset()
    {
        if (m_error)
            g_error_free(std::exchange(m_error, nullptr));
    }

private:
    GError *m_error = nullptr;
};

} // namespace tollix::platform::glib
