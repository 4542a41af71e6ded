#pragma once
// The boleto model: titles (TBolTitulo) with payer, guarantor, occurrence,
// liquidation, invoices and PIX data; the beneficiary (TBolCedente); the
// owning title list; the boleto component (TBolBoleto) and its bank facade
// (TBolBanco), which builds and forwards to the selected bank layout
// (TBolBancoClass, boleto/BolBancoClass.h).
//
// How fields are reached. A field whose write applies a rule (normalising,
// validating, recomputing other fields) and a read-only field are private,
// with a getter named like the field and a setter SetX:
//     titulo.SetNossoNumero("12.345-6");  titulo.NossoNumero();
// Every other field is a public data member with the field's name:
//     titulo.NumeroDocumento = "1234";  titulo.Sacado->NomeSacado = "Ana";
// A text that most titles leave empty (a guarantor's address, a return's
// hour of write-off) is a TBolTextoRaro (boleto/BolTextoRaro.h): a pointer's
// room until it is given a text, read as the text it holds.
// Owned parts that may be changed in place are public members (the payer,
// made on first use, is reached with ->); a part that can only be reached (a
// read-only link, the invoice list, the PIX record) has a getter. A failing
// setter raises EBolError with the user's message and leaves the stored
// value as it was.
//
// Ownership: the component owns its facade, beneficiary and title list, the
// list owns its titles, a title owns its parts; links (BolBoleto, BolBanco,
// the printing and mail components) are non-owning pointers. Nothing here is
// locked: a component and its titles are used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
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

namespace bol {

class TBolBanco;
class TBolBancoClass;
class TBolBoleto;
class TBolBoletoFCClass;
class TBolMail;
class TBolTitulo;
class HugePageBuffer;

// Lines of text (message lines, motive codes, remittance and return records).
using TBolLinhas = std::vector<std::string>;

// The lines of a return file as its readers take them: views over text held
// elsewhere, which must outlive them. TBolBoleto::LerRetorno gives views
// over the file's text, held for the length of the read (no line is copied);
// a caller that holds the lines as strings passes those (the views then
// look into its strings).
class TBolLinhasRetorno {
 public:
  TBolLinhasRetorno() = default;
  TBolLinhasRetorno(const TBolLinhas& linhas) : linhas_(linhas.begin(), linhas.end()) {}  // views over the caller's lines
  TBolLinhasRetorno(std::initializer_list<std::string_view> linhas) : linhas_(linhas) {}
  // `ascii`: every line is known to hold only ASCII bytes (so that a
  // position in characters is one in bytes), as the file's reading found.
  // `primeiros`, when given, holds the first byte of every line (0 for an
  // empty one), as the file's reading kept them.
  explicit TBolLinhasRetorno(std::vector<std::string_view> linhas, bool ascii = false, std::vector<char> primeiros = {})
      : linhas_(std::move(linhas)), primeiros_(std::move(primeiros)), ascii_(ascii) {
    if (primeiros_.size() != linhas_.size()) primeiros_.clear();
  }

  bool Ascii() const { return ascii_; }
  std::size_t size() const { return linhas_.size(); }
  bool empty() const { return linhas_.empty(); }
  std::string_view operator[](std::size_t i) const { return linhas_[i]; }
  // The first byte of line `i` (0 for an empty line), from the small list
  // the reading kept when there is one, without reading the line itself.
  char Primeiro(std::size_t i) const {
    if (!primeiros_.empty()) return primeiros_[i];
    return linhas_[i].empty() ? '\0' : linhas_[i][0];
  }
  std::string_view front() const { return linhas_.front(); }
  std::string_view back() const { return linhas_.back(); }
  auto begin() const { return linhas_.begin(); }
  auto end() const { return linhas_.end(); }
  // Hands its lists over to `linhas` and `primeiros` (their memory for the
  // lines of another file), and is left empty.
  void Devolver(std::vector<std::string_view>& linhas, std::vector<char>& primeiros) {
    linhas.swap(linhas_);
    primeiros.swap(primeiros_);
    linhas_.clear();
    primeiros_.clear();
  }
  // The first `n` lines.
  TBolLinhasRetorno Primeiras(std::size_t n) const {
    const auto ate = static_cast<std::ptrdiff_t>(n);
    return TBolLinhasRetorno(std::vector<std::string_view>(linhas_.begin(), linhas_.begin() + ate), ascii_,
                             primeiros_.empty() ? std::vector<char>() : std::vector<char>(primeiros_.begin(), primeiros_.begin() + ate));
  }

