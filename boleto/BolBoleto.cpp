#include "boleto/BolBoleto.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

#include "boleto/BolBancoClass.h"
#include "boleto/BolBancoFabrica.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolMail.h"
#include "boleto/BolPix.h"
#include "boleto/BolTexto.h"
#include "boleto/BolValidador.h"
#include "boleto/HugePages.h"

namespace bol {

namespace {

// Last day a date may hold (31 Dec 9999): protest arithmetic past it fails
// instead of overflowing.
const TDate kUltimaData = EncodeDate(9999, 12, 31);

TDate VerificarData(int64_t data, std::string_view campo) {
  if (data < 0 || data > kUltimaData)
    throw EBolError(std::string(campo) + ": a data calculada sai do calendário (até 31/12/9999)");
  return static_cast<TDate>(data);
}

// The `dias`-th business day (Monday to Friday) after `inicio`.
TDate DiaUtilApos(TDate inicio, int dias, std::string_view campo) {
  int64_t d = inicio;
  int restantes = dias;
  // Step day by day until the rest is a whole number of business weeks
  // counted from a business day; each such week is seven calendar days.
  while (restantes > 0 && (restantes % 5 != 0 || IsWeekend(static_cast<TDate>(d)))) {
    ++d;
    if (!IsWeekend(static_cast<TDate>(d))) --restantes;
  }
  return VerificarData(d + 7 * static_cast<int64_t>(restantes / 5), campo);
}

// Business days d with inicio < d <= fim (0 when fim is not after inicio).
int DiasUteisEntre(TDate inicio, TDate fim) {
  if (fim <= inicio) return 0;
  const int64_t total = static_cast<int64_t>(fim) - inicio;
  int64_t uteis = total / 7 * 5;
  for (int64_t d = inicio + total / 7 * 7 + 1; d <= fim; ++d)
    if (!IsWeekend(static_cast<TDate>(d))) ++uteis;
  return static_cast<int>(uteis);
}

// The protest (or negativation) rule: with a due date, a missing date
// follows from the days, and a given date gives the days.
struct DataDias {
  TDate data;
  int dias;
};

DataDias Recalcular(TDate vencimento, DataDias atual, TBolTipoDiasIntrucao tipo, std::string_view campo) {
  if (vencimento <= 0) return atual;
  const bool corridos = tipo == TBolTipoDiasIntrucao::diCorridos;
  if (atual.data <= 0) {
    if (atual.dias > 0)
      atual.data = corridos ? VerificarData(static_cast<int64_t>(vencimento) + atual.dias, campo)
                            : DiaUtilApos(vencimento, atual.dias, campo);
  } else {
    atual.dias = corridos ? std::abs(atual.data - vencimento) : DiasUteisEntre(vencimento, atual.data);
  }
  return atual;
}

// A numeric text zero-filled to the layout's width into `destino`; any
// other text as given. `destino` is left as it was when the value is
// refused.
void PreencherNumero(std::string& destino, std::string_view valor, int largura, std::string_view campo) {
  // Plain digits (a return's field) are zero-filled as they are, without
  // going through a number; only a number that fits is taken this way. One
  // pass over the value (a short field) finds whether it is all digits and
  // where its first significant one is.
  bool soDigitos = true;
  std::size_t inicio = std::string_view::npos;
  for (std::size_t i = 0; i < valor.size(); ++i) {
    const char c = valor[i];
    if (c < '0' || c > '9') {
      soDigitos = false;
      break;
    }
    if (c != '0' && inicio == std::string_view::npos) inicio = i;
  }
  if (soDigitos) {
    const std::size_t significativos = valor.size() - inicio;
    if (inicio != std::string_view::npos && significativos <= 18 &&
        static_cast<int64_t>(significativos) <= largura) {
      const auto n = static_cast<std::size_t>(largura);
      if (valor.size() >= n) {
        // What goes past the width is zeros: the value's last `largura`
        // digits are the field.
        Atribuir(destino, valor.substr(valor.size() - n));
      } else {
        std::string r(n - valor.size(), '0');
        r.append(valor);
        destino = std::move(r);
      }
      return;
    }
  }
  const int64_t n = StrToInt64Def(Trim(valor), 0);
  if (n < 1)
    destino.assign(valor);
  else
    destino = FormatarNumero(n, static_cast<std::size_t>(std::max(largura, 0)), campo);
}

}  // namespace

// ---------------------------------------------------------------------------
// Parts of a title

std::string TBolOcorrencia::Descricao() const {
  return titulo_->BolBoleto()->Banco().TipoOcorrenciaToDescricao(Tipo);
}

std::string TBolOcorrencia::CodigoBanco() const { return titulo_->BolBoleto()->Banco().TipoOcorrenciaToCod(Tipo); }

int TBolListadeNFes::Add(std::unique_ptr<TBolDadosNFe> item) {
  itens_.push_back(std::move(item));
  return Count() - 1;
}

TBolDadosNFe& TBolListadeNFes::GetObject(int indice) const {
  return *itens_.at(static_cast<std::size_t>(indice));
}

void TBolBoletoPIXQRCode::PIXQRCodeDinamico(std::string_view url, std::string_view txId, const TBolTitulo& titulo) {
  if (url.empty() || txId.empty()) throw EBolError("URL e TXID é obrigatório!");
  const TBolCedente& cedente = titulo.BolBoleto()->Cedente();
  TBolPixBRCode brCode;
  brCode.NomeRecebedor = cedente.Nome;
  brCode.Cidade = cedente.Cidade;
  // The postal code's digits, zero-filled to 8 (a hyphen would not fit).
  brCode.CEP = PadLeft(OnlyNumbers(cedente.CEP), 8, '0');
  brCode.URL = url;
  emv = brCode.Montar(/*validar=*/false);
  this->url = url;
  this->txId = txId;
}

namespace {

// The arena's first region, for a short list (a few dozen payers), is
// memory of its own; the next ones are huge pages, as the titles' blocks.
constexpr std::size_t kPrimeiraRegiaoDePartes = 64 * 1024;
constexpr std::size_t kRegiaoDePartes = 2 * kHugePage;

}  // namespace

TBolArenaPartes::~TBolArenaPartes() { Devolver(); }

void TBolArenaPartes::Devolver() noexcept {
  for (const Regiao& r : regioes_) {
    if (r.bytes == 0)
      ::operator delete(r.p, std::align_val_t{64});
    else
      UnmapHugePages(r.p, r.bytes);
  }
  std::vector<Regiao>().swap(regioes_);
  std::vector<std::unique_ptr<TBolArenaPartes>>().swap(partes_);
  livre_ = nullptr;
  restantes_ = 0;
}

std::size_t TBolArenaPartes::Regioes() const noexcept {
  std::size_t n = regioes_.size();
  for (const auto& p : partes_) n += p->Regioes();
  return n;
}

void TBolArenaPartes::PrepararPartes(std::size_t partes) {
  while (partes_.size() < partes) partes_.push_back(std::make_unique<TBolArenaPartes>());
}

void* TBolArenaPartes::Tomar(std::size_t bytes, std::size_t alinhamento) {
  if (const auto parte = static_cast<std::size_t>(tParteDaLeitura); parte < partes_.size())
    return partes_[parte]->Tomar(bytes, alinhamento);
  const auto ajuste = [&] { return (alinhamento - reinterpret_cast<std::uintptr_t>(livre_) % alinhamento) % alinhamento; };
  if (livre_ == nullptr || ajuste() + bytes > restantes_) {
    const bool primeira = regioes_.empty();
    // A region starts on a boundary of 64 bytes, so any part fits in one of
    // its size.
    const std::size_t tamanho = primeira ? std::max(kPrimeiraRegiaoDePartes, bytes)
                                         : std::max(kRegiaoDePartes, WholeHugePages(bytes));
    regioes_.reserve(regioes_.size() + 1);  // room first: once a region is taken, nothing below can fail
    void* p = primeira ? ::operator new(tamanho, std::align_val_t{64}) : MapHugePages(tamanho);
    regioes_.push_back({p, primeira ? 0 : tamanho});
    livre_ = static_cast<char*>(p);
    restantes_ = tamanho;
  }
  const std::size_t a = ajuste();
  void* lugar = livre_ + a;
  livre_ += a + bytes;
  restantes_ -= a + bytes;
  return lugar;
}

// ---------------------------------------------------------------------------
// The title

TBolTituloPartes::TBolTituloPartes(TBolTitulo* titulo, TBolBoleto* bolBoleto)
    : Sacado(bolBoleto ? &bolBoleto->ListadeBoletos().ArenaPartes() : nullptr),
      OcorrenciaOriginal(titulo),
      bolBoleto_(bolBoleto) {}

TBolTitulo::TBolTitulo(TBolBoleto* bolBoleto) : TBolTituloPartes(this, bolBoleto) { Iniciar(); }

TBolTitulo::TBolTitulo() : TBolTituloPartes(this, nullptr) {}

// Inline: its only callers are here, and a reused title asks for it every time.
inline const TBolTitulo& TBolTitulo::Padrao() {
  static const TBolTitulo padrao;
  return padrao;
}

void TBolTitulo::Iniciar() {
  const TBolCedente& cedente = bolBoleto_->Cedente();
  // A reused title mostly holds the same place already: only looked at.
  if (const std::string& local = bolBoleto_->Banco().LocalPagamento(); LocalPagamento != local)
    LocalPagamento = local;
  CarteiraEnvio =
      cedente.ResponEmissao == TBolResponEmissao::tbCliEmite ? TBolCarteiraEnvio::tceCedente : TBolCarteiraEnvio::tceBanco;
  CaracTitulo = cedente.CaracTitulo;
  DataProcessamento = Now();
}

namespace {

// The n bytes at a and at b are the same. A new title's texts and a
// carteira are a few characters ("DM", "2", "009"): compared here, without
// a call.
[[gnu::always_inline]] inline bool MesmosBytes(const char* a, const char* b, std::size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A field of a title set back to a new title's value. A text is written
// only when it differs: an empty one is cleared, keeping its memory, and one
// that already holds a new title's value (most of them, in a title read from
// a return) is only looked at, so its memory is not written again.
template <class V>
[[gnu::always_inline]] inline void Igualar(V& campo, const V& padrao) {
  static_assert(std::is_trivially_copyable_v<V>);
  campo = padrao;
}
[[gnu::always_inline]] inline void Igualar(std::string& texto, const std::string& padrao) {
  const std::size_t n = padrao.size();
  if (texto.size() == n && (n == 0 || MesmosBytes(texto.data(), padrao.data(), n))) return;
  // Most fields are empty in a new title: cleared, without a copy.
  if (n == 0)
    texto.clear();
  else
    texto.assign(padrao);
}
template <class P>
[[gnu::always_inline]] inline void Igualar(TBolTextoRaroDe<P>& texto, const TBolTextoRaroDe<P>& padrao) {
  if (texto.view() != padrao.view()) texto = padrao.view();
}
void Igualar(TBolTituloLiquidacao& l, const TBolTituloLiquidacao& padrao) {
  l.Banco = padrao.Banco;
  Igualar(l.Agencia, padrao.Agencia);
  Igualar(l.Origem, padrao.Origem);
  Igualar(l.FormaPagto, padrao.FormaPagto);
}

// Fields of a title (or of one of its parts, of class C) set back to a new
// one's values (`padrao`).
template <class C, auto... Membros>
struct CamposDe {
  static constexpr std::size_t kBytes = (sizeof(std::declval<C&>().*Membros) + ... + 0);
  static void Reiniciar(C& objeto, const C& padrao) { (Igualar(objeto.*Membros, padrao.*Membros), ...); }
};
template <auto... Membros>
using Campos = CamposDe<TBolTitulo, Membros...>;

// Not 0 when a field may hold a text: a text's size; for a rare text,
// whether it ever held one, which is in the field itself (an empty one
// that did is then looked at field by field); 0 for any other field.
template <class V>
[[gnu::always_inline]] inline std::size_t TalvezComTexto(const V&) {
  return 0;
}
[[gnu::always_inline]] inline std::size_t TalvezComTexto(const std::string& texto) { return texto.size(); }
template <class P>
[[gnu::always_inline]] inline std::size_t TalvezComTexto(const TBolTextoRaroDe<P>& texto) {
  return texto.JaTeveTexto();
}
[[gnu::always_inline]] inline std::size_t TalvezComTexto(const TBolLinhasRaras& linhas) { return linhas.JaTeveLinhas(); }
// Igualar of a field that is not a text.
template <class V>
[[gnu::always_inline]] inline void IgualarValor(V& campo, const V& padrao) {
  Igualar(campo, padrao);
}
[[gnu::always_inline]] inline void IgualarValor(std::string&, const std::string&) {}
template <class P>
[[gnu::always_inline]] inline void IgualarValor(TBolTextoRaroDe<P>&, const TBolTextoRaroDe<P>&) {}

// Fields as CamposDe's that are mostly at a new one's values already, their
// texts empty in both (a payer's address, which a return does not fill):
// TalvezComTexto of all the texts is read together, and when every one is 0
// only the other fields are set; else each field is set as CamposDe sets it.
template <class C, auto... Membros>
struct CamposRarosDe {
  static constexpr std::size_t kBytes = CamposDe<C, Membros...>::kBytes;
  [[gnu::always_inline]] static void Reiniciar(C& objeto, const C& padrao) {
    if (((TalvezComTexto(objeto.*Membros) | TalvezComTexto(padrao.*Membros)) | ...) == 0)
      (IgualarValor(objeto.*Membros, padrao.*Membros), ...);
    else
      CamposDe<C, Membros...>::Reiniciar(objeto, padrao);
  }
};

// Texts and lists of a title that a new title holds empty: emptied (their
// memory kept) when they are not.
template <class V>
[[gnu::always_inline]] inline void Esvaziar(V& texto) {
  if (!texto.empty()) texto.clear();
}
template <auto... Membros>
struct TextosVazios {
  static constexpr std::size_t kBytes = (sizeof(std::declval<TBolTitulo&>().*Membros) + ... + 0);
  [[gnu::always_inline]] static void Reiniciar(TBolTitulo& titulo) {
    (Esvaziar(titulo.*Membros), ...);
  }
};
// As TextosVazios, for texts that are mostly empty already (an instruction,
// a reference: a return fills none of them): read together (TalvezComTexto),
// and only when one may hold a text is each looked at.
template <auto... Membros>
struct TextosRaros {
  static constexpr std::size_t kBytes = TextosVazios<Membros...>::kBytes;
  [[gnu::always_inline]] static void Reiniciar(TBolTitulo& titulo) {
    if ((TalvezComTexto(titulo.*Membros) | ...) != 0) TextosVazios<Membros...>::Reiniciar(titulo);
  }
};

// The guarantor and the payer set back to a new one's values field by field,
// as the title is: a field already at its value (every one, for a payer
// that a return did not fill) is only looked at. A return fills a payer's
// kind, name and document at most: the rest, and the guarantor, are read
// together.
using CamposAvalista =
    CamposRarosDe<TBolSacadoAvalista, &TBolSacadoAvalista::Pessoa, &TBolSacadoAvalista::NomeAvalista,
                  &TBolSacadoAvalista::CNPJCPF, &TBolSacadoAvalista::Logradouro, &TBolSacadoAvalista::Numero,
                  &TBolSacadoAvalista::Complemento, &TBolSacadoAvalista::Bairro, &TBolSacadoAvalista::Cidade,
                  &TBolSacadoAvalista::UF, &TBolSacadoAvalista::CEP, &TBolSacadoAvalista::Email,
                  &TBolSacadoAvalista::Fone, &TBolSacadoAvalista::InscricaoNr>;
using CamposSacado = CamposDe<TBolSacado, &TBolSacado::Pessoa, &TBolSacado::NomeSacado, &TBolSacado::CNPJCPF>;
using CamposSacadoRaros =
    CamposRarosDe<TBolSacado, &TBolSacado::Logradouro, &TBolSacado::Numero, &TBolSacado::Complemento,
                  &TBolSacado::Bairro, &TBolSacado::Cidade, &TBolSacado::UF, &TBolSacado::CEP, &TBolSacado::Email,
                  &TBolSacado::Fone, &TBolSacado::Mensagem>;
// As in TBolTitulo::Reiniciar, a field missing from a list shows as bytes
// the lists do not count (the only others are the padding after Pessoa).
constexpr std::size_t kAposPessoa = alignof(std::string) - sizeof(TBolPessoa);
static_assert(sizeof(TBolSacadoAvalista) - CamposAvalista::kBytes == kAposPessoa,
              "a field of TBolSacadoAvalista is missing from CamposAvalista");
static_assert(sizeof(TBolSacado) - CamposSacado::kBytes - CamposSacadoRaros::kBytes - sizeof(TBolSacadoAvalista) ==
                  kAposPessoa,
              "a field of TBolSacado is missing from CamposSacado");

// The plain values of a title made the new title's, 16 bytes a move. As one
// assignment, a copy of this size is made a string instruction (rep movs),
// whose start costs more than the copy itself.
[[gnu::always_inline]] inline void CopiarValores(TBolTituloValores& destino,
                                                 const TBolTituloValores& origem) {
  constexpr std::size_t kBytes = sizeof(TBolTituloValores);
  static_assert(kBytes >= 16);
  auto* d = reinterpret_cast<unsigned char*>(&destino);
  const auto* o = reinterpret_cast<const unsigned char*>(&origem);
#pragma GCC unroll 32
  for (std::size_t i = 0; i + 16 <= kBytes; i += 16) std::memcpy(d + i, o + i, 16);
  if constexpr (kBytes % 16 != 0) std::memcpy(d + kBytes - 16, o + kBytes - 16, 16);  // the last, overlapping
}

void Igualar(TBolSacado& sacado, const TBolSacado& padrao) {
  CamposSacado::Reiniciar(sacado, padrao);
  CamposSacadoRaros::Reiniciar(sacado, padrao);
  CamposAvalista::Reiniciar(sacado.SacadoAvalista, padrao.SacadoAvalista);
}

}  // namespace

void TBolTitulo::Reiniciar() {
  using T = TBolTitulo;
  // Every field of the title, parts first (those made on first use and the
  // occurrence are set back below): the plain values, copied from the new
  // title's at once (TBolTituloValores); the texts and lists that are empty
  // in a new title, cleared without a look at the new title's; the other
  // fields, made the new title's values; the payment place, which Iniciar
  // gives its value (TituloTest.TituloReaproveitadoComoNovo holds a reused
  // title to a new one field by field). A field missing here would keep the
  // previous title's value: the size check after the lists counts them.
  // Those a return fills are looked at one by one, the others together.
  using Vazios = TextosVazios<&T::Mensagem, &T::MotivoRejeicaoComando, &T::NumeroDocumento, &T::SeuNumero,
                              &T::CodigoLiquidacao, &T::CodigoLiquidacaoDescricao, &T::nossoNumero_, &T::carteira_>;
  using Raros = TextosRaros<&T::Informativo, &T::Detalhamento, &T::NossoNumeroCorrespondente, &T::EspecieMod,
                            &T::UsoBanco, &T::Instrucao1, &T::Instrucao2, &T::Instrucao3, &T::OrgaoNegativador,
                            &T::HoraBaixa, &T::Referencia, &T::Versao, &T::Competencia, &T::TextoLivre,
                            &T::ArquivoLogoEmp, &T::codigoMora_>;
  using Valores = Campos<&T::EspecieDoc, &T::CodigoGeracao, &T::Liquidacao, &T::vencimento_, &T::valorDocumento_,
                         &T::dataProtesto_, &T::diasDeProtesto_, &T::tipoDiasProtesto_>;
  // The bytes of the plain values, of the fields listed and of the rest of
  // the parts (payment place, payer, occurrence, component, invoices, PIX),
  // against the title's size: what is left is the padding between fields of
  // different alignments, 2 bytes with 8-byte pointers. A field added to the
  // title and not to a list shows here, unless it fits into that padding.
  constexpr std::size_t kOutrasPartes = sizeof(TBolTituloValores) + sizeof(LocalPagamento) + sizeof(Sacado) +
                                        sizeof(OcorrenciaOriginal) + sizeof(bolBoleto_) + sizeof(listaDadosNFe_) +
                                        sizeof(qrCode_) + sizeof(DescricaoMotivoRejeicaoComando);
  static_assert(sizeof(void*) != 8 ||
                    sizeof(TBolTitulo) - Vazios::kBytes - Raros::kBytes - Valores::kBytes - kOutrasPartes == 2,
                "a field of TBolTitulo is missing from Reiniciar's lists (or a list has one twice)");

  const TBolTitulo& padrao = Padrao();
  CopiarValores(*this, padrao);
  Vazios::Reiniciar(*this);
  Raros::Reiniciar(*this);
  if (!DescricaoMotivoRejeicaoComando.empty()) {
    // The last text's memory, when it has more than the list keeps, goes to
    // the list for the next title (AcrescentarMotivo) rather than back to
    // the system.
    std::string& livre = bolBoleto_->ListadeBoletos().DescricaoLivre();
    if (std::string& ultima = DescricaoMotivoRejeicaoComando.back(); ultima.capacity() > livre.capacity())
      livre = std::move(ultima);
    DescricaoMotivoRejeicaoComando.clear();
  }
  Valores::Reiniciar(*this, padrao);
  if (TBolSacado* sacado = Sacado.Feito()) Igualar(*sacado, *padrao.Sacado);
  OcorrenciaOriginal.Tipo = padrao.OcorrenciaOriginal.Tipo;
  OcorrenciaOriginal.ComplementoOutrosDados = padrao.OcorrenciaOriginal.ComplementoOutrosDados;
  Igualar(OcorrenciaOriginal.CodigoOriginal, padrao.OcorrenciaOriginal.CodigoOriginal);
  OcorrenciaOriginal.Recusa = padrao.OcorrenciaOriginal.Recusa;
  Igualar(OcorrenciaOriginal.ComandoRecusado, padrao.OcorrenciaOriginal.ComandoRecusado);
  listaDadosNFe_.Esvaziar();
  qrCode_.Esvaziar();
  Iniciar();
}

TBolBanco& TBolTitulo::Banco() const { return bolBoleto_->Banco(); }

void TBolTitulo::SetNossoNumero(std::string_view valor) {
  // A value of digits only (as a return gives it) is used as it is.
  if (IsAllDigits(valor)) {
    SetNossoNumeroDigitos(valor);
    return;
  }
  SetNossoNumeroDigitos(OnlyNumbers(valor));
}

namespace {

// The nosso número of `maximo` digits at most, zero-filled to them.
[[gnu::always_inline]] inline void NossoNumeroAte(std::string& nossoNumero, std::string_view digitos, int maximo) {
  if (static_cast<int64_t>(digitos.size()) > maximo)
    throw EBolError("Tamanho Máximo do Nosso Número é: " + IntToStr(maximo));
  if (static_cast<int64_t>(digitos.size()) == maximo)
    Atribuir(nossoNumero, digitos);
  else
    nossoNumero = PadLeft(digitos, static_cast<std::size_t>(std::max(maximo, 0)), '0');
}

}  // namespace

void TBolTitulo::SetNossoNumeroDigitos(std::string_view digitos) {
  NossoNumeroAte(nossoNumero_, digitos,
                 Banco().CalcularTamMaximoNossoNumero(carteira_, digitos, bolBoleto_->Cedente().Convenio));
}

void TBolTitulo::SetNossoNumeroDigitos(std::string_view digitos, int maximo) {
  NossoNumeroAte(nossoNumero_, digitos, maximo);
}

void TBolTitulo::SetCarteira(std::string_view valor) {
  if (valor == carteira_) return;
  const int largura = Banco().TamanhoCarteira();
  if (!bolBoleto_) {
    PreencherNumero(carteira_, valor, largura, "Carteira");
    return;
  }
  // The value is a function of the value given and the width alone: the
  // list's last one is taken again without a look at its characters.
  TListadeBoletos::CarteiraLembrada& ultima = bolBoleto_->ListadeBoletos().UltimaCarteira();
  if (ultima.largura == largura && valor.size() == ultima.dada.size() &&
      MesmosBytes(valor.data(), ultima.dada.data(), valor.size())) {
    Atribuir(carteira_, ultima.mantida);
    return;
  }
  PreencherNumero(carteira_, valor, largura, "Carteira");
  // Only a short value (kept without memory of its own) is remembered. Not
  // a constant expression for clang with libstdc++; the optimiser folds it.
  const std::size_t kNoProprioTexto = std::string().capacity();
  if (valor.size() <= kNoProprioTexto && carteira_.size() <= kNoProprioTexto) {
    ultima.largura = largura;
    ultima.dada.assign(valor);
    ultima.mantida.assign(carteira_);
  }
}

void TBolTitulo::AcrescentarMotivo(std::string_view codigo, std::string_view descricao) {
  // A new title's first motive: both lists are given here the one place an
  // insertion would give them, so that the strings are made in it without
  // the insertion's general path (a reused title has its places already).
  if (MotivoRejeicaoComando.capacity() == 0) [[unlikely]] {
    MotivoRejeicaoComando.reserve(1);
    if (DescricaoMotivoRejeicaoComando.capacity() == 0) DescricaoMotivoRejeicaoComando.reserve(1);
  }
  // A code of two characters, as the layouts' are, made with a copy of that
  // size.
  if (codigo.size() == 2)
    MotivoRejeicaoComando.emplace_back(codigo.data(), std::size_t{2});
  else
    MotivoRejeicaoComando.emplace_back(codigo);
  const std::size_t kNoProprioTexto = std::string().capacity();  // kept without memory of its own
  constexpr std::size_t kCurto = 32;                                   // CopiarCurto's most
  const std::size_t n = descricao.size();
  if (n > kNoProprioTexto && bolBoleto_) {
    if (std::string& livre = bolBoleto_->ListadeBoletos().DescricaoLivre(); livre.capacity() >= n) {
      // The memory mostly comes back holding the last title's text, of the
      // same size: a short text is written over it and the string cut to
      // its size.
      if (n <= kCurto && livre.size() >= n) {
        CopiarCurto(livre.data(), descricao.data(), n);
        livre.resize(n);
      } else {
        livre.clear();
        livre.append(descricao);
      }
      DescricaoMotivoRejeicaoComando.push_back(std::move(livre));
      return;
    }
  }
  if (n <= kNoProprioTexto) {
    // In the string's own room, made full and cut to the text's size.
    std::string& texto = DescricaoMotivoRejeicaoComando.emplace_back(kNoProprioTexto, '\0');
    CopiarCurto(texto.data(), descricao.data(), n);
    texto.resize(n);
    return;
  }
  DescricaoMotivoRejeicaoComando.emplace_back(descricao);
}

void TBolTitulo::SetCodigoMora(std::string_view valor) {
  if (valor == codigoMora_) return;
  if (valor.empty() || Banco().CodigosMoraAceitos().find(valor) == std::string::npos)
    throw EBolError("Código de Mora/Juros informado não é permitido para este banco!");
  codigoMora_ = valor;
}

void TBolTitulo::SetVencimento(TDate valor) {
  if (valor == vencimento_) return;
  // Without protest or negativation dates or days (a title read from a
  // return) there is nothing to recompute.
  if (dataProtesto_ <= 0 && diasDeProtesto_ <= 0 && DataNegativacao <= 0 && DiasDeNegativacao <= 0) {
    vencimento_ = valor;
    return;
  }
  const DataDias protesto =
      Recalcular(valor, {dataProtesto_, diasDeProtesto_}, tipoDiasProtesto_, "Data de protesto");
  const DataDias negativacao =
      Recalcular(valor, {DataNegativacao, DiasDeNegativacao}, TipoDiasNegativacao, "Data de negativação");
  vencimento_ = valor;
  dataProtesto_ = protesto.data;
  diasDeProtesto_ = protesto.dias;
  DataNegativacao = negativacao.data;
  DiasDeNegativacao = negativacao.dias;
}

void TBolTitulo::SetValorDocumento(Money valor) { valorDocumento_ = valor.RoundTo2(); }

void TBolTitulo::SetDataProtesto(TDate valor) {
  if (valor == dataProtesto_) return;
  TDate data = valor;
  // A business-day protest never falls on a weekend: Saturday and Sunday
  // move to the next Monday.
  if (tipoDiasProtesto_ == TBolTipoDiasIntrucao::diUteis && data > 0) {
    const int diaSemana = DayOfWeekIso(data);
    if (diaSemana >= 6) data += 8 - diaSemana;
  }
  const DataDias r = Recalcular(vencimento_, {data, 0}, tipoDiasProtesto_, "Data de protesto");
  dataProtesto_ = r.data;
  diasDeProtesto_ = r.dias;
}

void TBolTitulo::SetDiasDeProtesto(int valor) {
  if (valor == diasDeProtesto_) return;
  const DataDias r = Recalcular(vencimento_, {0, valor}, tipoDiasProtesto_, "Dias de protesto");
  dataProtesto_ = r.data;
  diasDeProtesto_ = r.dias;
}

void TBolTitulo::SetTipoDiasProtesto(TBolTipoDiasIntrucao valor) {
  if (valor == tipoDiasProtesto_) return;
  // With days given, the date is recomputed in the new kind of days.
  const TDate data = diasDeProtesto_ > 0 ? 0 : dataProtesto_;
  const DataDias r = Recalcular(vencimento_, {data, diasDeProtesto_}, valor, "Dias de protesto");
  tipoDiasProtesto_ = valor;
  dataProtesto_ = r.data;
  diasDeProtesto_ = r.dias;
}

TListadeBoletos::~TListadeBoletos() {
  Clear();
  DestruirSlots(pendentesDe_, pendentesAte_);
}

int TListadeBoletos::Add(std::unique_ptr<TBolTitulo> titulo) {
  titulos_.reserve(titulos_.size() + 1);
  avulsos_.push_back(std::move(titulo));
  titulos_.push_back(avulsos_.back().get());
  return Count() - 1;
}

TBolTitulo* TListadeBoletos::Slot(std::size_t i) const {
  return std::launder(
      reinterpret_cast<TBolTitulo*>(blocos_[i / kTitulosPorBloco]->bytes + sizeof(TBolTitulo) * (i % kTitulosPorBloco)));
}

void TListadeBoletos::DestruirSlots(std::size_t de, std::size_t ate) noexcept {
  for (std::size_t i = de; i < ate; ++i) Slot(i)->~TBolTitulo();
}

void TListadeBoletos::Clear() {
  // The titles in the blocks fill the slots 0..emBlocos_-1 in the order they
  // were made. Normally the titles still waiting follow them at once; after a
  // title whose construction failed there is a free slot between, and those
  // are destroyed now so that the waiting ones are again one run of slots.
  if (pendentesDe_ != emBlocos_) {
    DestruirSlots(pendentesDe_, pendentesAte_);
    pendentesAte_ = emBlocos_;
  }
  pendentesDe_ = 0;
  emBlocos_ = 0;
  titulos_.clear();
  avulsos_.clear();
}

void TListadeBoletos::DevolverMemoria() noexcept {
  Clear();
  // Every title left in the blocks now waits in the slots 0..pendentesAte_-1.
  DestruirSlots(pendentesDe_, pendentesAte_);
  pendentesAte_ = 0;
  std::vector<TBolTitulo*>().swap(titulos_);
  std::vector<Bloco*>().swap(blocos_);
  std::vector<std::unique_ptr<void, Liberar>>().swap(memoria_);
  livresNaRegiao_ = 0;
  std::vector<std::unique_ptr<TBolTitulo>>().swap(avulsos_);
  // No title is left, and with them went every part made in the arena (the
  // payers of a remittance's titles: a third of their memory).
  arenaPartes_.Devolver();
}

namespace {

// The regions the blocks after the first are cut from: whole huge pages.
constexpr std::size_t kRegiao = 2 * kHugePage;

}  // namespace

void TListadeBoletos::Liberar::operator()(void* p) const noexcept {
#if defined(__linux__)
  if (regiao > 0) {
    UnmapHugePages(p, regiao);
    return;
  }
#endif
  ::operator delete(p, std::align_val_t{alignof(Bloco)});
}

void TListadeBoletos::AcrescentarBloco() {
  static_assert(sizeof(Bloco) <= kRegiao);
  constexpr std::size_t kBlocosPorRegiao = kRegiao / sizeof(Bloco);
  // Room first: once a region is taken, nothing below can fail.
  if (blocos_.size() == blocos_.capacity()) blocos_.reserve(2 * blocos_.size() + 8);
  if (memoria_.size() == memoria_.capacity()) memoria_.reserve(2 * memoria_.size() + 8);
#if defined(__linux__)
  if (!blocos_.empty()) {
    if (livresNaRegiao_ == 0) {
      memoria_.emplace_back(MapHugePages(kRegiao), Liberar{kRegiao});
      livresNaRegiao_ = kBlocosPorRegiao;
    }
    auto* regiao = static_cast<unsigned char*>(memoria_.back().get());
    blocos_.push_back(reinterpret_cast<Bloco*>(regiao + sizeof(Bloco) * (kBlocosPorRegiao - livresNaRegiao_)));
    --livresNaRegiao_;
    return;
  }
#endif
  memoria_.emplace_back(::operator new(sizeof(Bloco), std::align_val_t{alignof(Bloco)}), Liberar{});
  blocos_.push_back(static_cast<Bloco*>(memoria_.back().get()));
}

TBolTitulo* TListadeBoletos::Reservar(void*& lugar) {
  if (titulos_.size() == titulos_.capacity())
    titulos_.reserve(std::max<std::size_t>(64, 2 * titulos_.size()));
  const std::size_t slot = emBlocos_;
  const std::size_t bloco = slot / kTitulosPorBloco;
  if (bloco == blocos_.size()) AcrescentarBloco();
  lugar = blocos_[bloco]->bytes + sizeof(TBolTitulo) * (slot % kTitulosPorBloco);
  if (slot < pendentesAte_) {
    PedirAdiante(slot);
    // The slot holds a waiting title, unless a failed construction left it
    // free.
    return slot == pendentesDe_ ? Slot(slot) : nullptr;
  }
  pendentesDe_ = pendentesAte_ = slot + 1;
  return nullptr;
}

namespace {

// Every cache line of `objeto`, asked for to be written. An object need not
// start on a line: its last bytes may be on one more.
template <class T>
[[gnu::always_inline]] inline void PedirLinhas(const T* objeto) {
  const char* bytes = reinterpret_cast<const char*>(objeto);
#pragma GCC unroll 32
  for (std::size_t b = 0; b < sizeof(T); b += 64) __builtin_prefetch(bytes + b, 1);
  __builtin_prefetch(bytes + sizeof(T) - 1, 1);
}

}  // namespace

inline void TListadeBoletos::PedirMemoria(const TBolTitulo* titulo) { PedirLinhas(titulo); }

inline void TListadeBoletos::PedirPartes(const TBolTitulo* titulo) {
  if (const TBolSacado* sacado = titulo->Sacado.Feito()) PedirLinhas(sacado);
  // A text kept in the title's own room is asked for again: no harm.
  __builtin_prefetch(titulo->LocalPagamento.data(), 0);
  __builtin_prefetch(titulo->SeuNumero.data(), 1);
  __builtin_prefetch(titulo->MotivoRejeicaoComando.data(), 1);
  __builtin_prefetch(titulo->DescricaoMotivoRejeicaoComando.data(), 1);
}

void TListadeBoletos::PedirAdiante(std::size_t slot) const {
  // Those titles are set back a few calls later: their memory is asked for
  // now, so that it arrives while the titles before them are being read.
  // Only a slot that holds a waiting title is looked into.
  if (slot + 1 >= pendentesDe_ && slot + 1 < pendentesAte_) PedirPartes(Slot(slot + 1));
  if (slot + kPedidoAdiante < pendentesAte_) PedirMemoria(Slot(slot + kPedidoAdiante));
}

int TListadeBoletos::Confirmar(TBolTitulo* titulo) noexcept {
  if (emBlocos_ == pendentesDe_ && pendentesDe_ < pendentesAte_) ++pendentesDe_;  // the waiting title taken
  titulos_.push_back(titulo);  // Reservar made room
  ++emBlocos_;
  return Count() - 1;
}

void TListadeBoletos::ReservarLugares(std::size_t n, std::vector<Lugar>& lugares) {
  lugares.clear();
  lugares.reserve(n);
  titulos_.reserve(titulos_.size() + n);
  const std::size_t de = emBlocos_, ate = emBlocos_ + n;
  while (blocos_.size() * kTitulosPorBloco < ate) AcrescentarBloco();
  for (std::size_t slot = de; slot < ate; ++slot) {
    // The slots pendentesDe_..pendentesAte_-1 hold the waiting titles; the
    // others are free.
    const bool esperando = slot >= pendentesDe_ && slot < pendentesAte_;
    lugares.push_back({blocos_[slot / kTitulosPorBloco]->bytes + sizeof(TBolTitulo) * (slot % kTitulosPorBloco),
                       esperando ? Slot(slot) : nullptr});
  }
}

void TListadeBoletos::ConfirmarLugares(const std::vector<Lugar>& lugares) noexcept {
  for (const Lugar& l : lugares)
    titulos_.push_back(l.esperando ? l.esperando : std::launder(static_cast<TBolTitulo*>(l.lugar)));  // reserved
  emBlocos_ += lugares.size();
  // The waiting titles past the new ones, if any, go on waiting.
  if (pendentesAte_ <= emBlocos_)
    pendentesDe_ = pendentesAte_ = emBlocos_;
  else
    pendentesDe_ = std::max(pendentesDe_, emBlocos_);
}

void TListadeBoletos::DesfazerLugares(const Lugar* lugares, std::size_t feitos) noexcept {
  for (std::size_t i = 0; i < feitos; ++i)
    if (!lugares[i].esperando) std::launder(static_cast<TBolTitulo*>(lugares[i].lugar))->~TBolTitulo();
}

void TListadeBoletos::PrepararPartesDaLeitura(std::size_t partes) {
  while (lembrancasDasPartes_.size() < partes) lembrancasDasPartes_.push_back(std::make_unique<Lembranca>());
  arenaPartes_.PrepararPartes(partes);
}

TBolTitulo& TListadeBoletos::GetObject(int indice) const { return *titulos_.at(static_cast<std::size_t>(indice)); }

// ---------------------------------------------------------------------------
// The beneficiary

void TBolCedente::SetCNPJCPF(std::string_view valor) {
  if (valor == cnpjcpf_) return;
  const std::string digitos = OnlyNumbers(valor);
  if (digitos.empty()) {
    cnpjcpf_.clear();
    return;
  }
  const bool cpf = tipoInscricao_ == TBolPessoaCedente::pFisica || digitos.size() == 11;
  const std::string documento(Utf8Right(digitos, cpf ? 11 : 14));
  const std::string erro = cpf ? ValidarCPF(documento) : ValidarCNPJ(documento);
  if (!erro.empty()) throw EBolError(erro);
  cnpjcpf_ = cpf ? FormatarCPF(documento) : FormatarCNPJ(documento);
}

void TBolCedente::SetAgencia(std::string_view valor) {
  if (valor == agencia_) return;
  PreencherNumero(agencia_, valor, bolBoleto_->Banco().TamanhoAgencia(), "Agência");
}

void TBolCedente::SetConta(std::string_view valor) {
  if (valor == conta_) return;
  PreencherNumero(conta_, valor, bolBoleto_->Banco().TamanhoConta(), "Conta");
}

// ---------------------------------------------------------------------------
// The bank facade

TBolBanco::TBolBanco(TBolBoleto* AOwner) : TBolComponent("Banco"), bolBoleto_(AOwner) {
  if (!AOwner) throw EBolError("Aowner deve ser do tipo TBolBoleto");
  bancoClass_ = CriarBancoClass(TBolTipoCobranca::cobNenhum, this);
}

TBolBanco::~TBolBanco() = default;

void TBolBanco::SetTipoCobranca(TBolTipoCobranca valor) {
  if (valor == tipoCobranca_) return;
  auto novo = CriarBancoClass(valor, this);
  // A payment place that is only the old layout's default gives way to the
  // new layout's default; one the caller wrote survives.
  if (localPagamento_ == bancoClass_->GetLocalPagamento()) localPagamento_.clear();
  bancoClass_ = std::move(novo);
  tipoCobranca_ = valor;
}

void TBolBanco::SetBancoClass(std::unique_ptr<TBolBancoClass> layout) {
  if (!layout || layout->BolBanco() != this) throw EBolError("O layout deve ser criado para este TBolBanco");
  if (localPagamento_ == bancoClass_->GetLocalPagamento()) localPagamento_.clear();
  bancoClass_ = std::move(layout);
}

const std::string& TBolBanco::LocalPagamento() {
  if (localPagamento_.empty()) localPagamento_ = bancoClass_->GetLocalPagamento();
  return localPagamento_;
}

void TBolBanco::SetLocalPagamento(std::string_view valor) { localPagamento_ = TrimRight(valor); }

int TBolBanco::Numero() const { return bancoClass_->Numero(); }
int TBolBanco::Digito() const { return bancoClass_->Digito(); }
const std::string& TBolBanco::Nome() const { return bancoClass_->Nome(); }
int TBolBanco::NumeroCorrespondente() const { return bancoClass_->NumeroCorrespondente(); }
int TBolBanco::TamanhoAgencia() const { return bancoClass_->TamanhoAgencia(); }
int TBolBanco::TamanhoConta() const { return bancoClass_->TamanhoConta(); }
int TBolBanco::TamanhoCarteira() const { return bancoClass_->TamanhoCarteira(); }
int TBolBanco::TamanhoNumeroDocumento() const { return bancoClass_->TamanhoNumeroDocumento(); }
const std::string& TBolBanco::CodigosMoraAceitos() const { return bancoClass_->CodigosMoraAceitos(); }
const std::string& TBolBanco::CodigosGeracaoAceitos() const { return bancoClass_->CodigosGeracaoAceitos(); }
int TBolBanco::TamanhoMaximoNossoNum() const { return bancoClass_->TamanhoMaximoNossoNum(); }
void TBolBanco::SetTamanhoMaximoNossoNum(int valor) { bancoClass_->SetTamanhoMaximoNossoNum(valor); }
int TBolBanco::LayoutVersaoArquivo() const { return bancoClass_->LayoutVersaoArquivo(); }
void TBolBanco::SetLayoutVersaoArquivo(int valor) { bancoClass_->SetLayoutVersaoArquivo(valor); }
int TBolBanco::LayoutVersaoLote() const { return bancoClass_->LayoutVersaoLote(); }
void TBolBanco::SetLayoutVersaoLote(int valor) { bancoClass_->SetLayoutVersaoLote(valor); }
int TBolBanco::CasasDecimaisMoraJuros() const { return bancoClass_->CasasDecimaisMoraJuros(); }
void TBolBanco::SetCasasDecimaisMoraJuros(int valor) { bancoClass_->SetCasasDecimaisMoraJuros(valor); }
const std::string& TBolBanco::DensidadeGravacao() const { return bancoClass_->DensidadeGravacao(); }
void TBolBanco::SetDensidadeGravacao(std::string_view valor) { bancoClass_->SetDensidadeGravacao(valor); }
const TBolLinhas& TBolBanco::OrientacoesBanco() const { return bancoClass_->OrientacoesBanco(); }
void TBolBanco::SetOrientacoesBanco(const TBolLinhas& linhas) { bancoClass_->OrientacoesBanco() = linhas; }

std::string TBolBanco::TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) {
  return bancoClass_->TipoOcorrenciaToDescricao(TipoOcorrencia);
}
TBolTipoOcorrencia TBolBanco::CodOcorrenciaToTipo(int CodOcorrencia) {
  return bancoClass_->CodOcorrenciaToTipo(CodOcorrencia);
}
std::string TBolBanco::TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) {
  return bancoClass_->TipoOcorrenciaToCod(TipoOcorrencia);
}
std::string TBolBanco::CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) {
  return bancoClass_->CodMotivoRejeicaoToDescricao(TipoOcorrencia, CodMotivo);
}
TBolTipoOcorrencia TBolBanco::CodOcorrenciaToTipoRemessa(int CodOcorrencia) {
  return bancoClass_->CodOcorrenciaToTipoRemessa(CodOcorrencia);
}
std::string TBolBanco::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  return bancoClass_->TipoOcorrenciaToCodRemessa(TipoOcorrencia);
}
std::string TBolBanco::CalcularDigitoVerificador(const TBolTitulo& titulo) {
  return bancoClass_->CalcularDigitoVerificador(titulo);
}
int TBolBanco::CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero,
                                            std::string_view Convenio) {
  return bancoClass_->CalcularTamMaximoNossoNumero(Carteira, NossoNumero, Convenio);
}
std::string TBolBanco::MontarCampoCarteira(const TBolTitulo& titulo) { return bancoClass_->MontarCampoCarteira(titulo); }
std::string TBolBanco::MontarCampoNossoNumero(const TBolTitulo& titulo) {
  return bancoClass_->MontarCampoNossoNumero(titulo);
}
std::string TBolBanco::MontarCampoCodigoCedente(const TBolTitulo& titulo) {
  return bancoClass_->MontarCampoCodigoCedente(titulo);
}
std::string TBolBanco::MontarCodigoBarras(const TBolTitulo& titulo) { return bancoClass_->MontarCodigoBarras(titulo); }
std::string TBolBanco::MontarLinhaDigitavel(std::string_view CodigoBarras, const TBolTitulo& titulo) {
  return bancoClass_->MontarLinhaDigitavel(CodigoBarras, titulo);
}
void TBolBanco::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  bancoClass_->GerarRegistroHeader400(NumeroRemessa, ARemessa);
}
void TBolBanco::GerarRegistroTransacao400(TBolTitulo& titulo, TBolLinhas& ARemessa) {
  bancoClass_->GerarRegistroTransacao400(titulo, ARemessa);
}
void TBolBanco::GerarRegistroTrailler400(TBolLinhas& ARemessa) { bancoClass_->GerarRegistroTrailler400(ARemessa); }
std::string TBolBanco::GerarRegistroHeader240(int NumeroRemessa) {
  return bancoClass_->GerarRegistroHeader240(NumeroRemessa);
}
std::string TBolBanco::GerarRegistroTransacao240(TBolTitulo& titulo) {
  return bancoClass_->GerarRegistroTransacao240(titulo);
}
std::string TBolBanco::GerarRegistroTrailler240(TBolLinhas& ARemessa) {
  return bancoClass_->GerarRegistroTrailler240(ARemessa);
}

