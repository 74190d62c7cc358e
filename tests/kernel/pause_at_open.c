/* Preloaded into a program under test (LD_PRELOAD): the program stops
 * itself (SIGSTOP) at its first open of a path that begins with
 * $BRINDEX_PAUSE_AT_OPEN, just before the open, and goes on with it once it
 * is sent SIGCONT. A case can so change what a path names between the
 * program's listing of the devices and its opening of one, which otherwise
 * lie microseconds apart. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

static int paused;

static void PauseIfMeant(const char* path) {
  const char* prefix = getenv("BRINDEX_PAUSE_AT_OPEN");
  if (paused || prefix == NULL || *prefix == '\0' || path == NULL) return;
  if (strncmp(path, prefix, strlen(prefix)) != 0) return;
  paused = 1;
  raise(SIGSTOP);
}

static mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

typedef int (*OpenCall)(const char*, int, ...);
typedef int (*OpenAtCall)(int, const char*, int, ...);
typedef int (*FortifiedOpenCall)(const char*, int);
/* dlsym's result is stored through a cast of the pointer's address, the
 * form POSIX gives for function pointers. */

#define BRINDEX_OPEN(name)                                    \
  int name(const char* path, int flags, ...) {                \
    va_list arguments;                                        \
    va_start(arguments, flags);                               \
    const mode_t mode = ModeOf(flags, arguments);             \
    va_end(arguments);                                        \
    PauseIfMeant(path);                                       \
    OpenCall next;                                            \
    *(void**)&next = dlsym(RTLD_NEXT, #name);                 \
    return next(path, flags, mode);                           \
  }

#define BRINDEX_OPENAT(name)                                  \
  int name(int directory, const char* path, int flags, ...) { \
    va_list arguments;                                        \
    va_start(arguments, flags);                               \
    const mode_t mode = ModeOf(flags, arguments);             \
    va_end(arguments);                                        \
    PauseIfMeant(path);                                       \
    OpenAtCall next;                                          \
    *(void**)&next = dlsym(RTLD_NEXT, #name);                 \
    return next(directory, path, flags, mode);                \
  }

BRINDEX_OPEN(open)
BRINDEX_OPEN(open64)
BRINDEX_OPENAT(openat)
BRINDEX_OPENAT(openat64)

/* The fortified forms, which take no mode. */
int __open_2(const char* path, int flags) {
  PauseIfMeant(path);
  FortifiedOpenCall next;
  *(void**)&next = dlsym(RTLD_NEXT, "__open_2");
  return next(path, flags);
}

int __open64_2(const char* path, int flags) {
  PauseIfMeant(path);
  FortifiedOpenCall next;
  *(void**)&next = dlsym(RTLD_NEXT, "__open64_2");
  return next(path, flags);
}
