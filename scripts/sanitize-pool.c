// Put ahead of QtCore (LD_PRELOAD) in the programs that scripts/sanitize runs
// under ThreadSanitizer, with sanitize-clone.c.
//
// QThreadPool hands a task (a QRunnable: a QtConcurrent::run call, a function
// given to start(), a QtConcurrent kernel) to one of its threads. When the
// thread is idle the hand-over passes through a pthread wait condition, which
// the sanitizer sees; when the thread is still busy, it takes the task from the
// pool's queue under QtCore's futex-based QMutex, which it does not see, and
// then reads everything the task found (its captures, and what the caller made
// for it before the start) as races. So each task started here is wrapped in a
// QRunnable of this file's own: a release on the starting thread, and an
// acquire on the pool thread before the task runs. The task itself is still
// checked. In programs without the sanitizer the calls pass straight on.
//
// The pool's own records (its queue, its lists of threads) are kept under that
// same QMutex, by the starting thread inside QThreadPool's calls and by a pool
// thread between two tasks, where no Tollix code runs; the sanitizer would read
// each of QtCore's list moves there as a race. Memory accesses are therefore
// not checked inside the start calls below, nor on a pool thread from the end
// of a task it ran here to the start of the next (its waits and locks are
// still seen). A task started past these calls (from inside QtCore) would not
// be checked either; Tollix starts none.
//
// The wrapper follows QRunnable's layout and virtual table in the Itanium C++
// ABI: the table address, then the auto-delete flag; run(), then the complete
// and the deleting destructor. Only QThreadPool, which calls those, sees it. A
// waiter's QFuture no longer finds its task in the queue to run it itself, so
// it waits for a pool thread instead.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdlib.h>

typedef void (*SyncFunction)(void *);
typedef void (*IgnoreFunction)(void);
typedef void (*MethodFunction)(void *);

struct Runnable
{
    MethodFunction *table;
    bool autoDelete;
};

enum { RunSlot = 0, DeletingDestructorSlot = 2 };

struct HandedOverTask
{
    struct Runnable base;
    struct Runnable *inner;
    bool ran;
};

static SyncFunction acquire, release;
static IgnoreFunction ignoreBegin, ignoreEnd;

// Whether this pool thread's accesses are left unchecked since its last task.
static __thread bool betweenTasks;

// A thread may not end with its accesses unchecked: the sanitizer stops the
// program then. A pool thread that expires ends between tasks, so the check is
// turned back on by a thread-specific value's destructor, which runs before
// the sanitizer's own.
static pthread_key_t threadEnd;
static pthread_once_t threadEndMade = PTHREAD_ONCE_INIT;

static void endBetweenTasks(void *unused)
{
    (void)unused;
    if (betweenTasks) {
        ignoreEnd();
        betweenTasks = false;
    }
}

static void makeThreadEnd(void)
{
    pthread_key_create(&threadEnd, endBetweenTasks);
}

static bool underSanitizer(void)
{
    // The last one looked up is published last, so a thread that finds it
    // finds the others.
    if (!__atomic_load_n(&acquire, __ATOMIC_ACQUIRE)) {
        release = (SyncFunction)dlsym(RTLD_DEFAULT, "__tsan_release");
        ignoreBegin = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_begin");
        ignoreEnd = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_end");
        __atomic_store_n(&acquire, (SyncFunction)dlsym(RTLD_DEFAULT, "__tsan_acquire"),
                         __ATOMIC_RELEASE);
    }
    return acquire && release && ignoreBegin && ignoreEnd;
}

static void runHandedOver(void *self)
{
    struct HandedOverTask *task = self;
    endBetweenTasks(NULL);
    acquire(task);
    task->ran = true;
    struct Runnable *inner = task->inner;
    // QThreadPool reads the flag before the run, as the task may change it.
    const bool deleteInner = inner->autoDelete;
    inner->table[RunSlot](inner);
    if (deleteInner)
        inner->table[DeletingDestructorSlot](inner);
    pthread_once(&threadEndMade, makeThreadEnd);
    pthread_setspecific(threadEnd, &threadEnd);
    ignoreBegin();
    betweenTasks = true;
}

static void destroyHandedOver(void *self)
{
    struct HandedOverTask *task = self;
    // A task never run (the pool cleared first) is deleted as the pool would
    // have deleted it.
    if (!task->ran && task->inner->autoDelete)
        task->inner->table[DeletingDestructorSlot](task->inner);
}

