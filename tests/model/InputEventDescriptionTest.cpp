#include "model/InputEvent.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

InputEvent event(InputEventKind kind)
{
    InputEvent e;
    e.kind = kind;
    return e;
}

QString repeated(const char *piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

} // namespace

TEST(InputEventDescription, Summaries)
{
    struct Case
    {
        const char *name;
        InputEvent event;
        QString summary;
    };
    QList<Case> cases;

    InputEvent click = event(InputEventKind::click);
    click.frameX = 0.5;
    click.frameY = 0.25;
    cases.append({"click with position only", click, "click at (50%, 25%)"});

    InputEvent rounding = click;
    rounding.frameX = 0.125; // 12.5 rounds to even
    rounding.frameY = 0.135;
    cases.append({"printf rounding", rounding, "click at (12%, 14%)"});

    InputEvent onlyRoleDescription = event(InputEventKind::rightClick);
    onlyRoleDescription.element = ElementInfo{};
    onlyRoleDescription.element->roleDescription = "button";
    cases.append({"element without a describing field", onlyRoleDescription, "right-click"});

    InputEvent roleOnly = event(InputEventKind::doubleClick);
    roleOnly.element = ElementInfo{};
    roleOnly.element->role = "AXButton";
    cases.append({"role word", roleOnly, "double-click button"});

    InputEvent labelled = event(InputEventKind::click);
    labelled.element = ElementInfo{};
    labelled.element->role = "AXButton";
    labelled.element->title = repeated("é", 80);
    cases.append({"label of 80 kept", labelled, "click \"" + repeated("é", 80) + "\" (button)"});
    labelled.element->title = repeated("e\u0301", 81); // 81 characters, 162 code units
    cases.append(
        {"label of 81 cut", labelled, "click \"" + repeated("e\u0301", 77) + "…\" (button)"});

    InputEvent withDom = labelled;
    withDom.domTag = "button";
    withDom.domText = "Pay now";
    cases.append({"page element wins", withDom, "click <button> \"Pay now\""});

    InputEvent scroll = event(InputEventKind::scroll);
    cases.append({"one scroll", scroll, "scroll"});
    scroll.count = 4;
    cases.append({"scroll burst", scroll, "scroll ×4"});

    cases.append({"typing without text", event(InputEventKind::typing), "typed \"\""});
    cases.append({"key without text", event(InputEventKind::keyPress), "key ?"});

    InputEvent focus = event(InputEventKind::appFocus);
    focus.windowTitle = "";
    cases.append({"focus without app", focus, "switched to app — \"\""});

    InputEvent window = event(InputEventKind::windowFocus);
    window.appName = "Files";
    cases.append({"window focus", window, "window \"\" (Files)"});

    InputEvent speech = event(InputEventKind::speech);
    speech.text = "this is broken";
    speech.frameX = 0.1;
    speech.frameY = 0.9;
    cases.append({"speech", speech, "said \"this is broken\" (pointing at 10%, 90%)"});

    InputEvent request = event(InputEventKind::networkRequest);
    request.url = "https://shop.example.com/cart";
    cases.append({"bare request", request, "GET /cart → ?"});
    request.method = "POST";
    request.status = 201;
    request.durationMs = 35;
    request.url = "https://shop.example.com/cart?" + repeated("q", 50);
    cases.append(
        {"request with query", request, "POST /cart?" + repeated("q", 37) + "… → 201 (35 ms)"});

    InputEvent failure = event(InputEventKind::networkError);
    failure.url = "https://shop.example.com";
    failure.status = 500;
    failure.durationMs = 12;
    failure.text = repeated("x", 200);
    cases.append(
        {"failure", failure, "GET / FAILED (500) after 12 ms – " + repeated("x", 157) + "…"});

    InputEvent relative = event(InputEventKind::networkError);
    relative.url = "/api/" + repeated("a", 65);
    cases.append({"URL without a host", relative,
                  "GET " + ("/api/" + repeated("a", 65)).left(57) + "… FAILED"});

    InputEvent console = event(InputEventKind::consoleError);
    console.text = repeated("c", 160);
    cases.append({"console text of 160 kept", console, "console.error  " + repeated("c", 160)});
    // 161 characters: an emoji and 160 flags of two code points each.
    InputEvent flags = event(InputEventKind::consoleLog);
    flags.text = "\U0001F600" + repeated("\U0001F1E9\U0001F1EA", 160);
    cases.append({"console text cut between flags", flags,
                  "console  \U0001F600" + repeated("\U0001F1E9\U0001F1EA", 156) + "…"});

    cases.append({"mark", event(InputEventKind::bugMark), "BUG MARKED"});
    cases.append({"navigation", event(InputEventKind::navigation), "navigated to ?"});

    for (const Case &c : cases)
        EXPECT_EQ(c.event.summary(), c.summary) << c.name;
}

TEST(InputEventDescription, ShortURLShowsTheAddressAsAPersonReadsIt)
{
    const struct
    {
        const char *name;
        QString url;
        QString shown;
    } cases[] = {
        {"escapes decoded", "https://x.test/caf%C3%A9/a%20b?q=%C3%A9t%C3%A9%20x#top",
         "/café/a b?q=été x"},
        {"escapes that carry meaning stay", "https://x.test/a%2Fb?k=a%26b%3Dc",
         "/a%2Fb?k=a%26b%3Dc"},
        {"no path", "https://x.test?q=1", "/?q=1"},
        // 37 characters kept; an escape that the cut would split goes whole.
        {"cut before a split escape",
         "https://x.test/s?q=" + repeated("a", 34) + "%26" + repeated("b", 10),
         "/s?q=" + repeated("a", 34) + "…"},
        {"cut after the escape's first digit",
         "https://x.test/s?q=" + repeated("a", 33) + "%26" + repeated("b", 10),
         "/s?q=" + repeated("a", 33) + "…"},
        {"escape kept whole at the cut",
         "https://x.test/s?q=" + repeated("a", 32) + "%26" + repeated("b", 10),
         "/s?q=" + repeated("a", 32) + "%26…"},
        {"decoded before it is cut", "https://x.test/s?q=" + repeated("%C3%A9", 40),
         "/s?q=" + repeated("é", 35) + "…"},
        {"address without a host", "/api/" + repeated("a", 51) + "%20" + repeated("b", 10),
         "/api/" + repeated("a", 51) + "…"},
    };
    for (const auto &c : cases) {
        InputEvent request = event(InputEventKind::networkRequest);
        request.url = c.url;
        EXPECT_EQ(request.shortURL(), c.shown) << c.name;
    }
    EXPECT_EQ(event(InputEventKind::networkRequest).shortURL(), "?");
}

TEST(InputEventDescription, ContextAndDetails)
{
    InputEvent focus = event(InputEventKind::appFocus);
    focus.appName = "Files";
    EXPECT_EQ(focus.contextSuffix(), std::nullopt);

    InputEvent click = event(InputEventKind::click);
    EXPECT_EQ(click.contextSuffix(), std::nullopt);
    click.appName = "Files";
    click.windowTitle = "";
    EXPECT_EQ(click.contextSuffix(), " — Files");
    click.windowTitle = "Home";
    EXPECT_EQ(click.contextSuffix(), " — Files \"Home\"");

    click.domSelector = "";
    click.requestBody = "{\"a\":1}";
    EXPECT_EQ(click.detailLines(), QStringList{"↑ request: {\"a\":1}"});
    EXPECT_EQ(symbolName(InputEventKind::networkError), "wifi.exclamationmark");
}
