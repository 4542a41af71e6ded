#pragma once
// Memory of a title's parts made on first use (boleto/BolBoleto.h): the
// list's arena for them (TBolArenaPartes) and the owner that makes a part
// when it is first changed (SobDemanda).
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "boleto/modelo/Declaracoes.h"

namespace bol {

// Memory for the parts of a list's titles that are made on first use (the
// payers of a CNAB 240 return): cut in order from regions the list keeps
// (after a small first one, regions of huge pages, as the titles' blocks),
// never given back one by one; all of it goes with the list, after its
// titles. A return of 100,000 titles then takes a few page faults for its
// payers instead of a heap grown, page by page, by as many allocations (and
// given back to the system when the list goes, to be faulted in again by
// the next list).
class TBolArenaPartes {
 public:
  TBolArenaPartes() = default;
  TBolArenaPartes(const TBolArenaPartes&) = delete;
  TBolArenaPartes& operator=(const TBolArenaPartes&) = delete;
  ~TBolArenaPartes();

  // `bytes` aligned to `alinhamento` (at most 64); std::bad_alloc when there
  // is no room. While a return is read in parts side by side, each part's
  // thread takes from an arena of its own, kept with this one.
  void* Tomar(std::size_t bytes, std::size_t alinhamento);
  void PrepararPartes(std::size_t partes);
  // Gives every region back (the parts' arenas too): for when no part made
  // in the arena is left. The arena then starts anew.
  void Devolver() noexcept;
  // The regions it holds, the parts' arenas' included.
  std::size_t Regioes() const noexcept;

 private:
  std::vector<std::unique_ptr<TBolArenaPartes>> partes_;
  struct Regiao {
    void* p;
    std::size_t bytes;  // 0 for the first region, its own allocation
  };
  std::vector<Regiao> regioes_;
  char* livre_ = nullptr;
  std::size_t restantes_ = 0;
};

// An owned part that many titles never fill (a return fills no payer): it
// is made on first use through the non-const access, so that a title without
// it costs a pointer instead of the part's memory. Read through a const
// access before that, it is a part with every field at its default. With
// kNaArena, the part is made in the memory of an arena given at construction
// (a list's TBolArenaPartes, which must outlive the part) when there is one.
template <class T, bool kNaArena = false>
class SobDemanda {
 public:
  SobDemanda() = default;
  explicit SobDemanda(TBolArenaPartes* arena) requires kNaArena : arena_(arena) {}
  SobDemanda(const SobDemanda&) = delete;
  SobDemanda& operator=(const SobDemanda&) = delete;
  ~SobDemanda() { Liberar(); }

  T* operator->() { return &Obter(); }
  const T* operator->() const { return p_ ? p_ : &Vazio(); }
  T& operator*() { return Obter(); }
  const T& operator*() const { return p_ ? *p_ : Vazio(); }
  // The part when it has been made, else null (nothing is made).
  T* Feito() { return p_; }
  const T* Feito() const { return p_; }
  // A part already made goes back to every field at its default (keeping
  // the memory of its texts when it can be copied; else it goes).
  void Esvaziar() {
    if constexpr (std::is_copy_assignable_v<T>) {
      if (p_) *p_ = Vazio();
    } else {
      Liberar();
    }
  }

 private:
  struct SemArena {};
  T& Obter() {
    if (!p_) {
      if constexpr (kNaArena) {
        if (arena_) {
          p_ = new (arena_->Tomar(sizeof(T), alignof(T))) T();
          return *p_;
        }
      }
      p_ = new T();
    }
    return *p_;
  }
  void Liberar() noexcept {
    if (!p_) return;
    if constexpr (kNaArena) {
      if (arena_) {
        p_->~T();  // its memory is the arena's
        p_ = nullptr;
        return;
      }
    }
    delete p_;
    p_ = nullptr;
  }
  static const T& Vazio() {
    static const T vazio{};
    return vazio;
  }

  T* p_ = nullptr;
  [[no_unique_address]] std::conditional_t<kNaArena, TBolArenaPartes*, SemArena> arena_{};
};

}  // namespace bol