 private:
  std::vector<std::string_view> linhas_;
  std::vector<char> primeiros_;  // empty, or one per line
  bool ascii_ = false;
};

// While a long return's titles are read in parts side by side
// (TBolBoleto::LerEmPartes), the part the calling thread reads (0, 1, ...);
// -1 on any other thread and at any other time. What a reading remembers
// from one title to the next (the layout's texts, the list's carteira and
// motive memory) is then the part's own.
inline thread_local int tParteDaLeitura = -1;
// The processors the process may use (its affinity mask), at least 1: the
// threads a long return is read with.
int ProcessadoresDaLeitura();
// Runs parte(0) to parte(n - 1) side by side, as a long return is read and
// checked: each on a thread of its own but the first, which the calling
// thread runs, and after it any part no thread could be made for. Returns
// once every part has ended. `parte` must not throw; std::bad_alloc only
// when the threads' list cannot be had, before any part has run.
void EmPartes(std::size_t n, const std::function<void(std::size_t)>& parte);

// One line of a return file: its 1-based number and its text.
struct TBolRegistroRetorno {
  int Linha = 0;
  std::string Texto;
};

// ---------------------------------------------------------------------------
// Parts of a title

class TBolSacadoAvalista {
 public:
  TBolPessoa Pessoa = TBolPessoa::pFisica;
  std::string NomeAvalista;
  std::string CNPJCPF;
  TBolTextoRaro Logradouro;
  TBolTextoRaro Numero;
  TBolTextoRaro Complemento;
  TBolTextoRaro Bairro;
  TBolTextoRaro Cidade;
  TBolTextoRaro UF;
  TBolTextoRaro CEP;
  TBolTextoRaro Email;
  TBolTextoRaro Fone;
  TBolTextoRaro InscricaoNr;
};

// The payer. CNPJCPF is plain text here, not validated.
class TBolSacado {
 public:
  TBolPessoa Pessoa = TBolPessoa::pFisica;
  std::string NomeSacado;
  std::string CNPJCPF;
  std::string Logradouro;
  TBolTextoRaro Numero;
  TBolTextoRaro Complemento;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CEP;
  std::string Email;
  TBolTextoRaro Fone;
  TBolTextoRaro Mensagem;
  TBolSacadoAvalista SacadoAvalista;  // the guarantor

  // The guarantor's name.
  const std::string& Avalista() const { return SacadoAvalista.NomeAvalista; }
};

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

// Where and how a return says the title was paid.
class TBolTituloLiquidacao {
 public:
  int Banco = 0;
  std::string Agencia;
  std::string Origem;
  std::string FormaPagto;
};

// The remittance command of a title, or the occurrence read from a return.
// Its texts come from the bank layout selected on the title's component.
class TBolOcorrencia {
 public:
  explicit TBolOcorrencia(TBolTitulo* titulo) : titulo_(titulo) {}
  TBolOcorrencia(const TBolOcorrencia&) = delete;
  TBolOcorrencia& operator=(const TBolOcorrencia&) = delete;

  TBolTipoOcorrencia Tipo = TBolTipoOcorrencia::toRemessaRegistrar;
  TBolComplementoOcorrenciaOutrosDados ComplementoOutrosDados = TBolComplementoOcorrenciaOutrosDados::TCompDesconto;
  // The occurrence code as a return file wrote it, kept by a reader when the
  // layout's tables give no code back for Tipo (an unknown code reads as
  // toTipoOcorrenciaNenhum): later steps can tell it from no occurrence.
  // Empty otherwise.
  std::string CodigoOriginal;

  // The layout's TipoOcorrenciaToDescricao of Tipo.
  std::string Descricao() const;
  // The layout's TipoOcorrenciaToCod of Tipo.
  std::string CodigoBanco() const;

 private:
  TBolTitulo* titulo_;
};

// One invoice covered by a title.
class TBolDadosNFe {
 public:
  std::string NumNFe;
  Money ValorNFe;
  TDate EmissaoNFe = 0;
  std::string ChaveNFe;  // the invoice's access key
};

// Owning list of invoices. Items keep their address while the list lives.
class TBolListadeNFes {
 public:
  TBolListadeNFes() = default;
  TBolListadeNFes(const TBolListadeNFes&) = delete;
  TBolListadeNFes& operator=(const TBolListadeNFes&) = delete;
  TBolListadeNFes(TBolListadeNFes&&) = default;
  TBolListadeNFes& operator=(TBolListadeNFes&&) = default;

