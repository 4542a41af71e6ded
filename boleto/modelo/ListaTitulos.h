#pragma once
// The owning list of titles (boleto/BolBoleto.h), its blocks of titles
// and the titles of one part of a return read in parts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boleto/BolComponente.h"
#include "boleto/BolData.h"
#include "boleto/BolEnumeracoes.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTextoRaro.h"
#include "boleto/modelo/Titulo.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// Owning list of titles; the boleto component owns exactly one. Titles keep
// their address while they are in the list.
//
// The titles the component creates live in blocks of storage owned by the
// list: a return of 100,000 titles is a few hundred allocations instead of
// 100,000, and Clear empties the list but keeps the blocks for the next
// list (as a vector keeps its capacity), so reading the next file does not
// have the system hand the same memory back page by page. The blocks go with
// the list.
//
// A title of the blocks that Clear takes out of the list is not destroyed:
// when the next list needs a title in its slot, the one waiting there is set
// back to a new title's values (TBolTitulo::Reiniciar), its texts and lists
// keeping their memory, which spares the memory being given back and asked
// for again for every title of a return. Until then it is unreachable: Count
// and GetObject see only the titles in the list. Titles still waiting are
// destroyed with the list; a title given to Add is destroyed by Clear.
class TListadeBoletos {
 public:
  TListadeBoletos() = default;
  TListadeBoletos(const TListadeBoletos&) = delete;
  TListadeBoletos& operator=(const TListadeBoletos&) = delete;
  ~TListadeBoletos();

  int Add(std::unique_ptr<TBolTitulo> titulo);  // returns the index
  TBolTitulo& GetObject(int indice) const;      // std::out_of_range outside 0..Count()-1
  TBolTitulo& operator[](int indice) const { return GetObject(indice); }
  int Count() const { return static_cast<int>(titulos_.size()); }
  void Clear();  // empties the list (see above for when its titles are destroyed)
  // Empties the list and gives all its memory back: the titles waiting in
  // the blocks are destroyed, and the blocks and the arena of their parts
  // (ArenaPartes) returned to the system. For a
  // list that served once and would otherwise hold a long file's titles
  // until the next (the remittance's, once its file is written).
  void DevolverMemoria() noexcept;
  // The pieces of memory its blocks of titles are held in.
  std::size_t MemoriaDosBlocos() const noexcept { return memoria_.size(); }

 private:
  friend class TBolBoleto;  // creates its titles in the list's storage
  static constexpr std::size_t kTitulosPorBloco = 256;
  // On a cache line's start. The titles follow one another without room
  // between them: a long return's are read one after the other, and room
  // to put each on a line's start would only add bytes to read.
  struct Bloco {
    alignas(std::max<std::size_t>(alignof(TBolTitulo), 64)) unsigned char bytes[sizeof(TBolTitulo) * kTitulosPorBloco];
  };
  // Room for one more title (and its entry) at `lugar`; the title waiting
  // there, when there is one, is returned, to be set back (Reiniciar) instead
  // of a new one being constructed there. Either goes to Confirmar, which
  // cannot fail.
  TBolTitulo* Reservar(void*& lugar);
  int Confirmar(TBolTitulo* titulo) noexcept;
  // The usual case of the two above, as a return's titles are read after the
  // previous file's: the title waiting in the next slot, when the list has
  // room for its entry, to be set back and given to TomarEsperando (which
  // cannot fail); null otherwise, and Reservar takes the case. A title
  // further on is asked for as Reservar asks for it.
  TBolTitulo* ProximoEsperando() {
    const std::size_t slot = emBlocos_;
    // No title waiting (a first list) is settled by the first test. Else
    // the waiting titles must start at the next slot (no free slot before
    // them), and the entry need no allocation.
    if (slot >= pendentesAte_ || slot != pendentesDe_ || titulos_.size() == titulos_.capacity()) return nullptr;
    PedirAdiante(slot);
    return Slot(slot);
  }
  void TomarEsperando(TBolTitulo* titulo) noexcept {
    ++pendentesDe_;
    titulos_.push_back(titulo);  // ProximoEsperando found room
    ++emBlocos_;
  }
  // Asks for the memory of the waiting titles after `slot` (the title
  // being set back), to be set back on later calls: the lines of the title
  // kPedidoAdiante slots on, and what the next title's parts hold outside
  // it (PedirPartes), which is found through its lines, asked for earlier.
  void PedirAdiante(std::size_t slot) const;
  // How many titles ahead of the one being set back a waiting title's
  // memory is asked for: the time of a few titles' reading is what it
  // takes to arrive.
  static constexpr std::size_t kPedidoAdiante = 3;
  static void PedirMemoria(const TBolTitulo* titulo);  // every cache line of the title, to be written
  // The memory of the title's parts that lives outside it and is written
  // when it is set back and read again: its payer (a CNAB 240 return's
  // titles have one, made in the list's arena) and the memory of its own
  // of its payment place, its "seu número" and its lists of motives.
  static void PedirPartes(const TBolTitulo* titulo);