static void deleteHandedOver(void *self)
{
    destroyHandedOver(self);
    free(self);
}

// Offset to the whole object and type information, then the virtual functions.
static MethodFunction handedOverTable[] = {NULL, NULL, runHandedOver, destroyHandedOver,
                                           deleteHandedOver};

// Returns the task to give the pool: the wrapper, or the task itself without
// the sanitizer.
static struct Runnable *handOver(struct Runnable *inner)
{
    struct HandedOverTask *task = inner && underSanitizer() ? malloc(sizeof *task) : NULL;
    if (!task)
        return inner;
    task->base.table = &handedOverTable[2];
    task->base.autoDelete = true;
    task->inner = inner;
    task->ran = false;
    release(task);
    return &task->base;
}

static void beginPoolRecords(void)
{
    if (underSanitizer())
        ignoreBegin();
}

static void endPoolRecords(void)
{
    if (underSanitizer())
        ignoreEnd();
}

typedef void (*StartFunction)(void *, struct Runnable *, int);
typedef bool (*TryStartFunction)(void *, struct Runnable *);
typedef void (*ReservedStartFunction)(void *, struct Runnable *);
typedef void (*ReleaseFunction)(void *);
typedef struct Runnable *(*CreateFunction)(void *);

static void *nextFunction(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

void _ZN11QThreadPool5startEP9QRunnablei(void *pool, struct Runnable *runnable, int priority)
{
    static StartFunction next;
    if (!next)
        next = (StartFunction)nextFunction("_ZN11QThreadPool5startEP9QRunnablei");
    struct Runnable *task = handOver(runnable);
    beginPoolRecords();
    next(pool, task, priority);
    endPoolRecords();
}

bool _ZN11QThreadPool8tryStartEP9QRunnable(void *pool, struct Runnable *runnable)
{
    static TryStartFunction next;
    if (!next)
        next = (TryStartFunction)nextFunction("_ZN11QThreadPool8tryStartEP9QRunnable");
    struct Runnable *task = handOver(runnable);
    beginPoolRecords();
    const bool started = next(pool, task);
    endPoolRecords();
    // Not taken: the caller keeps its task.
    if (!started && task != runnable)
        free(task);
    return started;
}

void _ZN11QThreadPool21startOnReservedThreadEP9QRunnable(void *pool, struct Runnable *runnable)
{
    static ReservedStartFunction next;
    if (!next)
        next = (ReservedStartFunction)nextFunction(
            "_ZN11QThreadPool21startOnReservedThreadEP9QRunnable");
    struct Runnable *task = handOver(runnable);
    beginPoolRecords();
    next(pool, task);
    endPoolRecords();
}

// The calls that take a std::function<void()> make their QRunnable and start
// it inside QtCore, past the wrappers above, so they are made here the same
// way. The function comes by the address of the caller's copy, which the
// caller destroys; an empty one has no manager (after the stored functor).
static struct Runnable *created(void *function)
{
    static CreateFunction create;
    if (!create)
        create = (CreateFunction)dlsym(RTLD_DEFAULT, "_ZN9QRunnable6createESt8functionIFvvEE");
    return ((void **)function)[2] ? create(function) : NULL;
}

void _ZN11QThreadPool5startESt8functionIFvvEEi(void *pool, void *function, int priority)
{
    struct Runnable *runnable = created(function);
    if (runnable)
        _ZN11QThreadPool5startEP9QRunnablei(pool, runnable, priority);
}

bool _ZN11QThreadPool8tryStartESt8functionIFvvEE(void *pool, void *function)
{
    struct Runnable *runnable = created(function);
    if (!runnable)
        return false;
    if (_ZN11QThreadPool8tryStartEP9QRunnable(pool, runnable))
        return true;
    runnable->table[DeletingDestructorSlot](runnable);
    return false;
}

void _ZN11QThreadPool21startOnReservedThreadESt8functionIFvvEE(void *pool, void *function)
{
    struct Runnable *runnable = created(function);
    if (runnable) {
        _ZN11QThreadPool21startOnReservedThreadEP9QRunnable(pool, runnable);
        return;
    }
    static ReleaseFunction releaseThread;
    if (!releaseThread)
        releaseThread = (ReleaseFunction)dlsym(RTLD_DEFAULT, "_ZN11QThreadPool13releaseThreadEv");
    releaseThread(pool);
}
