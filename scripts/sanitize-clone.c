// Put ahead of the sanitizer's runtime (LD_PRELOAD) in the programs that
// scripts/sanitize runs under ThreadSanitizer.
//
// QProcess starts a program with clone(CLONE_VM | CLONE_VFORK): until it
// execs, the child runs in its parent's memory. ThreadSanitizer's clone
// interceptor takes every clone for a fork and resets its bookkeeping in the
// child for a process of its own, which with CLONE_VM is the parent's: from
// then on the thread that started the program has its locks and accesses
// ignored, so reports show it without the locks it held, and the next thread
// the program starts ends it ("starting new threads after multi-threaded
// fork"). The sanitizer turns vfork() into fork() for this reason; this does
// the same for such a clone, whose child then works on a copy, as after a
// fork. Other programs, and other clones, are passed on unchanged.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <stddef.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void *), void *, int, void *, ...);

int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    static CloneFunction next;
    static int sanitized = -1;
    if (!next)
        next = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    if (sanitized < 0)
        sanitized = dlsym(RTLD_DEFAULT, "__tsan_init") != NULL;

    // The three optional arguments, read as the C library's own clone reads
    // them; the kernel looks at each only when a flag asks for it.
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);

    const int vforkLike = CLONE_VM | CLONE_VFORK;
    if (sanitized && (flags & vforkLike) == vforkLike && !(flags & CLONE_THREAD))
        flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
