// Put ahead of the sanitizer's runtime (LD_PRELOAD) in the programs that
// scripts/sanitize runs under ThreadSanitizer, with sanitize-clone.c.
//
// Qt Network runs its HTTP connections on a thread of its own ("QNetworkAccess
// Manager thread") that runs Qt's code only: Tollix's replies live on the
// thread that made the request. Requests, answers and the objects that carry
// them pass between that thread and the requesting one in queued calls and
// under QtCore's futex-based locks, none of which the sanitizer sees, and
// with no frame of Tollix's on that thread a report cannot be told apart by
// its stack. So the sanitizer is told to ignore that thread's memory
// accesses: its locks and hand-overs still count, and every access made on
// Tollix's own threads is still checked. In programs without the sanitizer
// the call passes straight on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <string.h>
#include <sys/prctl.h>

typedef void (*IgnoreFunction)(void);

// The sanitizer wants every ignore ended before the thread ends: a thread
// key's destructor ends it, and runs before the sanitizer's own.
static pthread_key_t ignoringThread;
static pthread_once_t ignoringThreadOnce = PTHREAD_ONCE_INIT;

static void endIgnoring(void *unused)
{
    (void)unused;
    IgnoreFunction end = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_end");
    if (end)
        end();
}

static void makeIgnoringThreadKey(void)
{
    pthread_key_create(&ignoringThread, endIgnoring);
}

typedef int (*PrctlFunction)(int, unsigned long, unsigned long, unsigned long, unsigned long);

int prctl(int option, ...)
{
    static PrctlFunction next;
    if (!next)
        next = (PrctlFunction)dlsym(RTLD_NEXT, "prctl");
    va_list rest;
    va_start(rest, option);
    const unsigned long second = va_arg(rest, unsigned long);
    const unsigned long third = va_arg(rest, unsigned long);
    const unsigned long fourth = va_arg(rest, unsigned long);
    const unsigned long fifth = va_arg(rest, unsigned long);
    va_end(rest);
    const int result = next(option, second, third, fourth, fifth);

    static const char networkThread[] = "QNetworkAccessManager";
    if (option == PR_SET_NAME && result == 0 && second &&
        strncmp((const char *)second, networkThread, sizeof networkThread - 1) == 0) {
        IgnoreFunction begin = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_begin");
        if (begin && pthread_once(&ignoringThreadOnce, makeIgnoringThreadKey) == 0 &&
            pthread_setspecific(ignoringThread, &ignoringThread) == 0)
            begin();
    }
    return result;
}
