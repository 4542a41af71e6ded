#pragma once
// Large regions of memory backed by huge pages where the system has them:
// a region of tens of megabytes written once (the titles of a long list, the
// bytes of a return file) then takes a few page faults instead of thousands,
// and fewer misses of the processor's cache of addresses when it is read.
//
// Only advice: where the system keeps no huge pages the region works the
// same, in pages of the usual size.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

// Built with the leak checker (the address sanitizer brings it): it scans
// the heap, the stacks and the globals for pointers to heap blocks, not
// mapped memory. The titles' blocks and the arena's regions live in the
// regions mapped here and hold the only pointers to their texts' heap
// blocks, so each region is registered with it while it is mapped.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define BOL_REGIOES_LSAN 1
#endif
#endif
#if !defined(BOL_REGIOES_LSAN) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_LEAK__))
#define BOL_REGIOES_LSAN 1
#endif
#if defined(BOL_REGIOES_LSAN) && defined(__linux__)
#include <sanitizer/lsan_interface.h>
#endif

namespace bol {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `bytes` (whole huge pages) of memory starting on a huge page's boundary,
// not yet touched (zero when first read). std::bad_alloc when there is no
// room. Given back with UnmapHugePages, with the same size.
inline void* MapHugePages(std::size_t bytes) {
#if defined(__linux__)
  // A huge page more than asked for, cut to the boundary at both ends.
  const std::size_t pedido = bytes + kHugePage;
  void* p = mmap(nullptr, pedido, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t inicio = (base + kHugePage - 1) & ~(kHugePage - 1);
  const std::size_t antes = inicio - base, depois = pedido - antes - bytes;
  if (antes > 0) munmap(p, antes);
  if (depois > 0) munmap(reinterpret_cast<void*>(inicio + bytes), depois);
  madvise(reinterpret_cast<void*>(inicio), bytes, MADV_HUGEPAGE);
#if defined(BOL_REGIOES_LSAN)
  __lsan_register_root_region(reinterpret_cast<void*>(inicio), bytes);
#endif
  return reinterpret_cast<void*>(inicio);
#else
  return ::operator new(bytes);
#endif
}

inline void UnmapHugePages(void* p, std::size_t bytes) noexcept {
#if defined(__linux__)
#if defined(BOL_REGIOES_LSAN)
  __lsan_unregister_root_region(p, bytes);
#endif
  munmap(p, bytes);
#else
  (void)bytes;
  ::operator delete(p);
#endif
}

// `bytes` rounded up to whole huge pages.
constexpr std::size_t WholeHugePages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Memory for the bytes of one large file at a time, kept from one file to
// the next. Once a file is done with, its pages are offered back to the
// system (MADV_FREE): under memory pressure the system takes them back;
// otherwise the next file of no greater size is written into them again
// with no page fault and no zeroing.
class HugePageBuffer {
 public:
  HugePageBuffer() = default;
  HugePageBuffer(const HugePageBuffer&) = delete;
  HugePageBuffer& operator=(const HugePageBuffer&) = delete;
  ~HugePageBuffer() { Release(); }

  // At least `bytes` (whole huge pages) of memory; what it holds is
  // undefined. A region already large enough is reused, else replaced.
  char* Obtain(std::size_t bytes) {
    const std::size_t n = WholeHugePages(bytes);
    if (n > size_) {
      Release();
      p_ = static_cast<char*>(MapHugePages(n));
      size_ = n;
    }
    return p_;
  }
  // The contents are no longer needed (see above).
  void Discard() noexcept {
#if defined(__linux__) && defined(MADV_FREE)
    if (p_) madvise(p_, size_, MADV_FREE);
#endif
  }
  void Release() noexcept {
    if (p_) UnmapHugePages(p_, size_);
    p_ = nullptr;
    size_ = 0;
  }

 private:
  char* p_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace bol