namespace {

// A part is given this many lines at least: fewer are read sooner on one
// thread than a thread is made for them.
std::atomic<std::size_t> gLinhasPorParte{4096};
std::atomic<int> gMaximoDePartes{0};
constexpr int kPartesMax = 8;

// How many parts the `linhas` lines between a return's header and trailer
// are read or checked in, side by side: 1 for a short return, else up to
// the processors the process may use.
int PartesDoRetorno(std::size_t linhas) {
  const std::size_t porParte = gLinhasPorParte.load();
  if (linhas < 2 * porParte) return 1;
  const int maximo = gMaximoDePartes.load();
  const int processadores = maximo > 0 ? maximo : std::min(ProcessadoresDaLeitura(), kPartesMax);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(processadores), linhas / porParte));
}

// Every layout reads a return through here: it is given the lines up to the
// trailer (empty lines after it are left out, so "the last line is the
// trailer" holds for every reader), and once it has read them the whole
// file is checked (cnab::ConferirRetorno400/240). A file that fails the
// check leaves no title: a damaged file is refused, never half read. The
// layout reads first, so that a file of another bank or beneficiary gets
// the layout's own refusal. A long return is checked in parts side by side
// (`conferir(linhas, partes)`), as long a return as the layouts that read in
// parts read so. On one thread the check stays a pass of its own after the
// reading: taking each block of lines right before the layout reads it
// (while its bytes are in the nearest caches) made the whole read slower.
template <class Ler, class Conferir>
void LerEConferir(TBolBoleto& boleto, const TBolLinhasRetorno& ARetorno, Ler&& ler, Conferir&& conferir) {
  const std::size_t fim = cnab::FimDoRetorno(ARetorno);
  std::optional<TBolLinhasRetorno> ateOTrailer;
  if (fim != ARetorno.size()) ateOTrailer = ARetorno.Primeiras(fim);
  const TBolLinhasRetorno& linhas = ateOTrailer ? *ateOTrailer : ARetorno;
  boleto.Banco().BancoClass().EsquecerTextosDoRetorno();
  ler(linhas);
  try {
    conferir(linhas, PartesDoRetorno(linhas.size() > 2 ? linhas.size() - 2 : 0));
  } catch (...) {
    boleto.ListadeBoletos().Clear();
    throw;
  }
}

}  // namespace