  // Appends and returns the index of the new item.
  int Add(std::unique_ptr<TBolDadosNFe> item);
  int Add(TBolDadosNFe item) { return Add(std::make_unique<TBolDadosNFe>(std::move(item))); }
  TBolDadosNFe& GetObject(int indice) const;  // std::out_of_range outside 0..Count()-1
  TBolDadosNFe& operator[](int indice) const { return GetObject(indice); }
  int Count() const { return static_cast<int>(itens_.size()); }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<TBolDadosNFe>> itens_;
};

// PIX data of a title.
class TBolBoletoPIXQRCode {
 public:
  std::string emv;   // the BR Code payload the QR code encodes
  std::string url;   // location URL of a dynamic PIX charge
  std::string txId;  // transaction identifier

  // Fills the record with a dynamic PIX charge of the title: the BR Code of
  // the beneficiary's name, city and postal code and the location URL.
  // "URL e TXID é obrigatório!" when url or txId is empty.
  void PIXQRCodeDinamico(std::string_view url, std::string_view txId, const TBolTitulo& titulo);
};

// ---------------------------------------------------------------------------
// The title

// The parts of a title that are not plain values: the link to its component,
// the payer, the occurrence (which links back to the title), the invoice
// list and the PIX data (the last three made on first use), and the lists of
// lines. A title set back to a new one's values (TBolTitulo::Reiniciar)
// sets them back one by one (the lists, empty in a new title, are emptied,
// keeping their memory).
class TBolTituloPartes {
 public:
  TBolTituloPartes(const TBolTituloPartes&) = delete;
  TBolTituloPartes& operator=(const TBolTituloPartes&) = delete;

  TBolLinhas Mensagem;
  TBolLinhas Informativo;
  TBolLinhas Detalhamento;
  SobDemanda<TBolSacado, true> Sacado;  // the payer, in the list's arena
  TBolOcorrencia OcorrenciaOriginal;
  TBolLinhas MotivoRejeicaoComando;
  TBolLinhas DescricaoMotivoRejeicaoComando;

 protected:
  TBolTituloPartes(TBolTitulo* titulo, TBolBoleto* bolBoleto);
  ~TBolTituloPartes() = default;

  TBolBoleto* bolBoleto_;
  SobDemanda<TBolListadeNFes> listaDadosNFe_;
  SobDemanda<TBolBoletoPIXQRCode> qrCode_;
};

// The plain values of a title (codes, numbers, dates, amounts), apart from
// its texts and parts so that a title set back to a new one's values
// (TBolTitulo::Reiniciar) copies them from the new one at once. They are
// the title's own public fields: titulo.ValorPago, titulo.DataCredito.
class TBolTituloValores {
 public:
  TBolCarteiraEnvio CarteiraEnvio = TBolCarteiraEnvio::tceBanco;
  TBolAceiteTitulo Aceite = TBolAceiteTitulo::atNao;
  TDate DataDocumento = 0;
  TDateTime DataProcessamento = 0;  // local date and time at creation
  int Parcela = 0;
  int TotalParcelas = 0;
  TBolCaracTitulo CaracTitulo = TBolCaracTitulo::tcSimples;
  TBolTipoImpressao TipoImpressao = TBolTipoImpressao::tipNormal;
  TBolCodigoJuros CodigoMoraJuros = TBolCodigoJuros::cjValorDia;
  Money ValorMoraJuros;  // interest per day, or the monthly rate
  TDate DataMoraJuros = 0;
  TBolCodigoMulta CodigoMulta = TBolCodigoMulta::cmValorFixo;
  double PercentualMulta = 0;  // the fine amount itself when MultaValorFixo
  bool MultaValorFixo = false;
  TDate DataMulta = 0;
  TBolCodigoDesconto CodigoDesconto = TBolCodigoDesconto::cdSemDesconto;
  TBolTipoDesconto TipoDesconto = TBolTipoDesconto::tdNaoConcederDesconto;
  TBolTipoDesconto TipoDesconto2 = TBolTipoDesconto::tdNaoConcederDesconto;
  TBolTipoDesconto TipoDesconto3 = TBolTipoDesconto::tdNaoConcederDesconto;
  Money ValorDesconto;
  Money ValorDesconto2;
  Money ValorDesconto3;
  TDate DataDesconto = 0;
  TDate DataDesconto2 = 0;
  TDate DataDesconto3 = 0;
  Money ValorDescontoAntDia;
  Money ValorAbatimento;
  TDate DataAbatimento = 0;
  TDate DataLimitePagto = 0;
  TBolCodigoNegativacao CodigoNegativacao = TBolCodigoNegativacao::cnNenhum;
  // Negativation date and days: plain fields, but a new Vencimento
  // recomputes the one from the other as it does for protest.
  TDate DataNegativacao = 0;
  int DiasDeNegativacao = 0;
  TBolTipoDiasIntrucao TipoDiasNegativacao = TBolTipoDiasIntrucao::diCorridos;
  TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
  int QtdePagamentoParcial = 0;
  int QtdeParcelas = 0;
  Money ValorMinPagamento;
  Money ValorMaxPagamento;
  Money PercentualMinPagamento;
  Money PercentualMaxPagamento;
  TDate DataOcorrencia = 0;
  TDate DataCredito = 0;
  TDate DataBaixa = 0;
  Money ValorDespesaCobranca;
  Money ValorIOF;
  Money ValorOutrasDespesas;
  Money ValorOutrosCreditos;
  Money ValorRecebido;
  Money ValorPago;
  bool Verso = false;
};

static_assert(std::is_trivially_copyable_v<TBolTituloValores>, "TBolTituloValores holds plain values only");

// A text or a part added to a title is added to Reiniciar's lists too
// (boleto/BolBoleto.cpp), so that a reused title does not keep it; a plain
// value goes to TBolTituloValores.
class TBolTitulo : public TBolTituloPartes, public TBolTituloValores {
 public:
  TBolTitulo(const TBolTitulo&) = delete;
  TBolTitulo& operator=(const TBolTitulo&) = delete;

