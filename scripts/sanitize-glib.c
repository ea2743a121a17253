// Put ahead of GLib (LD_PRELOAD) in the programs that scripts/sanitize runs
// under ThreadSanitizer, with sanitize-clone.c.
//
// A function that g_main_context_invoke_full() hands to another thread's main
// context runs there after the call; GLib makes the hand-over under its own
// futex-based locks, which the sanitizer does not see, so it reads everything
// the function finds (its data and what the caller made for it) as a race. The
// call is wrapped here so that the sanitizer sees the hand-over itself: a
// release on the calling thread and an acquire before the function runs, on a
// small record of the call. What the function then does is still checked. In
// programs without the sanitizer the wrapper only passes the call on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

typedef int (*SourceFunction)(void *);
typedef void (*DestroyNotify)(void *);
typedef void (*InvokeFunction)(void *, int, SourceFunction, void *, DestroyNotify);
typedef void (*SyncFunction)(void *);

struct Call
{
    SourceFunction function;
    void *data;
    DestroyNotify notify;
    SyncFunction acquire;
};

static int runCall(void *record)
{
    struct Call *call = record;
    call->acquire(call);
    return call->function(call->data);
}

static void endCall(void *record)
{
    struct Call *call = record;
    if (call->notify)
        call->notify(call->data);
    free(call);
}

void g_main_context_invoke_full(void *context, int priority, SourceFunction function, void *data,
                                DestroyNotify notify)
{
    static InvokeFunction next;
    if (!next)
        next = (InvokeFunction)dlsym(RTLD_NEXT, "g_main_context_invoke_full");
    const SyncFunction release = (SyncFunction)dlsym(RTLD_DEFAULT, "__tsan_release");
    const SyncFunction acquire = (SyncFunction)dlsym(RTLD_DEFAULT, "__tsan_acquire");
    struct Call *call = release && acquire ? malloc(sizeof *call) : NULL;
    if (!call) {
        next(context, priority, function, data, notify);
        return;
    }
    call->function = function;
    call->data = data;
    call->notify = notify;
    call->acquire = acquire;
    release(call);
    next(context, priority, runCall, call, endCall);
}