void TBolBanco::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  LerEConferir(
      *bolBoleto_, ARetorno, [&](const TBolLinhasRetorno& l) { bancoClass_->LerRetorno400(l); },
      [&](const TBolLinhasRetorno& l, int partes) {
        const TBolGramaticaRetorno gramatica = bancoClass_->GramaticaRetorno400();
        cnab::ConferirRetorno400(l, gramatica, partes);
        bolBoleto_->DefinirAvisosDoRetorno(cnab::AnexosComFormaDeTitulo400(l, gramatica, [&](std::int64_t codigo) {
          const std::string_view tipo = ToString(bancoClass_->CodOcorrenciaToTipo(static_cast<int>(codigo)));
          return tipo.starts_with("toRetornoLiquidado");
        }));
      });
}
void TBolBanco::LerRetorno240(const TBolLinhasRetorno& ARetorno) {
  LerEConferir(
      *bolBoleto_, ARetorno, [&](const TBolLinhasRetorno& l) { bancoClass_->LerRetorno240(l); },
      [&](const TBolLinhasRetorno& l, int partes) {
        bolBoleto_->GuardarSegmentosW(l, cnab::ConferirRetorno240(l, bancoClass_->GramaticaRetorno240(), partes));
      });
}
std::string TBolBanco::CalcularNomeArquivoRemessa() { return bancoClass_->CalcularNomeArquivoRemessa(); }

