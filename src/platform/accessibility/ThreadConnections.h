#pragma once

typedef struct _GMainContext GMainContext;

namespace tollix::platform {

// The accessibility library hands every D-Bus connection it opens (its own
// bus, and one per application it talks to) to the process's default GLib
// context, whichever thread opened it and whichever context it was told to
// use. In a Qt application the main thread serves that context, so both
// threads would drive one connection at once, which libdbus's GLib glue
// does not survive. Called on a thread that uses the accessibility library,
// this makes the connections set up on that thread from then on be served
// by context instead (the thread's own loop); other threads keep what they
// ask for.
void serveOwnConnectionsOn(GMainContext *context);

} // namespace tollix::platform