  // The component that created the title (gives Banco and Cedente).
  TBolBoleto* BolBoleto() const { return bolBoleto_; }

  std::string LocalPagamento;  // the facade's LocalPagamento at creation
  std::string NumeroDocumento;
  std::string SeuNumero;
  TBolTextoRaro NossoNumeroCorrespondente;
  std::string EspecieDoc = "DM";
  TBolTextoRaro EspecieMod;
  TBolTextoRaro UsoBanco;
  std::string CodigoGeracao = "2";
  std::string Instrucao1;
  std::string Instrucao2;
  TBolTextoRaro Instrucao3;
  TBolTituloLiquidacao Liquidacao;
  TBolTextoRaro OrgaoNegativador;
  TBolTextoRaro HoraBaixa;
  std::string CodigoLiquidacao;
  std::string CodigoLiquidacaoDescricao;
  TBolTextoRaro Referencia;
  TBolTextoRaro Versao;
  TBolTextoRaro Competencia;
  TBolTextoRaro TextoLivre;
  TBolTextoRaro ArquivoLogoEmp;

  // Invoices covered by the title (the list itself is fixed).
  TBolListadeNFes& ListaDadosNFe() { return *listaDadosNFe_; }
  const TBolListadeNFes& ListaDadosNFe() const { return *listaDadosNFe_; }
  // PIX data of the title.
  TBolBoletoPIXQRCode& QrCode() { return *qrCode_; }
  const TBolBoletoPIXQRCode& QrCode() const { return *qrCode_; }

  // "Nosso número": only its digits are kept, zero-filled on the left to the
  // layout's CalcularTamMaximoNossoNumero (for this Carteira and the
  // beneficiary's Convenio). Longer: "Tamanho Máximo do Nosso Número é: N".
  const std::string& NossoNumero() const { return nossoNumero_; }
  void SetNossoNumero(std::string_view valor);
  // SetNossoNumero of a value the caller knows to hold only the digits 0 to
  // 9 (a return's field it has checked): the same rule and refusal, without
  // looking for anything else in it.
  void SetNossoNumeroDigitos(std::string_view digitos);
  // The same, with the layout's CalcularTamMaximoNossoNumero for the title's
  // Carteira, these digits and the beneficiary's Convenio given as `maximo`
  // (a reader that keeps it for the titles of a file).
  void SetNossoNumeroDigitos(std::string_view digitos, int maximo);

  // Carteira: a value that reads as a positive integer is zero-filled to the
  // layout's TamanhoCarteira ("9" gives "09"); any other value ("RG") is kept
  // as given. A number wider than TamanhoCarteira is refused with a message
  // naming the field. Writing the stored value again does nothing.
  const std::string& Carteira() const { return carteira_; }
  void SetCarteira(std::string_view valor);

  // Interest code in the bank's coding: it must occur in the layout's
  // CodigosMoraAceitos ("Código de Mora/Juros informado não é permitido para
  // este banco!"); the empty text never does. The stored value again: nothing.
  const std::string& CodigoMora() const { return codigoMora_; }
  void SetCodigoMora(std::string_view valor);

  // Appends a motive: its code to MotivoRejeicaoComando and its text to
  // DescricaoMotivoRejeicaoComando. A text too long for a string's own room
  // takes, when it fits, the memory that the last title of the component's
  // list set back (Reiniciar) gave up, instead of asking the system for it:
  // a return's titles mostly carry the same long text.
  void AcrescentarMotivo(std::string_view codigo, std::string_view descricao);

  // Due date. A new date recomputes the protest and negativation date or days.
  TDate Vencimento() const { return vencimento_; }
  void SetVencimento(TDate valor);