  TBolTitulo* Slot(std::size_t i) const;
  void DestruirSlots(std::size_t de, std::size_t ate) noexcept;
  // One block more at the end of blocos_. The first block is memory of its
  // own (most lists are short); the next ones are cut from regions of
  // memory the system is asked to back with huge pages, where a long list's
  // titles take a few pages instead of tens of thousands: fewer page faults
  // when they are first written, and fewer misses of the processor's cache
  // of addresses whenever they are read.
  void AcrescentarBloco();
  struct Liberar {  // gives back the memory of memoria_
    std::size_t regiao = 0;  // the bytes of a mapped region; 0 for a block of its own
    void operator()(void* p) const noexcept;
  };

  std::vector<TBolTitulo*> titulos_;
  std::vector<Bloco*> blocos_;  // in memoria_
  std::vector<std::unique_ptr<void, Liberar>> memoria_;
  std::size_t livresNaRegiao_ = 0;  // blocks not yet taken at the end of the last region
  std::size_t emBlocos_ = 0;  // titles in the list living in the blocks: the slots 0..emBlocos_-1
  // Titles taken out by Clear and not yet destroyed: the slots
  // pendentesDe_..pendentesAte_-1 (pendentesDe_ >= emBlocos_; a slot between
  // the two holds no title).
  std::size_t pendentesDe_ = 0;
  std::size_t pendentesAte_ = 0;
  std::vector<std::unique_ptr<TBolTitulo>> avulsos_;  // titles given to Add

 public:
  // Where the parts of the titles the component creates in the list are
  // made (SobDemanda): destroyed after them, with the list.
  TBolArenaPartes& ArenaPartes() { return arenaPartes_; }
  // The last carteira a title of the list was given and what it kept of it
  // (TBolTitulo::SetCarteira): a return's titles mostly give the same one,
  // and its value for the same width is the same every time.
  struct CarteiraLembrada {
    int largura = -1;    // the layout's TamanhoCarteira it was made for; -1: none yet
    std::string dada;    // the value given
    std::string mantida; // the value the title kept
  };
  CarteiraLembrada& UltimaCarteira() { return Lembrancas().ultimaCarteira; }
  // The memory of a motive text that a title set back (Reiniciar) gave up,
  // for the next title's (TBolTitulo::AcrescentarMotivo): one text, passed
  // from a title to the next as a return's titles are set back and read.
  std::string& DescricaoLivre() { return Lembrancas().descricaoLivre; }

 private:
  TBolArenaPartes arenaPartes_;
  // The two above, the list's own and, while a return is read in parts
  // side by side, each part's (tParteDaLeitura).
  struct Lembranca {
    std::string descricaoLivre;
    CarteiraLembrada ultimaCarteira;
  };
  Lembranca& Lembrancas() {
    const auto parte = static_cast<std::size_t>(tParteDaLeitura);
    return parte < lembrancasDasPartes_.size() ? *lembrancasDasPartes_[parte] : lembranca_;
  }
  Lembranca lembranca_;
  std::vector<std::unique_ptr<Lembranca>> lembrancasDasPartes_;

  // Room for `n` titles after the list's last, for titles made or set back
  // elsewhere (a return's parts read side by side, TBolBoleto::LerEmPartes):
  // for each its place in the blocks and the title waiting there, if any.
  // A title not waiting is made in its place (placement new), a waiting one
  // set back (Reiniciar); once every one of them is, ConfirmarLugares puts
  // them in the list, in order. Until then the list is as it was.
  struct Lugar {
    void* lugar;
    TBolTitulo* esperando;
  };
  void ReservarLugares(std::size_t n, std::vector<Lugar>& lugares);
  void ConfirmarLugares(const std::vector<Lugar>& lugares) noexcept;
  // The titles made in the first `feitos` of `lugares` destroyed again (the
  // waiting ones go on waiting): the list as before ReservarLugares.
  static void DesfazerLugares(const Lugar* lugares, std::size_t feitos) noexcept;
  void PrepararPartesDaLeitura(std::size_t partes);
  friend class TBolTitulosDaParte;
};

// The titles of one part of a return read in parts side by side
// (TBolBoleto::LerEmPartes), handed one after the other to the part's
// reader as TBolBoleto::CriarTituloNaLista hands them to a reader of the
// whole file: each in the next of the places the list set aside for the
// part, a title of the previous file waiting there set back, or a new one
// made there.
class TBolTitulosDaParte {
 public:
  TBolTitulosDaParte(TBolBoleto& boleto, const TListadeBoletos::Lugar* lugares, std::size_t titulos)
      : boleto_(&boleto), lugares_(lugares), titulos_(titulos) {}
  // The next title; std::logic_error past the part's count.
  TBolTitulo& operator()();
  std::size_t Feitos() const { return feitos_; }
  bool Completa() const { return feitos_ == titulos_; }

 private:
  TBolBoleto* boleto_;
  const TListadeBoletos::Lugar* lugares_;
  std::size_t titulos_;
  std::size_t feitos_ = 0;
};

}  // namespace bol
