// Put ahead of libstdc++ (LD_PRELOAD) in the programs that scripts/sanitize
// runs under ThreadSanitizer, with sanitize-clone.c.
//
// An error thrown in a task that a QFuture runs reaches the thread that waits
// for the future as a std::exception_ptr: QtCore keeps it with
// std::current_exception() on the task's thread, and std::rethrow_exception()
// throws the same object again on the waiting thread. QtCore and libstdc++
// hand the pointer over under a futex-based QMutex and reference counts that
// the sanitizer does not see, so the waiter's first use of the error (its
// message, made on the task's thread) reads as a race. A program can only hand
// an exception_ptr to another thread through some hand-over of its own, so
// these two calls are told to the sanitizer as a release by the thread that
// captures the exception and an acquire by the thread that throws it again,
// both on the exception object. Races on the exception_ptr itself, and on
// anything else, are still reported. In programs without the sanitizer both
// calls pass straight on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

typedef void (*SyncFunction)(void *);

// std::exception_ptr is not trivially copyable, so it is returned through
// storage that the caller passes, and passed by the address of a copy. Its
// only member is the address of the exception object.
typedef void *(*CurrentFunction)(void **);
typedef void (*RethrowFunction)(void **) __attribute__((noreturn));

static void tellSanitizer(const char *name, void *exception)
{
    SyncFunction sync = (SyncFunction)dlsym(RTLD_DEFAULT, name);
    if (sync && exception)
        sync(exception);
}

void *_ZSt17current_exceptionv(void **result)
{
    static CurrentFunction next;
    if (!next)
        next = (CurrentFunction)dlsym(RTLD_NEXT, "_ZSt17current_exceptionv");
    next(result);
    tellSanitizer("__tsan_release", *result);
    return result;
}

__attribute__((noreturn)) void
_ZSt17rethrow_exceptionNSt15__exception_ptr13exception_ptrE(void **pointer)
{
    static RethrowFunction next;
    if (!next)
        next = (RethrowFunction)dlsym(
            RTLD_NEXT, "_ZSt17rethrow_exceptionNSt15__exception_ptr13exception_ptrE");
    tellSanitizer("__tsan_acquire", *pointer);
    next(pointer);
}
