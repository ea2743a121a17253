// Put ahead of QtCore (LD_PRELOAD) in the programs that scripts/sanitize runs
// under ThreadSanitizer, with sanitize-clone.c.
//
// QFuture::then() hands its continuation to the future's shared state, made
// on the calling thread; the thread that finishes the future (a pool thread)
// runs it. QtCore keeps it under the state's futex-based QMutex, which the
// sanitizer does not see, so the continuation's reads of its own captures
// read as races. The two calls are told to the sanitizer as a release when
// the continuation is set and an acquire when the finishing thread runs it,
// both on the shared state. What the continuation does is still checked. A
// continuation that QtCore runs by itself (on cancellation or an error) is
// not covered, and may still be reported. In programs without the sanitizer
// the calls pass straight on.
//
// QFutureInterfaceBase has a virtual destructor, so its one member, the
// address of the shared state, follows the virtual table's address.
#define _GNU_SOURCE
#include <dlfcn.h>

typedef void (*SyncFunction)(void *);
typedef void (*SetFunction)(void *, void *);
typedef void (*SetWithDataFunction)(void *, void *, void *);
typedef void (*RunFunction)(const void *);

static void tellSanitizer(const char *name, const void *futureInterface)
{
    SyncFunction sync = (SyncFunction)dlsym(RTLD_DEFAULT, name);
    void *state = ((void *const *)futureInterface)[1];
    if (sync && state)
        sync(state);
}

void _ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EE(void *futureInterface,
                                                                     void *function)
{
    static SetFunction next;
    if (!next)
        next = (SetFunction)dlsym(
            RTLD_NEXT, "_ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EE");
    tellSanitizer("__tsan_release", futureInterface);
    next(futureInterface, function);
}

void _ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_EEP27QFutureInterfaceBasePrivate(
    void *futureInterface, void *function, void *continuationState)
{
    static SetWithDataFunction next;
    if (!next)
        next = (SetWithDataFunction)dlsym(
            RTLD_NEXT, "_ZN20QFutureInterfaceBase15setContinuationESt8functionIFvRKS_"
                       "EEP27QFutureInterfaceBasePrivate");
    tellSanitizer("__tsan_release", futureInterface);
    next(futureInterface, function, continuationState);
}

void _ZNK20QFutureInterfaceBase15runContinuationEv(const void *futureInterface)
{
    static RunFunction next;
    if (!next)
        next = (RunFunction)dlsym(RTLD_NEXT, "_ZNK20QFutureInterfaceBase15runContinuationEv");
    tellSanitizer("__tsan_acquire", futureInterface);
    next(futureInterface);
}
