// Put ahead of QtCore (LD_PRELOAD) in the programs that scripts/sanitize runs
// under ThreadSanitizer, with sanitize-clone.c.
//
// QMetaObject::invokeMethod() with a functor queues it to the receiver's
// thread: the functor and what it holds are made on the calling thread and
// run on the receiving one. QtCore passes the call over in its posted-event
// list under a futex-based QMutex, which the sanitizer does not see, so the
// functor's reads of its own captures read as races. The functor (a slot
// object) is wrapped here in one that the sanitizer sees handed over: a
// release on the calling thread, and an acquire on the receiving thread just
// before the functor runs. The functor's body is still checked. In programs
// without the sanitizer the call passes straight on.
//
// The wrapper follows QtPrivate::QSlotObjectBase: a reference count, then the
// function that destroys, calls or compares the slot object.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdbool.h>
#include <stdlib.h>

typedef void (*SyncFunction)(void *);

struct SlotObject;
typedef void (*SlotFunction)(int which, struct SlotObject *self, void *receiver, void **arguments,
                             bool *result);

struct SlotObject
{
    int references;
    SlotFunction function;
};

enum { DestroySlot = 0 };

struct HandedOverSlot
{
    struct SlotObject base;
    struct SlotObject *inner;
    SyncFunction acquire;
    SyncFunction release;
};

static void runHandedOver(int which, struct SlotObject *self, void *receiver, void **arguments,
                          bool *result)
{
    struct HandedOverSlot *slot = (struct HandedOverSlot *)self;
    struct SlotObject *inner = slot->inner;
    // Whichever thread drops the last reference destroys the functor: the
    // sender, when the receiver has run it first, or the receiver, also for
    // a call never delivered.
    slot->acquire(slot);
    if (which == DestroySlot) {
        if (__atomic_sub_fetch(&inner->references, 1, __ATOMIC_ACQ_REL) == 0)
            inner->function(DestroySlot, inner, NULL, NULL, NULL);
        free(slot);
        return;
    }
    inner->function(which, inner, receiver, arguments, result);
    slot->release(slot);
}

typedef bool (*InvokeFunction)(void *, struct SlotObject *, int, void *);

bool _ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    void *object, struct SlotObject *inner, int type, void *result)
{
    static InvokeFunction next;
    if (!next)
        next = (InvokeFunction)dlsym(
            RTLD_NEXT,
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14"
            "ConnectionTypeEPv");
    const SyncFunction release = (SyncFunction)dlsym(RTLD_DEFAULT, "__tsan_release");
    const SyncFunction acquire = (SyncFunction)dlsym(RTLD_DEFAULT, "__tsan_acquire");
    struct HandedOverSlot *slot = release && acquire ? malloc(sizeof *slot) : NULL;
    if (!slot)
        return next(object, inner, type, result);
    slot->base.references = 1;
    slot->base.function = runHandedOver;
    slot->inner = inner;
    slot->acquire = acquire;
    slot->release = release;
    release(slot);
    return next(object, &slot->base, type, result);
}