  // Face value, rounded to two decimals half to even when stored.
  Money ValorDocumento() const { return valorDocumento_; }
  void SetValorDocumento(Money valor);

  // Protest date and days after the due date, kept consistent with each other
  // and with TipoDiasProtesto (calendar days or business days, Monday to
  // Friday, no holidays): writing the days recomputes the date, writing the
  // date recomputes the days (a business-day date on a weekend moves to the
  // next Monday), changing the kind recomputes the date from the days.
  TDate DataProtesto() const { return dataProtesto_; }
  void SetDataProtesto(TDate valor);
  int DiasDeProtesto() const { return diasDeProtesto_; }
  void SetDiasDeProtesto(int valor);
  TBolTipoDiasIntrucao TipoDiasProtesto() const { return tipoDiasProtesto_; }
  void SetTipoDiasProtesto(TBolTipoDiasIntrucao valor);

 private:
  friend class TBolBoleto;  // titles are created by TBolBoleto::CriarTituloNaLista
  friend class TBolTitulosDaParte;  // or, a return read in parts, by its parts
  explicit TBolTitulo(TBolBoleto* bolBoleto);
  TBolTitulo();  // the new title's values, without a component (Padrao)

  // Every field back to what a new title of the component holds; the texts
  // and lists keep their memory. A list reuses the titles of its previous
  // contents this way instead of destroying them and making new ones.
  void Reiniciar();
  // What the constructor takes from the component: payment place, carteira
  // kind, characteristic and processing date.
  void Iniciar();
  static const TBolTitulo& Padrao();

  TBolBanco& Banco() const;
  void RecalcularProtesto();
  void RecalcularNegativacao();

  std::string nossoNumero_;
  std::string carteira_;
  std::string codigoMora_;
  TDate vencimento_ = 0;
  Money valorDocumento_;
  TDate dataProtesto_ = 0;
  int diasDeProtesto_ = 0;
  TBolTipoDiasIntrucao tipoDiasProtesto_ = TBolTipoDiasIntrucao::diCorridos;
};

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
  struct Bloco {
    alignas(TBolTitulo) unsigned char bytes[sizeof(TBolTitulo) * kTitulosPorBloco];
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
  // cannot fail); null otherwise, and Reservar takes the case. The title
  // after it is asked for as Reservar asks for it.
  TBolTitulo* ProximoEsperando() {
    const std::size_t slot = emBlocos_;
    // No title waiting (a first list) is settled by the first test. Else
    // the waiting titles must start at the next slot (no free slot before
    // them), and the entry need no allocation.
    if (slot >= pendentesAte_ || slot != pendentesDe_ || titulos_.size() == titulos_.capacity()) return nullptr;
    PedirEsperando(slot + 1);
    return Slot(slot);
  }
  void TomarEsperando(TBolTitulo* titulo) noexcept {
    ++pendentesDe_;
    titulos_.push_back(titulo);  // ProximoEsperando found room
    ++emBlocos_;
  }
  // Asks for the memory of the waiting title in `slot`, to be set back on
  // a later call.
  void PedirEsperando(std::size_t slot) const;
  static void PedirMemoria(const TBolTitulo* titulo);  // every cache line of the title, to be written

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

// ---------------------------------------------------------------------------
// The beneficiary

// The beneficiary's PIX key.
class TBolBoletoChavePIX : public TBolComponent {
 public:
  TBolBoletoChavePIX() : TBolComponent("PIX") {}
  TBolPIXTipoChave TipoChavePIX = TBolPIXTipoChave::tchNenhuma;
  std::string Chave;
};

class TBolCedente : public TBolComponent {
 public:
  explicit TBolCedente(TBolBoleto* bolBoleto) : TBolComponent("Cedente"), bolBoleto_(bolBoleto) {}

  TBolBoleto* BolBoleto() const { return bolBoleto_; }

  std::string Nome;
  std::string FantasiaCedente;
  std::string AgenciaDigito;
  std::string ContaDigito;
  std::string DigitoVerificadorAgenciaConta;
  std::string CodigoCedente;
  std::string CodigoTransmissao;
  std::string Convenio;
  std::string Modalidade;
  std::string Operacao;
  TBolTipoCarteira TipoCarteira = TBolTipoCarteira::tctSimples;
  TBolResponEmissao ResponEmissao = TBolResponEmissao::tbCliEmite;
  TBolCaracTitulo CaracTitulo = TBolCaracTitulo::tcSimples;  // copied into each new title
  TBolIdentDistribuicao IdentDistribuicao = TBolIdentDistribuicao::tbClienteDistribui;
  int TipoDocumento = 1;  // 1 or 2
  std::string Logradouro;
  std::string NumeroRes;
  std::string Complemento;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CEP;
  std::string Telefone;
  TBolBoletoChavePIX PIX;

