#include "platform/glib/GLibHandles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace glib = tollix::platform::glib;

namespace {

// Counts the objects that were finalised, that is released for good.
class Finalisations
{
public:
    GObject *track(GObject *object)
    {
        g_object_weak_ref(
            object, [](gpointer count, GObject *) { ++*static_cast<int *>(count); }, &m_count);
        return object;
    }
    GObject *make() { return track(static_cast<GObject *>(g_object_new(G_TYPE_OBJECT, nullptr))); }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace

TEST(GLibHandles, ObjectsAreReleasedOnceTheLastOwnerGoes)
{
    Finalisations finalised;
    {
        glib::Object<GObject> first(finalised.make());
        const glib::Object<GObject> second = glib::ref(first.get());
        first.reset();
        EXPECT_EQ(finalised.count(), 0);
        EXPECT_EQ(glib::ref<GObject>(nullptr), nullptr);
    }
    EXPECT_EQ(finalised.count(), 1);

    {
        glib::ObjectList list;
        for (int i = 0; i < 3; ++i)
            list.reset(g_list_prepend(list.release(), finalised.make()));
        glib::ObjectArray array(g_array_new(FALSE, FALSE, sizeof(gpointer)));
        for (int i = 0; i < 2; ++i) {
            gpointer object = finalised.make();
            g_array_append_val(array.get(), object);
        }
        EXPECT_EQ(finalised.count(), 1);
    }
    EXPECT_EQ(finalised.count(), 6);
}

TEST(GLibHandles, AnErrorHolderKeepsTheLatestError)
{
    glib::Error error;
    EXPECT_FALSE(error);
    g_set_error_literal(error.out(), g_quark_from_static_string("tollix-test"), 1, "first");
    ASSERT_TRUE(error);
    // Asking for the slot again frees the first error, so the call can
    // report a second one (GLib refuses to write over an error).
    g_set_error_literal(error.out(), g_quark_from_static_string("tollix-test"), 2, "second");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);
    EXPECT_STREQ(error->message, "second");

    GError *handedOver = error.release();
    EXPECT_FALSE(error);
    g_error_free(handedOver);

    const glib::String text(g_strdup("owned"));
    EXPECT_EQ(std::strcmp(text.get(), "owned"), 0);
}