// ---------------------------------------------------------------------------
// The boleto component

TBolBoleto::TBolBoleto(std::string nome)
    : TBolComponent(std::move(nome)),
      banco_(std::make_unique<TBolBanco>(this)),
      cedente_(std::make_unique<TBolCedente>(this)),
      listadeBoletos_(std::make_unique<TListadeBoletos>()) {}

void TBolBoleto::GuardarSegmentosW(const TBolLinhasRetorno& linhas, const std::vector<std::size_t>& indices) {
  registrosSegmentoW_.clear();
  if (indices.empty()) return;
  registrosSegmentoW_.reserve(indices.size() + 1);
  registrosSegmentoW_.push_back({1, std::string(linhas[0])});
  for (const std::size_t i : indices) registrosSegmentoW_.push_back({static_cast<int>(i) + 1, std::string(linhas[i])});
}

TBolBoleto::~TBolBoleto() {
  listadeBoletos_.reset();
  cedente_.reset();
  banco_.reset();
}

void TBolBoleto::SetBolBoletoFC(TBolBoletoFCClass* valor) {
  if (valor == bolBoletoFC_) return;
  if (bolBoletoFC_) bolBoletoFC_->RemoveFreeNotification(this);
  // The old partner is kept aside so that unlinking it, which calls back
  // here, finds this side already pointing at the new partner.
  TBolBoletoFCClass* antigo = bolBoletoFC_;
  bolBoletoFC_ = valor;
  if (antigo && antigo->BolBoleto()) antigo->SetBolBoleto(nullptr);
  if (valor) {
    valor->FreeNotification(this);
    valor->SetBolBoleto(this);
  }
}

