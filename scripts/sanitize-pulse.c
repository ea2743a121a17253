// Put ahead of Qt Multimedia (LD_PRELOAD) in the programs that scripts/sanitize
// runs under ThreadSanitizer, with sanitize-clone.c.
//
// Qt Multimedia learns the audio devices on PulseAudio's main loop thread and
// keeps them under a futex-based lock of its own, which the sanitizer does
// not see; the thread that asks QMediaDevices for them then reads what the
// loop thread made (the device's name and ID) as a race. The loop thread
// works under the main loop's lock, a pthread mutex the sanitizer does see.
// So after QMediaDevices answers, the asking thread takes and releases the
// lock of each main loop Qt Multimedia made: what the loop thread did before
// it last let go of the lock then comes, in the sanitizer's view as in fact,
// before what the asking thread does next. In programs without the sanitizer
// the calls pass straight on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>

enum { MaximumLoops = 16 };

static pthread_mutex_t loopsLock = PTHREAD_MUTEX_INITIALIZER;
static void *loops[MaximumLoops];

static void *nextFunction(void **cache, const char *name)
{
    if (!*cache)
        *cache = dlsym(RTLD_NEXT, name);
    return *cache;
}

static int sanitized(void)
{
    return dlsym(RTLD_DEFAULT, "__tsan_init") != NULL;
}

void *pa_threaded_mainloop_new(void)
{
    static void *next;
    void *(*create)(void) = nextFunction(&next, "pa_threaded_mainloop_new");
    void *loop = create();
    if (loop && sanitized()) {
        pthread_mutex_lock(&loopsLock);
        for (int i = 0; i < MaximumLoops; ++i)
            if (!loops[i]) {
                loops[i] = loop;
                break;
            }
        pthread_mutex_unlock(&loopsLock);
    }
    return loop;
}

void pa_threaded_mainloop_free(void *loop)
{
    static void *next;
    void (*destroy)(void *) = nextFunction(&next, "pa_threaded_mainloop_free");
    pthread_mutex_lock(&loopsLock);
    for (int i = 0; i < MaximumLoops; ++i)
        if (loops[i] == loop)
            loops[i] = NULL;
    pthread_mutex_unlock(&loopsLock);
    destroy(loop);
}

static void catchUpWithLoops(void)
{
    static void *nextLock, *nextUnlock, *nextInThread;
    void (*lock)(void *) = nextFunction(&nextLock, "pa_threaded_mainloop_lock");
    void (*unlock)(void *) = nextFunction(&nextUnlock, "pa_threaded_mainloop_unlock");
    int (*inThread)(void *) = nextFunction(&nextInThread, "pa_threaded_mainloop_in_thread");
    if (!lock || !unlock || !inThread)
        return;
    // Held while each loop is visited, so none is freed meanwhile.
    pthread_mutex_lock(&loopsLock);
    for (int i = 0; i < MaximumLoops; ++i)
        if (loops[i] && !inThread(loops[i])) {
            lock(loops[i]);
            unlock(loops[i]);
        }
    pthread_mutex_unlock(&loopsLock);
}

// Both return a class that is not trivially copyable, through storage that the
// caller passes.
void *_ZN13QMediaDevices11audioInputsEv(void *result)
{
    static void *next;
    void *(*devices)(void *) = nextFunction(&next, "_ZN13QMediaDevices11audioInputsEv");
    devices(result);
    catchUpWithLoops();
    return result;
}

void *_ZN13QMediaDevices17defaultAudioInputEv(void *result)
{
    static void *next;
    void *(*device)(void *) = nextFunction(&next, "_ZN13QMediaDevices17defaultAudioInputEv");
    device(result);
    catchUpWithLoops();
    return result;
}
