#include "input/ElementDescription.h"
#include "platform/accessibility/AccessibilityClient.h"
#include "support/WaitFor.h"

#include <QHash>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <future>

#include "InputTestPrinting.h"

using namespace tollix;
using platform::AccessibleAttribute;
using platform::AccessibleNode;
using platform::AccessibleValue;

namespace {

// An element of a made-up accessibility tree.
class FakeNode final : public AccessibleNode
{
public:
    FakeNode(QHash<AccessibleAttribute, AccessibleValue> attributes,
             std::shared_ptr<FakeNode> parent = nullptr, bool topLevel = false)
        : m_attributes(std::move(attributes)), m_parent(std::move(parent)), m_topLevel(topLevel)
    {}

    AccessibleValue attribute(AccessibleAttribute attribute) const override
    {
        return m_attributes.value(attribute);
    }
    std::shared_ptr<AccessibleNode> titleElement() const override { return label; }
    std::shared_ptr<AccessibleNode> parent() const override { return m_parent; }
    std::shared_ptr<AccessibleNode> window() const override
    {
        for (auto node = m_parent; node; node = node->m_parent) {
            if (node->m_topLevel)
                return node;
        }
        return nullptr;
    }
    bool isWindowOrApplication() const override { return m_topLevel; }

    std::shared_ptr<FakeNode> label;

private:
    QHash<AccessibleAttribute, AccessibleValue> m_attributes;
    std::shared_ptr<FakeNode> m_parent;
    bool m_topLevel;
};

using Attributes = QHash<AccessibleAttribute, AccessibleValue>;

std::shared_ptr<FakeNode> node(Attributes attributes, std::shared_ptr<FakeNode> parent = nullptr)
{
    return std::make_shared<FakeNode>(std::move(attributes), std::move(parent));
}

std::shared_ptr<FakeNode> window(const QString &title)
{
    return std::make_shared<FakeNode>(
        Attributes{{AccessibleAttribute::role, QStringLiteral("frame")},
                   {AccessibleAttribute::title, title}},
        nullptr, true);
}

} // namespace

TEST(ElementDescription, ReadsTheAttributesTrimmed)
{
    const auto button = node({{AccessibleAttribute::role, QStringLiteral("push button")},
                              {AccessibleAttribute::roleDescription, QStringLiteral("button")},
                              {AccessibleAttribute::title, QStringLiteral("  Save \n")},
                              {AccessibleAttribute::description, QStringLiteral("Saves it")},
                              {AccessibleAttribute::identifier, QStringLiteral("save")},
                              {AccessibleAttribute::placeholder, QStringLiteral(" ")},
                              {AccessibleAttribute::value, 3.0}},
                             window(QStringLiteral(" Report ")));
    const ElementDescription description = describeElement(*button);
    ElementInfo expected;
    expected.role = QStringLiteral("push button");
    expected.roleDescription = QStringLiteral("button");
    expected.title = QStringLiteral("Save");
    expected.elementDescription = QStringLiteral("Saves it");
    expected.identifier = QStringLiteral("save");
    expected.value = QStringLiteral("3");
    EXPECT_EQ(description.element, expected);
    EXPECT_EQ(description.windowTitle, "Report");
}

