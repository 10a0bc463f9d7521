/*
 * Counts heap allocations made by threads that have armed the counter. It replaces the C
 * allocation functions and the plain, nothrow and aligned forms of global operator new and delete
 * with versions that forward to glibc's __libc_* entry points. Every allocating entry calls
 * note(), which adds to one shared atomic total only while the calling thread's thread_local flag
 * is set, then runs the optional probe. Frees are never counted. In sanitizer builds the same
 * interface is kept, but every call does nothing and isAvailable() reports false, so tests skip
 * instead of reading zero.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if VX3_SANITIZED
// Sanitizers replace the allocation functions themselves; nothing is counted here.
namespace vx::test
{
// Reporting false here is what makes VX3_REQUIRE_ALLOCATION_COUNTER skip; count() below always
// returns 0 and would otherwise pass every zero-allocation check.
bool AllocationCounter::isAvailable() noexcept { return false; }
bool builtWithSanitizers() noexcept { return true; }
void AllocationCounter::arm() noexcept {}
void AllocationCounter::disarm() noexcept {}
std::size_t AllocationCounter::count() noexcept { return 0; }
void AllocationCounter::reset() noexcept {}
void AllocationCounter::setProbe (Probe) noexcept {}
} // namespace vx::test
#else
// glibc's own entry points, so the replacements below can forward to them.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Constant-initialised, so touching it from inside malloc never allocates.
thread_local bool armed = false;
// Shared by all threads: count() returns the sum over every thread that was armed, not only the
// caller's. Relaxed increments suffice because nothing else is ordered by this counter.
std::atomic<std::size_t> allocations { 0 };
// Loaded on every counted allocation; a null pointer means no probe is set.
std::atomic<vx::test::AllocationCounter::Probe> probe { nullptr };

// Counts first and then calls the probe, so the probe sees a count that already includes the
// allocation in progress. A probe that allocated would re-enter note() on the same still-armed
// thread and call itself again.
inline void note() noexcept
{
    if (armed)
    {
        allocations.fetch_add (1, std::memory_order_relaxed);
        if (auto* p = probe.load())
            p();
    }
}

// Backs the throwing operator new forms. A zero-byte request is raised to one byte so each new
// returns a distinct non-null pointer. A null from glibc becomes std::bad_alloc instead of being
// returned.
void* allocate (std::size_t size)
{
    note();
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    note();
    // The alignment enum is cast to its numeric value because memalign takes the alignment first
    // and the size second.
    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace vx::test
{
bool AllocationCounter::isAvailable() noexcept { return true; }
bool builtWithSanitizers() noexcept { return false; }
void AllocationCounter::arm() noexcept    { armed = true; }
void AllocationCounter::disarm() noexcept { armed = false; }
std::size_t AllocationCounter::count() noexcept { return allocations.load(); }
// Clears the shared total from any thread; each thread's armed flag is left as it is.
void AllocationCounter::reset() noexcept  { allocations = 0; }
void AllocationCounter::setProbe (Probe p) noexcept { probe = p; }
} // namespace vx::test

extern "C"
{
// Unlike operator new, the C entry points pass a size of 0 through unchanged, so their zero-size
// behaviour is glibc's.
void* malloc (std::size_t size)                    { note(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size)     { note(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size)          { note(); return __libc_realloc (p, size); }
// Freeing is never counted, so count() measures allocations, not net heap growth.
void free (void* p)                                { __libc_free (p); }
void* memalign (std::size_t a, std::size_t size)   { note(); return __libc_memalign (a, size); }
void* aligned_alloc (std::size_t a, std::size_t size) { note(); return __libc_memalign (a, size); }

int posix_memalign (void** out, std::size_t a, std::size_t size)
{
    note();
    *out = __libc_memalign (a, size);
    return *out != nullptr ? 0 : 12; // ENOMEM
}
}

void* operator new (std::size_t size)                                       { return allocate (size); }
void* operator new[] (std::size_t size)                                     { return allocate (size); }
// The nothrow forms count and size like allocate() but return glibc's null on failure instead of
// throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept       { note(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept     { note(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a)                   { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)                 { return allocateAligned (size, a); }
void operator delete (void* p) noexcept                                     { __libc_free (p); }
void operator delete[] (void* p) noexcept                                   { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept                        { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept                      { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept                   { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                 { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept      { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept    { __libc_free (p); }
#endif