void TBolBoleto::SetMAIL(TBolMail* valor) {
  if (valor == mail_) return;
  if (mail_) mail_->RemoveFreeNotification(this);
  mail_ = valor;
  if (mail_) mail_->FreeNotification(this);
}

void TBolBoleto::Notification(TBolComponent* removido) {
  if (removido == bolBoletoFC_) bolBoletoFC_ = nullptr;
  if (removido == mail_) mail_ = nullptr;
}

TBolTitulo& TBolBoleto::CriarTituloNaLista() {
  if (entregarTitulo_) EntregarTituloLido();
  TListadeBoletos& lista = *listadeBoletos_;
  if (TBolTitulo* esperando = lista.ProximoEsperando()) {
    // A failure leaves it waiting, as below.
    esperando->Reiniciar();
    lista.TomarEsperando(esperando);
    return *esperando;
  }
  void* lugar = nullptr;
  TBolTitulo* titulo = lista.Reservar(lugar);
  // A failure leaves the waiting title waiting (in a state it can be
  // destroyed or set back from) and a free slot free.
  if (titulo)
    titulo->Reiniciar();
  else
    titulo = new (lugar) TBolTitulo(this);
  return lista.GetObject(lista.Confirmar(titulo));
}

TBolTitulo& TBolTitulosDaParte::operator()() {
  if (feitos_ == titulos_) throw std::logic_error("a parte do retorno pediu mais títulos que os contados");
  const TListadeBoletos::Lugar& lugar = lugares_[feitos_];
  // A later waiting title's memory is asked for now, so that it arrives
  // while the titles before it are being read (as the list does for a
  // whole file).
  if (const std::size_t adiante = feitos_ + TListadeBoletos::kPedidoAdiante; adiante < titulos_) {
    if (const TBolTitulo* proximo = lugares_[adiante].esperando) TListadeBoletos::PedirMemoria(proximo);
  }
  if (feitos_ + 1 < titulos_) {
    if (const TBolTitulo* proximo = lugares_[feitos_ + 1].esperando) TListadeBoletos::PedirPartes(proximo);
  }
  TBolTitulo* titulo = lugar.esperando;
  // A failure leaves the place as it was: the title waiting, or the place
  // free.
  if (titulo)
    titulo->Reiniciar();
  else
    titulo = new (lugar.lugar) TBolTitulo(boleto_);
  ++feitos_;
  return *titulo;
}

