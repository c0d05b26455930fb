#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define TOVRA_SANITIZER_OWNS_THE_HEAP 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define TOVRA_SANITIZER_OWNS_THE_HEAP 1
#endif

namespace
{
// Initial-exec: reaching it never allocates, which matters inside the allocation functions.
__attribute__ ((tls_model ("initial-exec"))) thread_local std::size_t allocationsOfThisThread = 0;

void countOne() noexcept { ++allocationsOfThisThread; }
} // namespace

#if TOVRA_SANITIZER_OWNS_THE_HEAP
// The sanitizer's allocator serves malloc and operator new itself (replacing malloc here would hand it
// memory it did not allocate); it reports every allocation to the installed hook instead.
 #include <sanitizer/allocator_interface.h>

namespace
{
void mallocHook (const volatile void*, std::size_t) { countOne(); }
void freeHook (const volatile void*) {}

void installHooksOnce()
{
    [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook);
}
} // namespace

#else
// glibc lets a program put its own malloc family in front of the library's: these count, then hand the
// call to glibc's own functions, whose memory glibc's free takes back as usual.
namespace
{
void installHooksOnce() {}
} // namespace

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);

void* malloc (std::size_t size) noexcept { countOne(); return __libc_malloc (size); }
void* calloc (std::size_t count, std::size_t size) noexcept { countOne(); return __libc_calloc (count, size); }
void* realloc (void* p, std::size_t size) noexcept { countOne(); return __libc_realloc (p, size); }
void* memalign (std::size_t alignment, std::size_t size) noexcept { countOne(); return __libc_memalign (alignment, size); }
void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { countOne(); return __libc_memalign (alignment, size); }
void* valloc (std::size_t size) noexcept { countOne(); return __libc_valloc (size); }
void* pvalloc (std::size_t size) noexcept { countOne(); return __libc_pvalloc (size); }

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    countOne();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}
}
#endif

AllocationCounter::AllocationCounter()
{
    installHooksOnce();
    start = allocationsOfThisThread;
}

std::size_t AllocationCounter::count() const
{
    return allocationsOfThisThread - start;
}