  // Person kind; decides whether CNPJCPF is a CPF or a CNPJ.
  TBolPessoaCedente TipoInscricao() const { return tipoInscricao_; }
  void SetTipoInscricao(TBolPessoaCedente valor) { tipoInscricao_ = valor; }

  // Tax number: validated as a CPF (pFisica, or pJuridica with exactly 11
  // digits; the rightmost 11 digits) or a CNPJ (the rightmost 14) and stored
  // formatted ("123.456.789-09", "12.345.678/0001-95"). No digits: stored
  // empty. The validator's message on failure.
  const std::string& CNPJCPF() const { return cnpjcpf_; }
  void SetCNPJCPF(std::string_view valor);

  // Agency and account: a value that reads as a positive integer is
  // zero-filled to the layout's TamanhoAgencia / TamanhoConta; any other value
  // ("1234-5") is kept as given. A number wider than the layout's width is
  // refused with a message naming the field.
  const std::string& Agencia() const { return agencia_; }
  void SetAgencia(std::string_view valor);
  const std::string& Conta() const { return conta_; }
  void SetConta(std::string_view valor);

 private:
  TBolBoleto* bolBoleto_;
  TBolPessoaCedente tipoInscricao_ = TBolPessoaCedente::pJuridica;
  std::string cnpjcpf_;
  std::string agencia_;
  std::string conta_;
};

// ---------------------------------------------------------------------------
// The bank facade

// The way to the selected bank layout. Writing TipoCobranca replaces the
// layout object (settings written to the old one are lost; writing the
// current type again changes nothing); every other member reads from or
// forwards to that object unchanged.
class TBolBanco : public TBolComponent {
 public:
  // "Aowner deve ser do tipo TBolBoleto" when the owner is missing.
  explicit TBolBanco(TBolBoleto* AOwner);
  ~TBolBanco() override;

  TBolBoleto* BolBoleto() const { return bolBoleto_; }
  TBolBancoClass& BancoClass() const { return *bancoClass_; }

  TBolTipoCobranca TipoCobranca() const { return tipoCobranca_; }
  void SetTipoCobranca(TBolTipoCobranca valor);

  // Puts a layout object that the caller built for this facade in place of
  // the current one (tests, tools and benchmarks with a layout of their own).
  // TipoCobranca keeps its value; writing another type later builds the
  // factory's layout again. A layout built for another facade is refused.
  void SetBancoClass(std::unique_ptr<TBolBancoClass> layout);

  // Payment place: the layout's default (GetLocalPagamento) until one is
  // written; written text loses its trailing blanks, the empty text goes back
  // to the default.
  const std::string& LocalPagamento();
  void SetLocalPagamento(std::string_view valor);

  std::string CIP;

  // Read from the layout (no setters: a layout's identity is its own).
  int Numero() const;
  int Digito() const;
  const std::string& Nome() const;
  int NumeroCorrespondente() const;
  int TamanhoAgencia() const;
  int TamanhoConta() const;
  int TamanhoCarteira() const;
  int TamanhoNumeroDocumento() const;
  const std::string& CodigosMoraAceitos() const;
  const std::string& CodigosGeracaoAceitos() const;

  // Read from and written to the layout: write them after TipoCobranca.
  int TamanhoMaximoNossoNum() const;
  void SetTamanhoMaximoNossoNum(int valor);
  int LayoutVersaoArquivo() const;
  void SetLayoutVersaoArquivo(int valor);
  int LayoutVersaoLote() const;
  void SetLayoutVersaoLote(int valor);
  int CasasDecimaisMoraJuros() const;
  void SetCasasDecimaisMoraJuros(int valor);
  const std::string& DensidadeGravacao() const;
  void SetDensidadeGravacao(std::string_view valor);
  const TBolLinhas& OrientacoesBanco() const;
  void SetOrientacoesBanco(const TBolLinhas& linhas);  // copies the lines