TEST(ElementDescription, Values)
{
    const struct
    {
        const char *role;
        AccessibleValue value;
        std::optional<QString> stored;
    } cases[] = {
        {"slider", 0.5, QStringLiteral("0.5")},
        {"slider", -12.0, QStringLiteral("-12")},
        {"label", QStringLiteral("  Ready  "), QStringLiteral("Ready")},
        {"label", QStringLiteral("   "), QString()},
        {"label", QString(80, u'x'), QString(80, u'x')},
        {"label", QString(81, u'x'), std::nullopt},
        // Characters as a person counts them: 80 flags of two code points each.
        {"label", QString::fromUtf8("🇩🇪").repeated(80), QString::fromUtf8("🇩🇪").repeated(80)},
        {"text", QStringLiteral("what was typed"), std::nullopt},
        {"entry", QStringLiteral("what was typed"), std::nullopt},
        {"password text", QStringLiteral("secret"), std::nullopt},
        {"combo box", QStringLiteral("typed"), std::nullopt},
        {"terminal", QStringLiteral("$ sudo"), std::nullopt},
        {"label", AccessibleValue(), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto element = node({{AccessibleAttribute::role, QString::fromUtf8(c.role)},
                                   {AccessibleAttribute::title, QStringLiteral("T")},
                                   {AccessibleAttribute::value, c.value}});
        EXPECT_EQ(describeElement(*element).element.value, c.stored) << c.role;
    }
}

TEST(ElementDescription, ATextFieldKeepsItsPlaceholderButNeverItsValue)
{
    const auto field = node({{AccessibleAttribute::role, QStringLiteral("text")},
                             {AccessibleAttribute::placeholder, QStringLiteral("Your name")},
                             {AccessibleAttribute::value, QStringLiteral("Ada")}});
    const ElementInfo info = describeElement(*field).element;
    EXPECT_EQ(info.role, "text");
    EXPECT_EQ(info.placeholder, "Your name");
    EXPECT_FALSE(info.value);
}

TEST(ElementDescription, UntitledElementsTakeTheirLabelsTitleOrText)
{
    const auto field = node({{AccessibleAttribute::role, QStringLiteral("entry")}});
    field->label = node({{AccessibleAttribute::role, QStringLiteral("label")},
                         {AccessibleAttribute::value, QStringLiteral(" E-mail ")}});
    EXPECT_EQ(describeElement(*field).element.title, "E-mail");

    field->label = node({{AccessibleAttribute::title, QStringLiteral("Address")},
                         {AccessibleAttribute::value, QStringLiteral("E-mail")}});
    EXPECT_EQ(describeElement(*field).element.title, "Address");

    // A described element keeps its own words.
    const auto described = node({{AccessibleAttribute::role, QStringLiteral("entry")},
                                 {AccessibleAttribute::description, QStringLiteral("Search")}});
    described->label = node({{AccessibleAttribute::title, QStringLiteral("Label")}});
    EXPECT_FALSE(describeElement(*described).element.title);
}

TEST(ElementDescription, UntitledElementsTakeATitledParentsTitle)
{
    const auto frame = window(QStringLiteral("Main"));
    const auto group = node({{AccessibleAttribute::role, QStringLiteral("panel")},
                             {AccessibleAttribute::roleDescription, QStringLiteral("panel")},
                             {AccessibleAttribute::title, QStringLiteral("Account")}},
                            node({{AccessibleAttribute::role, QStringLiteral("filler")}}, frame));
    const auto image = node({{AccessibleAttribute::role, QStringLiteral("image")}}, group);
    const auto button = node({{AccessibleAttribute::role, QStringLiteral("push button")}}, group);
    const auto roleless = node({}, group);

    const ElementInfo imageInfo = describeElement(*image).element;
    EXPECT_EQ(imageInfo.title, "Account");
    EXPECT_EQ(imageInfo.role, "panel");
    EXPECT_EQ(imageInfo.roleDescription, "panel");

    const ElementInfo buttonInfo = describeElement(*button).element;
    EXPECT_EQ(buttonInfo.title, "Account");
    EXPECT_EQ(buttonInfo.role, "push button");
    EXPECT_FALSE(buttonInfo.roleDescription);

    EXPECT_EQ(describeElement(*roleless).element.role, "panel");
    EXPECT_EQ(describeElement(*image).windowTitle, "Main");
}

TEST(ElementDescription, TheParentWalkStopsAtTheWindowAndAfterFourParents)
{
    // Nothing titled up to the window: the window's own title is not taken.
    const auto frame = window(QStringLiteral("Main"));
    const auto inner = node({{AccessibleAttribute::role, QStringLiteral("image")}},
                            node({{AccessibleAttribute::role, QStringLiteral("filler")}}, frame));
    EXPECT_FALSE(describeElement(*inner).element.title);
    EXPECT_EQ(describeElement(*inner).windowTitle, "Main");

    // A titled fifth parent is too far away; a fourth is not.
    auto chain = node({{AccessibleAttribute::title, QStringLiteral("Far")}}, frame);
    for (int i = 0; i < 4; ++i)
        chain = node({{AccessibleAttribute::role, QStringLiteral("filler")}}, chain);
    const auto tooDeep = node({{AccessibleAttribute::role, QStringLiteral("image")}}, chain);
    EXPECT_FALSE(describeElement(*tooDeep).element.title);
    const auto deepEnough = node(
        {{AccessibleAttribute::role, QStringLiteral("image")}},
        node({},
             node({}, node({}, node({{AccessibleAttribute::description, QStringLiteral("Near")}},
                                    frame)))));
    EXPECT_EQ(describeElement(*deepEnough).element.title, "Near");

    // An element with a value does not walk.
    const auto valued = node({{AccessibleAttribute::role, QStringLiteral("label")},
                              {AccessibleAttribute::value, QStringLiteral("42 items")}},
                             node({{AccessibleAttribute::title, QStringLiteral("List")}}, frame));
    EXPECT_FALSE(describeElement(*valued).element.title);
}

TEST(ElementDescription, OwnWindowsHideClicksUnlessTheyLetClicksThrough)
{
    const QList<platform::OnScreenWindow> windows = {
        {1, 4242, QRect(0, 0, 100, 100)},   // Tollix's capture bar
        {2, 4242, QRect(200, 0, 100, 100)}, // Tollix's drawing overlay, passive
        {3, 9000, QRect(0, 0, 1000, 1000)}, // another application
        {4, 4242, std::nullopt},            // bounds unknown
    };
    const QSet<quint32> passive{2};
    const struct
    {
        QPointF at;
        bool own;
    } cases[] = {
        {QPointF(50, 50), true},
        {QPointF(250, 50), false},
        {QPointF(500, 500), false},
        {QPointF(100, 100), true}, // edges count
    };
    for (const auto &c : cases)
        EXPECT_EQ(isOverOwnWindow(c.at.x(), c.at.y(), windows, 4242, passive), c.own)
            << c.at.x() << "," << c.at.y();
    EXPECT_TRUE(isOverOwnWindow(250, 50, windows, 4242, {}));
}

TEST(ElementDescription, WithoutAnAccessibilityBusNothingIsDescribed)
{
    // The accessibility client starts once per process, here without a bus:
    // neither the session bus nor the X display can tell where one is. The
    // display comes back for the tests that run after this one in the same
    // process.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray display = qgetenv("DISPLAY");
    const auto restore = qScopeGuard([&] {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        qputenv("DISPLAY", display);
    });
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tollix-test-bus");
    qunsetenv("DISPLAY");
    platform::AccessibilityClient &accessibility = platform::AccessibilityClient::shared();
    auto answer = std::make_shared<std::promise<std::optional<ElementDescription>>>();
    auto described = answer->get_future();
    accessibility.async([answer] { answer->set_value(describeElement(10, 10)); });
    ASSERT_TRUE(test::waitFor(
        [&] { return described.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(described.get(), std::nullopt);
    EXPECT_FALSE(accessibility.isPasswordTextFocused());
}
