// Answers the desktop portal's "Screen Share" dialog over the accessibility
// bus, as a person would: picks the monitor (or the first source offered)
// and presses "Share", or presses "Cancel". With --announce it says "shown"
// on standard output once the dialog is there and answers only after a line
// on standard input, so that a test can act while the dialog asks.
//
//     tollix_test_share_approver [--cancel] [--announce] [--limit SECONDS]
//
// With --window and --press it presses the named button of another window
// instead, the way a person would click it (Tollix's own windows on a
// desktop whose input the tests cannot drive):
//
//     tollix_test_share_approver --window TITLE --press LABEL [--limit SECONDS]
//
// Exits 0 once the button is pressed within the limit; otherwise 1, with the
// dialog's accessible tree (when one was found) on standard error.
#include <atspi/atspi.h>

#include "platform/glib/GLibHandles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace glib = tollix::platform::glib;
using Accessible = glib::Object<AtspiAccessible>;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto pollInterval = std::chrono::milliseconds(100);
constexpr int deepestWalk = 40;

std::string nameOf(AtspiAccessible *object)
{
    glib::Error error;
    const glib::String name(atspi_accessible_get_name(object, error.out()));
    return error || !name ? std::string() : std::string(name.get());
}

std::string roleNameOf(AtspiAccessible *object)
{
    glib::Error error;
    const glib::String name(atspi_accessible_get_role_name(object, error.out()));
    return error || !name ? std::string() : std::string(name.get());
}

AtspiRole roleOf(AtspiAccessible *object)
{
    glib::Error error;
    const AtspiRole role = atspi_accessible_get_role(object, error.out());
    return error ? ATSPI_ROLE_INVALID : role;
}