  // Forwarders to the same-named operations of the layout.
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia);
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia);
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia);
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo);
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia);
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia);
  std::string CalcularDigitoVerificador(const TBolTitulo& titulo);
  int CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero = {},
                                   std::string_view Convenio = {});
  std::string MontarCampoCarteira(const TBolTitulo& titulo);
  std::string MontarCampoNossoNumero(const TBolTitulo& titulo);
  std::string MontarCampoCodigoCedente(const TBolTitulo& titulo);
  std::string MontarCodigoBarras(const TBolTitulo& titulo);
  std::string MontarLinhaDigitavel(std::string_view CodigoBarras, const TBolTitulo& titulo);
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa);
  void GerarRegistroTransacao400(TBolTitulo& titulo, TBolLinhas& ARemessa);
  void GerarRegistroTrailler400(TBolLinhas& ARemessa);
  std::string GerarRegistroHeader240(int NumeroRemessa);
  std::string GerarRegistroTransacao240(TBolTitulo& titulo);
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa);
  void LerRetorno400(const TBolLinhasRetorno& ARetorno);
  void LerRetorno240(const TBolLinhasRetorno& ARetorno);
  std::string CalcularNomeArquivoRemessa();

 private:
  TBolBoleto* bolBoleto_;
  TBolTipoCobranca tipoCobranca_ = TBolTipoCobranca::cobNenhum;
  std::unique_ptr<TBolBancoClass> bancoClass_;
  std::string localPagamento_;
};

// ---------------------------------------------------------------------------
// The boleto component

class TBolBoleto : public TBolComponent {
 public:
  explicit TBolBoleto(std::string nome = "BolBoleto");
  // Destroys the title list, then the beneficiary, then the facade; linked
  // printing and mail components lose their link.
  ~TBolBoleto() override;

  TBolBanco& Banco() const { return *banco_; }
  TBolCedente& Cedente() const { return *cedente_; }
  TListadeBoletos& ListadeBoletos() const { return *listadeBoletos_; }

  std::string DirArqRemessa;
  std::string NomeArqRemessa;  // empty: the layout names the file
  std::string PrefixArqRemessa;
  std::string DirArqRetorno;
  std::string NomeArqRetorno;  // name, or full path
  TBolLayoutRemessa LayoutRemessa = TBolLayoutRemessa::c400;
  bool RemoveAcentosArqRemessa = false;
  bool ImprimirMensagemPadrao = true;
  bool LeCedenteRetorno = false;
  bool LerNossoNumeroCompleto = false;
  bool Homologacao = false;
  int NumeroArquivo = 0;
  TDate DataArquivo = 0;
  TDate DataCreditoLanc = 0;

  // Printing component; the link is mirrored on both sides (linking either
  // side unlinks the previous partners) and cleared when it is destroyed.
  TBolBoletoFCClass* BolBoletoFC() const { return bolBoletoFC_; }
  void SetBolBoletoFC(TBolBoletoFCClass* valor);
  // Mail component; cleared when it is destroyed.
  TBolMail* MAIL() const { return mail_; }
  void SetMAIL(TBolMail* valor);

  // Creates a title owned by ListadeBoletos, appends and returns it.
  TBolTitulo& CriarTituloNaLista();

  // A long return's titles read in parts side by side (cnab::LerTitulos).
  // How many parts a return of `linhas` lines is read in: 1 (read as a
  // whole) when the layout does not read in parts
  // (TBolBancoClass::LeRetornoEmPartes), when the titles are handed over one
  // by one (LerRetornoTituloATitulo), or for a short return; else up to the
  // processors the process may use.
  int PartesDaLeitura(std::size_t linhas) const;
  // The lines [de, ate) read in `partes` parts, each on a thread of its own
  // (the first on the calling thread). Each thread first counts, with
  // `contar(de, ate)`, the lines that open a title in an equal share of the
  // lines, and finds the first of them. A part begins at the first line
  // that opens a title in its share (the first part at `de`) and reads up
  // to where the next begins; a share that opens no title is read by the
  // part before it. The list (which must be empty) sets aside a place for
  // every title counted, and each part is read by `ler(de, ate, titulos)`,
  // with tParteDaLeitura set to its number; once all are read, their titles
  // go to the list, in order. When a part fails or makes another number of
  // titles than counted, nothing of them is kept and false is returned: the
  // list as it was.
  struct Contagem {
    std::size_t primeira;  // the first line that opens a title (the share's end if none)
    std::size_t titulos;
  };
  bool LerEmPartes(std::size_t de, std::size_t ate, int partes,
                   const std::function<Contagem(std::size_t, std::size_t)>& contar,
                   const std::function<void(std::size_t, std::size_t, TBolTitulosDaParte&)>& ler);
  // For tests and benchmarks, for the whole process: the fewest lines a
  // part is given, and the most parts (0: as many as the processors the
  // process may use), for the reading by parts and for the check of the
  // whole file after it (1: both on one thread).
  static void DefinirLeituraEmPartes(std::size_t linhasPorParte, int maximoDePartes);

  // The layout type of a bank number (637 and 643 also look at the carteira).
  // Unknown numbers: "Erro ao configurar o tipo de cobrança.\r\nNúmero do
  // Banco inválido: N".
  static TBolTipoCobranca GetTipoCobranca(int NumeroBanco, std::string_view Carteira = {});

