// Preloaded after umockdev's own library into chromium (tests/web/
// browser_session.mjs), to make fork() safe beside it.
//
// umockdev's preload guards its path rewriting with a mutex of its own,
// held inside open(), stat() and the like, and it has no fork handler. A
// thread that forks while another thread holds that mutex leaves a child
// whose copy stays locked for good. Chromium's browser starts its helper
// processes with fork() from a busy process and opens a file in the child
// before exec, so now and then a helper, the network service among them,
// sleeps before exec for ever: the page's request then never reaches the
// server. Taking umockdev's locks around every fork hands the child both of
// them free (tests/web/fork_guard_check.cpp shows it).

#include <dlfcn.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace {

pthread_mutex_t* path_lock = nullptr;
pthread_mutex_t* ioctl_lock = nullptr;

// umockdev never holds one of them while it takes the other; the order here
// is fixed all the same.
void TakeLocks() {
  pthread_mutex_lock(path_lock);
  pthread_mutex_lock(ioctl_lock);
}

void ReleaseLocks() {
  pthread_mutex_unlock(ioctl_lock);
  pthread_mutex_unlock(path_lock);
}

pthread_mutex_t* UmockdevLock(const char* name) {
  auto* lock = static_cast<pthread_mutex_t*>(dlsym(RTLD_DEFAULT, name));
  if (lock == nullptr) {
    // Without them the guard would guard nothing, and the hang would return
    // unexplained.
    std::fprintf(stderr, "umockdev_fork_guard: libumockdev-preload has no '%s'\n", name);
    std::abort();
  }
  return lock;
}

[[gnu::constructor]] void Install() {
  // The shells on the way to chromium (umockdev-wrapper among them) run
  // with this preload but without umockdev's.
  if (dlopen("libumockdev-preload.so.0", RTLD_LAZY | RTLD_NOLOAD) == nullptr) return;
  path_lock = UmockdevLock("trap_path_lock");
  ioctl_lock = UmockdevLock("ioctl_lock");
  pthread_atfork(TakeLocks, ReleaseLocks, ReleaseLocks);
}

}  // namespace