int ProcessadoresDaLeitura() {
#if defined(__linux__)
  cpu_set_t conjunto;
  CPU_ZERO(&conjunto);
  if (sched_getaffinity(0, sizeof(conjunto), &conjunto) == 0) return std::max(1, CPU_COUNT(&conjunto));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void EmPartes(std::size_t n, const std::function<void(std::size_t)>& parte) {
  std::vector<std::thread> threads;
  threads.reserve(n);
  struct Juntar {
    std::vector<std::thread>& threads;
    ~Juntar() {
      for (std::thread& t : threads) t.join();
    }
  } juntar{threads};
  std::size_t semThread = n;
  for (std::size_t k = 1; k < n; ++k) {
    // A thread that cannot be made (no resources, no memory for its
    // start) leaves its part and those after it to this thread.
    try {
      threads.emplace_back(std::cref(parte), k);
    } catch (const std::system_error&) {
      semThread = k;
      break;
    } catch (const std::bad_alloc&) {
      semThread = k;
      break;
    }
  }
  parte(0);
  for (std::size_t k = semThread; k < n; ++k) parte(k);
}

void TBolBoleto::DefinirLeituraEmPartes(std::size_t linhasPorParte, int maximoDePartes) {
  gLinhasPorParte.store(std::max<std::size_t>(1, linhasPorParte));
  gMaximoDePartes.store(std::max(0, maximoDePartes));
}

int TBolBoleto::PartesDaLeitura(std::size_t linhas) const {
  if (entregarTitulo_ || !banco_->BancoClass().LeRetornoEmPartes()) return 1;
  return PartesDoRetorno(linhas);
}

bool TBolBoleto::LerEmPartes(std::size_t de, std::size_t ate, int partes,
                             const std::function<Contagem(std::size_t, std::size_t)>& contar,
                             const std::function<void(std::size_t, std::size_t, TBolTitulosDaParte&)>& ler) {
  TListadeBoletos& lista = *listadeBoletos_;
  if (partes < 2 || ate <= de || lista.Count() != 0) return false;
  const auto n = static_cast<std::size_t>(partes);

  struct Parte {
    std::size_t de = 0, ate = 0;  // the share counted, then the lines read
    Contagem contagem{};
    std::optional<TBolTitulosDaParte> titulos;  // none: the part reads nothing
    std::exception_ptr erro;
  };
  std::vector<Parte> estado;
  std::vector<TListadeBoletos::Lugar> lugares;
  try {
    estado.resize(n);
    lista.PrepararPartesDaLeitura(n);
    banco_->BancoClass().PrepararPartesDaLeitura(n);
    banco_->LocalPagamento();  // filled once here, before the parts' titles read it (TBolTitulo::Iniciar)
  } catch (const std::bad_alloc&) {
    return false;  // read as a whole
  }
  for (std::size_t k = 0; k < n; ++k) {
    estado[k].de = de + (ate - de) * k / n;
    estado[k].ate = de + (ate - de) * (k + 1) / n;
  }

  // The shares are counted side by side, then, once the places are
  // reserved, read side by side.
  const auto contarParte = [&](std::size_t k) {
    Parte& p = estado[k];
    try {
      p.contagem = contar(p.de, p.ate);
    } catch (...) {
      p.erro = std::current_exception();
    }
  };
  const auto lerParte = [&](std::size_t k) {
    Parte& p = estado[k];
    if (!p.titulos || p.erro) return;
    tParteDaLeitura = static_cast<int>(k);
    try {
      ler(p.de, p.ate, *p.titulos);
    } catch (...) {
      p.erro = std::current_exception();
    }
    tParteDaLeitura = -1;
  };
  try {
    EmPartes(n, contarParte);
  } catch (const std::bad_alloc&) {
    return false;  // read as a whole
  }

  // The parts: the first from `de`, the others from the first line that
  // opens a title in their shares; a share without one is read by the part
  // before it.
  bool contado = true;
  std::size_t total = 0;
  for (const Parte& p : estado) {
    contado = contado && !p.erro;
    total += p.contagem.titulos;
  }
  if (!contado) return false;
  try {
    lista.ReservarLugares(total, lugares);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t primeiro = 0;
  for (std::size_t k = 0; k < n; ++k) {
    Parte& p = estado[k];
    if (k > 0 && p.contagem.titulos == 0) continue;
    if (k > 0) p.de = p.contagem.primeira;
    std::size_t seguinte = k + 1;
    while (seguinte < n && estado[seguinte].contagem.titulos == 0) ++seguinte;
    p.ate = seguinte < n ? estado[seguinte].contagem.primeira : ate;
    p.titulos.emplace(*this, lugares.data() + primeiro, p.contagem.titulos);
    primeiro += p.contagem.titulos;
  }
  try {
    EmPartes(n, lerParte);
  } catch (const std::bad_alloc&) {
    // No room for the threads' list: no part was read; all on this thread.
    for (std::size_t k = 0; k < n; ++k) lerParte(k);
  }

  bool lidas = true;
  for (const Parte& p : estado) lidas = lidas && !p.erro && (!p.titulos || p.titulos->Completa());
  if (lidas) {
    lista.ConfirmarLugares(lugares);
    return true;
  }
  primeiro = 0;
  for (const Parte& p : estado) {
    if (!p.titulos) continue;
    TListadeBoletos::DesfazerLugares(lugares.data() + primeiro, p.titulos->Feitos());
    primeiro += p.contagem.titulos;
  }
  return false;
}

void TBolBoleto::EntregarTituloLido() {
  TListadeBoletos& lista = *listadeBoletos_;
  if (lista.Count() == 0) return;
  (*entregarTitulo_)(lista[lista.Count() - 1]);
  // The title's slot waits for the next title, which is set back in it.
  lista.Clear();
}

void TBolBoleto::LerRetornoTituloATitulo(const std::function<void(const TBolTitulo&)>& titulo,
                                         std::istream* Stream) {
  struct Entrega {
    TBolBoleto& b;
    ~Entrega() {
      b.entregarTitulo_ = nullptr;
      b.ListadeBoletos().Clear();
    }
  } entrega{*this};
  entregarTitulo_ = &titulo;
  LerRetorno(Stream);
  EntregarTituloLido();
}

void TBolBoleto::ChecarDadosObrigatorios() {
  TBolBancoClass& layout = banco_->BancoClass();
  layout.EhObrigatorioNomeBeneficiario();
  layout.EhObrigatorioConta();
  layout.EhObrigatorioContaDV();
  layout.EhObrigatorioAgencia();
  layout.EhObrigatorioAgenciaDV();
}

}  // namespace bol