bool hasState(AtspiAccessible *object, AtspiStateType state)
{
    const glib::Object<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

std::vector<Accessible> childrenOf(AtspiAccessible *object)
{
    std::vector<Accessible> children;
    glib::Error error;
    const int count = atspi_accessible_get_child_count(object, error.out());
    for (int i = 0; !error && i < count; ++i) {
        glib::Error childError;
        Accessible child(atspi_accessible_get_child_at_index(object, i, childError.out()));
        if (!childError && child)
            children.push_back(std::move(child));
    }
    return children;
}

std::vector<std::string> actionsOf(AtspiAccessible *object)
{
    std::vector<std::string> names;
    const glib::Object<AtspiAction> action(atspi_accessible_get_action_iface(object));
    if (!action)
        return names;
    glib::Error error;
    const int count = atspi_action_get_n_actions(action.get(), error.out());
    for (int i = 0; !error && i < count; ++i) {
        glib::Error nameError;
        const glib::String name(atspi_action_get_action_name(action.get(), i, nameError.out()));
        names.push_back(nameError || !name ? std::string() : std::string(name.get()));
    }
    return names;
}

// The first element under root (root included), depth first, that matches.
Accessible findFirst(AtspiAccessible *root, const std::function<bool(AtspiAccessible *)> &matches,
                     int depth = 0)
{
    if (matches(root))
        return glib::ref(root);
    if (depth >= deepestWalk)
        return nullptr;
    for (const Accessible &child : childrenOf(root)) {
        if (Accessible found = findFirst(child.get(), matches, depth + 1))
            return found;
    }
    return nullptr;
}

void describe(AtspiAccessible *object, int depth = 0)
{
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += roleNameOf(object) + " \"" + nameOf(object) + "\"";
    for (const std::string &action : actionsOf(object))
        line += " [" + action + "]";
    if (!hasState(object, ATSPI_STATE_SENSITIVE))
        line += " (insensitive)";
    if (hasState(object, ATSPI_STATE_CHECKED))
        line += " (checked)";
    if (hasState(object, ATSPI_STATE_SELECTED))
        line += " (selected)";
    std::fprintf(stderr, "%s\n", line.c_str());
    if (depth < deepestWalk) {
        for (const Accessible &child : childrenOf(object))
            describe(child.get(), depth + 1);
    }
}

Accessible findWindow(const std::string &title)
{
    const Accessible desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    for (const Accessible &application : childrenOf(desktop.get())) {
        for (const Accessible &window : childrenOf(application.get())) {
            const AtspiRole role = roleOf(window.get());
            // A dialog answered a moment ago may linger, defunct.
            if ((role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_FRAME ||
                 role == ATSPI_ROLE_WINDOW) &&
                nameOf(window.get()) == title && !hasState(window.get(), ATSPI_STATE_DEFUNCT))
                return glib::ref(window.get());
        }
    }
    return nullptr;
}

// GTK names a button after its mnemonic and its label both ("_Share Share"):
// a word of the name, underscores left out, must be the label.
bool isLabelled(AtspiAccessible *object, const std::string &label)
{
    std::string name = nameOf(object);
    std::erase(name, '_');
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(' ', start), name.size());
        if (name.compare(start, end - start, label) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

Accessible findByRole(AtspiAccessible *root, AtspiRole role, const std::string &label)
{
    return findFirst(root, [&](AtspiAccessible *object) {
        return roleOf(object) == role && (label.empty() || isLabelled(object, label));
    });
}

bool press(AtspiAccessible *object)
{
    const glib::Object<AtspiAction> action(atspi_accessible_get_action_iface(object));
    if (!action)
        return false;
    const std::vector<std::string> names = actionsOf(object);
    const auto click = std::find(names.begin(), names.end(), "click");
    const int index = click == names.end() ? 0 : static_cast<int>(click - names.begin());
    glib::Error error;
    return atspi_action_do_action(action.get(), index, error.out()) && !error;
}

// Selects the first row of the list in the dialog's page for monitors, or of
// the first list that has a row.
bool chooseSource(AtspiAccessible *dialog)
{
    if (const Accessible tab = findByRole(dialog, ATSPI_ROLE_PAGE_TAB, "Entire Screen")) {
        if (!hasState(tab.get(), ATSPI_STATE_SELECTED))
            press(tab.get());
    }
    Accessible list;
    if (const Accessible page = findByRole(dialog, ATSPI_ROLE_PANEL, "Entire Screen"))
        list = findByRole(page.get(), ATSPI_ROLE_LIST, "");
    if (!list || childrenOf(list.get()).empty()) {
        list = findFirst(dialog, [](AtspiAccessible *object) {
            return roleOf(object) == ATSPI_ROLE_LIST && !childrenOf(object).empty();
        });
    }
    if (!list)
        return false;
    const glib::Object<AtspiSelection> selection(atspi_accessible_get_selection_iface(list.get()));
    if (!selection)
        return false;
    glib::Error error;
    return atspi_selection_select_child(selection.get(), 0, error.out()) && !error;
}

int failWith(const char *what, AtspiAccessible *dialog)
{
    std::fprintf(stderr, "share approver: %s\n", what);
    if (dialog) {
        std::fprintf(stderr, "the dialog:\n");
        describe(dialog);
    }
    return 1;
}

// A pressed button acts once the dialog's toolkit takes the press: the
// answer is given when the dialog has gone, and the next dialog a test waits
// for cannot be this one.
int waitUntilClosed(AtspiAccessible *dialog, Clock::time_point deadline)
{
    while (!hasState(dialog, ATSPI_STATE_DEFUNCT) && hasState(dialog, ATSPI_STATE_VISIBLE)) {
        if (Clock::now() >= deadline)
            return failWith("the dialog stayed after the button was pressed", dialog);
        std::this_thread::sleep_for(pollInterval);
    }
    return 0;
}

} // namespace

Accessible findDialog()
{
    return findWindow("Screen Share");
}

// Presses the button once it is there and can be pressed.
int pressIn(const std::string &title, const std::string &label, Clock::time_point deadline)
{
    Accessible window;
    while (true) {
        window = findWindow(title);
        const Accessible button =
            window ? findByRole(window.get(), ATSPI_ROLE_PUSH_BUTTON, label) : nullptr;
        if (button && hasState(button.get(), ATSPI_STATE_SENSITIVE))
            return press(button.get())
                       ? 0
                       : failWith("the button did not take the press", window.get());
        if (Clock::now() >= deadline)
            return failWith("no such button to press", window.get());
        std::this_thread::sleep_for(pollInterval);
    }
}

int main(int argc, char **argv)
{
    bool cancel = false;
    bool announce = false;
    int limitSeconds = 60;
    std::string window;
    std::string button;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cancel") == 0) {
            cancel = true;
        } else if (std::strcmp(argv[i], "--announce") == 0) {
            announce = true;
        } else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
            limitSeconds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
            window = argv[++i];
        } else if (std::strcmp(argv[i], "--press") == 0 && i + 1 < argc) {
            button = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--cancel] [--announce] [--limit SECONDS]\n"
                         "       %s --window TITLE --press LABEL [--limit SECONDS]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    if (atspi_init() != 0) {
        std::fprintf(stderr, "share approver: the accessibility bus cannot be reached\n");
        return 1;
    }
    auto deadline = Clock::now() + std::chrono::seconds(limitSeconds);
    if (!window.empty() || !button.empty())
        return pressIn(window, button, deadline);

    Accessible dialog;
    while (!(dialog = findDialog())) {
        if (Clock::now() >= deadline)
            return failWith("no \"Screen Share\" dialog appeared", nullptr);
        std::this_thread::sleep_for(pollInterval);
    }

    if (announce) {
        std::printf("shown\n");
        std::fflush(stdout);
        char line[64];
        if (!std::fgets(line, sizeof(line), stdin))
            return failWith("no word to answer came", dialog.get());
        deadline = Clock::now() + std::chrono::seconds(limitSeconds);
    }

    if (cancel) {
        const Accessible button = findByRole(dialog.get(), ATSPI_ROLE_PUSH_BUTTON, "Cancel");
        if (!button || !press(button.get()))
            return failWith("could not press \"Cancel\"", dialog.get());
        return waitUntilClosed(dialog.get(), deadline);
    }

    // The rows appear once the dialog has listed the monitors and windows,
    // and "Share" turns sensitive once one is selected.
    while (true) {
        if (Accessible current = findDialog())
            dialog = std::move(current);
        const Accessible button = findByRole(dialog.get(), ATSPI_ROLE_PUSH_BUTTON, "Share");
        if (button && hasState(button.get(), ATSPI_STATE_SENSITIVE)) {
            if (!press(button.get()))
                return failWith("could not press \"Share\"", dialog.get());
            return waitUntilClosed(dialog.get(), deadline);
        }
        if (Clock::now() >= deadline)
            return failWith("could not choose a source to share", dialog.get());
        chooseSource(dialog.get());
        std::this_thread::sleep_for(pollInterval);
    }
}