  // The layout's mandatory-data checks, in the order name, account, account
  // digit, agency, agency digit; the first that fails raises its message.
  void ChecarDadosObrigatorios();

  // Remittance and return files (boleto/BolRemessa*.cpp).
  std::string GerarRemessa(int NumeroRemessa);
  std::string GerarRemessaStream(int NumeroRemessa, std::ostream& Stream);
  void LerRetorno(std::istream* Stream = nullptr);
  // Reads a return as LerRetorno does, handing each title to `titulo` as
  // soon as the reading has finished it (when the layout begins the next
  // one; the last once the whole file is read and checked) and keeping only
  // the title being read: a long return needs the memory of one title, not
  // of all of them. The title handed over is valid during the call only, and
  // the list is empty afterwards. The checks of the whole file (trailer,
  // grammar) come after every title but the last has been handed over: a
  // refused file throws what LerRetorno throws, and undoing what the caller
  // did with the titles handed over is the caller's. An exception of
  // `titulo` ends the reading as it is, the list emptied.
  void LerRetornoTituloATitulo(const std::function<void(const TBolTitulo&)>& titulo,
                               std::istream* Stream = nullptr);
  // The error segments W of the last CNAB 240 return read (the file's header
  // first, when there is any), decoded as the reader read them, with their
  // line numbers; empty for any other file.
  const std::vector<TBolRegistroRetorno>& RegistrosSegmentoW() const { return registrosSegmentoW_; }
  // The header and the lines `indices` (from 0) of `linhas`, the error
  // segments W the check of a CNAB 240 return found, as RegistrosSegmentoW.
  void GuardarSegmentosW(const TBolLinhasRetorno& linhas, const std::vector<std::size_t>& indices);
  // The warnings of the last return read that do not refuse it, each a
  // text for the user naming its line (a record of an annex type with the
  // shape of a title record right after a title: cnab::AnexosComFormaDeTitulo400);
  // empty for a file without any, and after a refused file.
  const std::vector<std::string>& AvisosDoRetorno() const { return avisosDoRetorno_; }
  void DefinirAvisosDoRetorno(std::vector<std::string> avisos) { avisosDoRetorno_ = std::move(avisos); }
  // Standard messages of a title.
  void AdicionarMensagensPadroes(const TBolTitulo& Titulo, TBolLinhas& Lista);
  // Printing, PDF and e-mail through the linked components. Imprimir:
  // "Nenhum componente "BolBoletoFC" associado" without a printing component,
  // "Banco não definido, impossivel listar boleto" without a bank layout, the
  // mandatory-data checks, then the printing component's Imprimir. GerarPDF
  // (returns the file's full path) and GerarHTML: the same without the bank
  // check. EnviarEmail ("Componente de e-mail não associado" without MAIL):
  // one message to the recipients of sPara (SplitRecipients in
  // boleto/BolMail.h), sMensagem as the HTML body when MAIL.IsHTML and,
  // read as text (TextoDoHtml), as the plain text; the PDF (EnviaPDF) or else
  // the HTML of the titles attached as a file under its own name, then the copies
  // and further attachments (blank lines skipped); MAIL's failures reach the
  // caller.
  void Imprimir();
  std::string GerarPDF();
  void GerarHTML();
  void EnviarEmail(std::string_view sPara, std::string_view sAssunto, const TBolLinhas& sMensagem, bool EnviaPDF,
                   const TBolLinhas* sCC = nullptr, const TBolLinhas* Anexos = nullptr);

 protected:
  void Notification(TBolComponent* removido) override;

 private:
  std::unique_ptr<TBolBanco> banco_;
  std::unique_ptr<TBolCedente> cedente_;
  std::unique_ptr<TListadeBoletos> listadeBoletos_;
  TBolBoletoFCClass* bolBoletoFC_ = nullptr;
  TBolMail* mail_ = nullptr;
  // The bytes of the latest remittance written (or the block buffer of the
  // latest return read) and the lines of the latest return: kept so that
  // the next file reuses their memory instead of the system handing it back
  // page by page (boleto/BolRemessa.cpp).
  std::string bytesArquivo_;
  std::vector<TBolRegistroRetorno> registrosSegmentoW_;
  std::vector<std::string> avisosDoRetorno_;
  // Set during LerRetornoTituloATitulo: where the title the reading finished
  // goes when the next one begins (EntregarTituloLido).
  const std::function<void(const TBolTitulo&)>* entregarTitulo_ = nullptr;
  void EntregarTituloLido();
  // The bytes of a large return file while it is read, kept for the next
  // file, their pages offered back to the system in between
  // (boleto/HugePages.h).
  std::unique_ptr<HugePageBuffer> bufferRetorno_;
};

}  // namespace bol
