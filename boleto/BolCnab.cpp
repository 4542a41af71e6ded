// What the generic CNAB 400 and CNAB 240 records share: the thread's line
// writer, the remittance start, and the defensive checks of the readers.
#include "boleto/BolCnab.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "boleto/BolBancoClass.h"
#include "boleto/BolTexto.h"

namespace bol {

void TBolBancoClass::IniciarRemessa() {
  QtdRegsLote = 0;
  QtdRegsCobranca = 0;
  VlrRegsCobranca = Money();
}

reg::LineReader TBolBancoClass::HeaderDoRetorno(const TBolLinhasRetorno& ARetorno, int first, int last,
                                                std::string_view campo) const {
  if (ARetorno.empty()) cnab::ExigirLinhasAposHeader(ARetorno);
  reg::LineReader header(ARetorno[0], 1);
  if (header.IntOr(first, last, -1, campo) != fNumero)
    throw EBolError(Boleto().NomeArqRetorno + "não é um arquivo de retorno do " + fNome);
  cnab::ExigirLinhasAposHeader(ARetorno);
  return header;
}

namespace cnab {

reg::LineWriter& Escritor() {
  thread_local reg::LineWriter escritor;
  return escritor;
}

void JuntarRegistro(std::string& texto, std::string_view registro) {
  if (!texto.empty()) texto += "\r\n";
  texto += registro;
}

void ExigirLinhasAposHeader(const TBolLinhasRetorno& ARetorno) {
  if (ARetorno.empty())
    throw EBolError("Linha 1: o arquivo de retorno não tem linhas; falta o header");
  if (ARetorno.size() < 2)
    throw EBolError("Linha 2: o arquivo de retorno termina no header (linha 1); faltam os registros de detalhe e o trailer");
}

void AssumirBeneficiario400(TBolBoleto& boleto, const Beneficiario400& b, const std::string* codigoEmpresa,
                            const std::string& nomeEmpresa) {
  TBolCedente& cedente = boleto.Cedente();
  if (b.temDetalhe) cedente.SetTipoInscricao(b.cpf ? TBolPessoaCedente::pFisica : TBolPessoaCedente::pJuridica);
  if (!boleto.LeCedenteRetorno) return;
  if (codigoEmpresa) cedente.CodigoCedente = *codigoEmpresa;
  cedente.Nome = nomeEmpresa;
  if (!b.temDetalhe) return;
  try {
    cedente.SetCNPJCPF(b.documento);
  } catch (const EBolError&) {
    // The old value is kept when the file's number is invalid.
  }
  NaLinha(b.numeroLinha, [&] {
    cedente.SetAgencia(b.agencia);
    cedente.AgenciaDigito.assign(1, '0');
    cedente.SetConta(b.conta);
    cedente.ContaDigito = b.contaDigito;
  });
}

bool LinhaVaziaDesdeOInicio(std::string_view linha) {
  return linha.find_first_not_of(" \x1A") == std::string_view::npos;
}

std::size_t PrimeiroRegistro(const TBolLinhasRetorno& ARetorno) {
  std::size_t i = 1;
  while (i < ARetorno.size() && LinhaVazia(ARetorno[i])) ++i;
  return i;
}

std::size_t FimDoRetorno(const TBolLinhasRetorno& ARetorno) {
  std::size_t fim = ARetorno.size();
  while (fim > 1 && LinhaVazia(ARetorno[fim - 1])) --fim;
  return fim;
}

namespace {

std::string Linha(int numero) { return "Linha " + IntToStr(numero) + ": "; }

// The record's type character at `posicao`, or the width refusal when the
// line does not reach it.
char TipoNaPosicao(const reg::LineReader& r, int posicao, int largura, std::string_view registro) {
  if (!r.Reaches(posicao)) ConferirLargura(r, largura, largura + 1, registro);
  const std::string_view c = r.Raw(posicao, posicao);
  return c.size() == 1 ? c[0] : '?';
}

[[noreturn]] void Incompleto(int numero, std::string_view falta) {
  throw EBolError(Linha(numero) + "arquivo de retorno incompleto: ele termina nesta linha sem " +
                  std::string(falta) + "; o arquivo foi cortado ou danificado");
}

// The last line of a file that is no trailer: bytes after a trailer that
// stands before it (a file joined to something, or with bytes written past
// its end) are named on the trailer's line; with no trailer before it, the
// file was cut.
template <class EhTrailer>
[[noreturn]] void SemTrailerNoFim(const TBolLinhasRetorno& linhas, std::size_t fim, std::string_view falta,
                                  EhTrailer&& ehTrailer) {
  for (std::size_t k = fim - 1; k-- > 1;) {
    if (LinhaVazia(linhas[k]) || !ehTrailer(linhas[k])) continue;
    std::size_t depois = k + 1;
    while (LinhaVazia(linhas[depois])) ++depois;
    // The first bytes, cut where a character begins.
    const std::string_view bytes = linhas[depois];
    std::size_t mostrados = std::min<std::size_t>(bytes.size(), 20);
    while (mostrados < bytes.size() && mostrados > 0 && (static_cast<unsigned char>(bytes[mostrados]) & 0xC0) == 0x80)
      --mostrados;
    throw EBolError(Linha(static_cast<int>(k) + 1) + "há bytes depois do trailer desta linha (linha " +
                    IntToStr(static_cast<int64_t>(depois) + 1) + ": \"" +
                    ControlesVisiveis(bytes.substr(0, mostrados)) + (mostrados < bytes.size() ? "..." : "") +
                    "\"); o arquivo de retorno está danificado");
  }
  Incompleto(static_cast<int>(fim), falta);
}


// A record the layout's grammar does not allow there.
[[noreturn]] void TipoDesconhecido(const reg::LineReader& r, int posicao, std::string_view onde) {
  throw EBolError(Linha(r.Number()) + "registro de tipo \"" + ControlesVisiveis(r.Raw(posicao, posicao)) +
                  "\" desconhecido " + std::string(onde) + " (posição " + IntToStr(posicao) +
                  "); o arquivo de retorno está danificado");
}

[[noreturn]] void SemTitulo(int numero, std::string_view registro, std::string_view titulo) {
  throw EBolError(Linha(numero) + std::string(registro) + " sem o seu " + std::string(titulo) +
                  " logo antes dele; o arquivo de retorno perdeu um registro ou está danificado");
}

const TBolRegraRetorno* Regra(TBolGramaticaRetorno gramatica, char tipo) {
  for (const TBolRegraRetorno& r : gramatica)
    if (r.Tipo == tipo) return &r;
  return nullptr;
}

// Where the title records of a file (CNAB 240: of a batch) stand: each
// record after the header is taken by its rule.
class TitulosDoArquivo {
 public:
  TitulosDoArquivo(TBolGramaticaRetorno gramatica, std::string_view prefixo)
      : gramatica_(gramatica),
        prefixo_(prefixo),
        exigeComplemento_(std::any_of(gramatica.begin(), gramatica.end(),
                                      [](const TBolRegraRetorno& r) { return r.Obrigatorio; })) {}
  // A refusal names the record by the prefix and its type ("registro tipo
  // 4", "segmento U"), and the title record it lacks by `titulo`.
  [[gnu::always_inline]] void Tomar(const TBolRegraRetorno& regra, int numero, std::string_view titulo) {
    const char anterior = anterior_;
    anterior_ = regra.Tipo;
    switch (regra.Papel) {
      case TBolPapelRetorno::Titulo:
        Encerrar();
        temTitulo_ = true;
        linhaTitulo_ = numero;
        tipoTitulo_ = regra.Tipo;
        complementos_.reset();
        return;
      case TBolPapelRetorno::Complemento:
        if (!temTitulo_ || complementos_.test(static_cast<unsigned char>(regra.Tipo)))
          SemTitulo(numero, prefixo_ + regra.Tipo, titulo);
        complementos_.set(static_cast<unsigned char>(regra.Tipo));
        break;
      case TBolPapelRetorno::Anexo:
        if (!temTitulo_) SemTitulo(numero, prefixo_ + regra.Tipo, titulo);
        break;
    }
    if (!regra.Segue.empty() && regra.Segue.find(anterior) == std::string_view::npos)
      ForaDoLugar(numero, regra, anterior);
  }
  // The current title ends (another starts, its batch or the file ends):
  // it must have every completing record the grammar demands.
  [[gnu::always_inline]] void Encerrar() {
    if (temTitulo_ && exigeComplemento_) ConferirComplementos();
  }
  void Reiniciar() {
    Encerrar();
    temTitulo_ = false;
    anterior_ = 0;
    complementos_.reset();
  }

 private:
  // A record that stands after a type its rule does not follow.
  [[noreturn]] void ForaDoLugar(int numero, const TBolRegraRetorno& regra, char anterior) const {
    std::string depoisDe;
    for (const char t : regra.Segue) {
      if (!depoisDe.empty()) depoisDe += " ou ";
      depoisDe += prefixo_ + t;
    }
    throw EBolError(Linha(numero) + prefixo_ + regra.Tipo + " depois de um " + prefixo_ + anterior +
                    "; ele só vem logo depois de um " + depoisDe +
                    "; o arquivo de retorno perdeu um registro ou está danificado");
  }

  void ConferirComplementos() {
    for (const TBolRegraRetorno& r : gramatica_) {
      if (!r.Obrigatorio || complementos_.test(static_cast<unsigned char>(r.Tipo))) continue;
      throw EBolError(Linha(linhaTitulo_) + prefixo_ + std::string(1, tipoTitulo_) + " sem o seu " + prefixo_ +
                      std::string(1, r.Tipo) + "; o arquivo de retorno perdeu um registro ou está danificado");
    }
  }

  TBolGramaticaRetorno gramatica_;
  std::string prefixo_;  // how a record is named: "segmento ", "registro tipo "
  bool exigeComplemento_;  // some title must have a completing record
  bool temTitulo_ = false;
  int linhaTitulo_ = 0;
  char tipoTitulo_ = 0;
  char anterior_ = 0;  // the type of the record taken last
  std::bitset<256> complementos_;  // the completing records of the current title, by their type's byte
};

// A count of a trailer: digits that must equal `esperado`.
void ConferirContagem(const reg::LineReader& r, int first, int last, std::string_view campo, int64_t esperado,
                      std::string_view contados) {
  const std::string_view v = r.Raw(first, last, campo);
  const int64_t lido = r.IntOr(first, last, -1, campo);
  if (lido == esperado) return;
  throw EBolError(Linha(r.Number()) + std::string(campo) + " (posições " + IntToStr(first) + " a " +
                  IntToStr(last) + ") diz \"" + ControlesVisiveis(v) + "\", e o arquivo tem " + IntToStr(esperado) +
                  " " + std::string(contados) + "; o arquivo de retorno está incompleto ou danificado");
}

// Whether the number `n`, written out (a minus sign and its digits), has
// at most `largura` characters; by a table of powers of ten, as the check
// asks it of every record of a long batch.
[[gnu::always_inline]] inline bool CabeNoCampo(int64_t n, std::size_t largura) {
  static constexpr auto kPotencias = [] {
    std::array<std::uint64_t, 20> p{};  // 10^0 to 10^19
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  const std::size_t sinal = n < 0 ? 1 : 0;
  if (largura <= sinal) return false;  // no room for a digit
  const std::size_t digitos = largura - sinal;
  const std::uint64_t valor = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return digitos >= kPotencias.size() || valor < kPotencias[digitos];
}

// ConferirSequencia past its usual case: the field read as the line holds
// it, which says what it holds when it is refused.
[[gnu::noinline]] void ConferirSequenciaPorExtenso(const reg::LineReader& r, int first, int last,
                                                   std::string_view campo, int64_t esperado) {
  const std::string_view v = r.Raw(first, last, campo);
  if (std::uint64_t n = 0; reg::detail::Digits16(v.data(), v.size(), n) && static_cast<int64_t>(n) == esperado) return;
  // A count past what the field's digits hold (a batch of 100,000 records
  // and more) cannot be written there: nothing to compare (a long batch's
  // every later record comes here, so its digits are counted without a
  // text made of them).
  if (!CabeNoCampo(esperado, v.size())) return;
  throw EBolError(Linha(r.Number()) + std::string(campo) + " (posições " + IntToStr(first) + " a " + IntToStr(last) +
                  ") diz \"" + ControlesVisiveis(v) + "\", e o registro é o " + IntToStr(esperado) +
                  "º; o arquivo de retorno perdeu, repetiu ou deslocou um registro ou está danificado");
}

// A record's sequence number (its digits at first..last) must be
// `esperado`: a record lost, repeated or moved, or a character inserted or
// lost before it, shows here. The usual cases, a field known to be ASCII
// holding the digits of `esperado` or too narrow to write it (the later
// records of a batch longer than the field counts), are settled inline,
// without a call.
[[gnu::always_inline]] inline void ConferirSequencia(const reg::LineReader& r, int first, int last,
                                                     std::string_view campo, int64_t esperado) {
  if (r.AsciiThrough(last)) {
    const auto largura = static_cast<std::size_t>(last - first + 1);
    if (std::uint64_t n = 0;
        reg::detail::Digits16(r.Line().data() + (first - 1), largura, n) && static_cast<int64_t>(n) == esperado)
      return;
    if (!CabeNoCampo(esperado, largura)) return;
  }
  ConferirSequenciaPorExtenso(r, first, last, campo, esperado);
}

// The titles of a file, each by its records (a title record and those that
// complete it or follow it) without their sequence numbers: the same title
// record twice is the same payment twice, a file joined or copied with a
// part of it repeated, whether its completing records came along or not
// (a detail "1" copied without its PIX "4"). Titles are looked up by their
// title record alone; two are the same when one's records are the first of
// the other's (the same title record, and what both carry after it alike).
class TitulosRepetidos {
 public:
  TitulosRepetidos(const TBolLinhasRetorno& linhas, int seqFirst, int seqLast)
      : linhas_(linhas), seqFirst_(seqFirst), seqLast_(seqLast) {
    titulos_.swap(MemoriaDaThread().titulos);
    titulos_.clear();
    titulos_.reserve(linhas.size());
  }
  ~TitulosRepetidos() { MemoriaDaThread().Guardar(titulos_); }
  TitulosRepetidos(const TitulosRepetidos&) = delete;
  TitulosRepetidos& operator=(const TitulosRepetidos&) = delete;
  // Line i holds a record: a title record starts a title.
  void Registro(std::size_t i, bool titulo) {
    if (titulo) Registro(i, titulo, HashSemSequencia(linhas_[i]));
    else Registro(i, titulo, 0);
  }
  // The same, with the line's HashSemSequencia worked out before (needed
  // only for a title record).
  void Registro(std::size_t i, bool titulo, std::uint64_t hash) {
    if (titulo) {
      Fechar();
      aberto_ = true;
      atual_ = {hash, i, i};
    }
    if (!aberto_) return;
    atual_.ultima = i;
  }
  void Fechar() {
    if (aberto_) titulos_.push_back(atual_);
    aberto_ = false;
  }
  // A line's hash without its sequence number (reg::HashDaLinha; in a
  // file known to be ASCII, the same as the compiled check's of the line
  // gives); any thread may ask for it.
  std::uint64_t HashSemSequencia(std::string_view l) const {
    std::size_t a = static_cast<std::size_t>(seqFirst_ - 1), b = static_cast<std::size_t>(seqLast_);
    if (!linhas_.Ascii()) a = Utf8Offset(l, a), b = Utf8Offset(l, b);
    return reg::HashDaLinha(l, a, b);
  }
  // The bytes of a line of a file known to be ASCII that its hash leaves
  // out: [SequenciaDe, SequenciaAte).
  std::size_t SequenciaDe() const { return static_cast<std::size_t>(seqFirst_ - 1); }
  std::size_t SequenciaAte() const { return static_cast<std::size_t>(seqLast_); }
  // Refuses the file at the second of two equal titles, naming both title
  // records. The titles go, in the file's order, into a table open by their
  // hashes (one pass, no sort). A place holds a title's index + 1 in its low
  // half and the high half of the title's hash in its high half: a title
  // of another hash is passed over without a look at the list of titles,
  // and the place of a title a few ahead is fetched while this one is put
  // in.
  void Conferir() {
    Fechar();
    std::size_t capacidade = 16;
    while (capacidade < 2 * titulos_.size()) capacidade <<= 1;
    std::vector<std::uint64_t>& tabela = MemoriaDaThread().tabela;  // 0: free
    tabela.assign(capacidade, 0);
    struct Devolver {
      std::vector<std::uint64_t>& tabela;
      ~Devolver() { MemoriaDaThread().Guardar(tabela); }
    } devolver{tabela};
    constexpr std::size_t kAdiante = 16;
    constexpr std::uint64_t kAlta = ~std::uint64_t{0xFFFFFFFF};  // the hash's half in a place
    for (std::size_t k = 0; k < titulos_.size(); ++k) {
      if (k + kAdiante < titulos_.size())
        __builtin_prefetch(&tabela[titulos_[k + kAdiante].hash & (capacidade - 1)], 1);
      const Titulo& t = titulos_[k];
      const std::uint64_t alto = t.hash & kAlta;
      for (std::size_t p = t.hash & (capacidade - 1);; p = (p + 1) & (capacidade - 1)) {
        if (tabela[p] == 0) {
          tabela[p] = alto | (k + 1);
          break;
        }
        if ((tabela[p] & kAlta) != alto) continue;
        const Titulo& antes = titulos_[(tabela[p] & ~kAlta) - 1];
        if (antes.hash != t.hash || !Iguais(antes, t)) continue;
        throw EBolError(Linha(static_cast<int>(t.primeira) + 1) + "o mesmo título da linha " +
                        IntToStr(static_cast<int64_t>(antes.primeira) + 1) +
                        " repetido (o mesmo registro de título); o arquivo de retorno está danificado");
      }
    }
  }

 private:
  struct Titulo {
    std::uint64_t hash;
    std::size_t primeira, ultima;
  };
  // The line before and after its sequence number (positions are
  // characters: bytes where the file is ASCII).
  std::pair<std::string_view, std::string_view> SemSequencia(std::string_view l) const {
    std::size_t a = static_cast<std::size_t>(seqFirst_ - 1), b = static_cast<std::size_t>(seqLast_);
    if (!linhas_.Ascii()) a = Utf8Offset(l, a), b = Utf8Offset(l, b);
    if (l.size() < b) return {l, {}};
    return {l.substr(0, a), l.substr(b)};
  }
  bool MesmaLinha(std::string_view x, std::string_view y) const { return SemSequencia(x) == SemSequencia(y); }
  bool Iguais(const Titulo& x, const Titulo& y) const {
    const std::size_t registros = std::min(x.ultima - x.primeira, y.ultima - y.primeira);
    for (std::size_t d = 0; d <= registros; ++d)
      if (!MesmaLinha(linhas_[x.primeira + d], linhas_[y.primeira + d])) return false;
    return true;
  }

  // The titles' list and table of the last check on this thread, kept for
  // the next: a long file's are megabytes, and memory new to the process
  // costs a page fault for each of its pages, more than the check of the
  // titles written into it. Beyond a size they are given back.
  struct Memoria {
    std::vector<Titulo> titulos;
    std::vector<std::uint64_t> tabela;
    template <class T>
    void Guardar(std::vector<T>& v) {
      constexpr std::size_t kGuardados = std::size_t{8} << 20;  // bytes
      if (v.capacity() * sizeof(T) > kGuardados) std::vector<T>().swap(v);
      if constexpr (std::is_same_v<T, Titulo>) titulos.swap(v);
    }
  };
  static Memoria& MemoriaDaThread() {
    thread_local Memoria m;
    return m;
  }

  const TBolLinhasRetorno& linhas_;
  int seqFirst_, seqLast_;
  bool aberto_ = false;
  Titulo atual_{};
  std::vector<Titulo> titulos_;
};

// What the check of a long return works out for each line on the parts'
// threads (ExaminarEmPartes), for the pass over the file in order.
struct LinhaExaminada {
  std::uint64_t hash;       // the record without its sequence number (TitulosRepetidos)
  std::uint32_t sequencia;  // its sequence number (LerSequencia)
  std::uint8_t regra;       // its rule's index in the grammar, kLinhaVazia or kOutroRegistro
  std::uint8_t largura;     // its sequence number's field in bytes (at most 255)
  // Whether the check in order (ConferirSequencia) may refuse this record as
  // the `esperado`-th: its number is another one, and `esperado` fits the
  // field (a later record of a batch longer than the field counts is never
  // compared, and its line not read again).
  bool SequenciaDiferente(int64_t esperado) const {
    return esperado != sequencia && CabeNoCampo(esperado, largura);
  }
};
constexpr std::uint32_t kSequenciaIlegivel = UINT32_MAX;
constexpr std::uint8_t kLinhaVazia = 0xFF;
// CNAB 240: a record that is no detail (batch header or trailer, file
// trailer), checked whole in the pass in order.
constexpr std::uint8_t kOutroRegistro = 0xFE;
// The rules an index of LinhaExaminada can name: a grammar of more is
// checked on one thread.
constexpr std::size_t kRegrasExaminadas = kOutroRegistro;

// A record's sequence number: its digits, or kSequenciaIlegivel when they
// are not all digits (ConferirSequencia then says what they are), and the
// field's width.
void LerSequencia(LinhaExaminada& e, std::string_view v) {
  std::uint64_t n = 0;
  e.sequencia = reg::detail::Digits16(v.data(), v.size(), n) && n < kSequenciaIlegivel ? static_cast<std::uint32_t>(n)
                                                                                      : kSequenciaIlegivel;
  e.largura = static_cast<std::uint8_t>(std::min<std::size_t>(v.size(), 255));
}

// The lines [de, ate) given to `examinar(i)` in `partes` equal shares side
// by side, each share stopping at its first line that throws. Returns the
// first line of the file where one threw (`ate` when none did): every line
// before it was examined without a fault. When the threads' memory cannot be
// had, nothing is examined (`de`).
template <class Examinar>
std::size_t ExaminarEmPartes(std::size_t de, std::size_t ate, int partes, Examinar&& examinar) {
  const auto n = static_cast<std::size_t>(partes);
  try {
    std::vector<std::size_t> falha(n, ate);
    EmPartes(n, [&](std::size_t k) {
      std::size_t i = de + (ate - de) * k / n;
      const std::size_t fim = de + (ate - de) * (k + 1) / n;
      try {
        for (; i < fim; ++i) examinar(i);
      } catch (...) {
        falha[k] = i;
      }
    });
    return *std::min_element(falha.begin(), falha.end());
  } catch (const std::bad_alloc&) {
    return de;
  }
}

// Room for what ExaminarEmPartes learns of `linhas` lines: none when the
// file is checked on one thread (`partes` below 2, a grammar too long for
// LinhaExaminada) or the memory cannot be had.
std::unique_ptr<LinhaExaminada[]> Exame(std::size_t linhas, int partes, TBolGramaticaRetorno gramatica) {
  if (partes < 2 || gramatica.size() >= kRegrasExaminadas) return nullptr;
  try {
    return std::unique_ptr<LinhaExaminada[]>(new LinhaExaminada[linhas]);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The name of a record in a refusal: "registro tipo 1", "segmento T".
template <std::size_t N>
struct NomeDoRegistro {
  char texto[N];
  NomeDoRegistro(const char (&prefixo)[N], char tipo) {
    std::copy(prefixo, prefixo + N, texto);
    texto[N - 2] = tipo;
  }
  operator std::string_view() const { return {texto, N - 1}; }
};

// Each rule's declaration compiled (reg::MoldeDe), by the rule's index.
std::vector<std::shared_ptr<const reg::Molde>> MoldesDa(TBolGramaticaRetorno gramatica) {
  std::vector<std::shared_ptr<const reg::Molde>> moldes;
  moldes.reserve(gramatica.size());
  for (const TBolRegraRetorno& r : gramatica) moldes.push_back(reg::MoldeDe(r.Campos));
  return moldes;
}

// A record checked against its rule's declaration (the compiled form
// first, field by field when it fails), and, for a title record, its hash
// without its sequence number for `repetidos` (in a file known to be
// ASCII, worked out in the same pass over its bytes as the compiled
// check); 0 for any other record, whose hash the table never asks for.
template <class Nome>
std::uint64_t ConferirCampos(const reg::Molde& molde, const TBolRegraRetorno& regra, const reg::LineReader& r,
                             const Nome& nome, bool ascii, const TitulosRepetidos& repetidos) {
  const bool titulo = regra.Papel == TBolPapelRetorno::Titulo;
  if (ascii && titulo) {
    std::uint64_t hash = 0;
    if (molde.Confere(r.Line(), repetidos.SequenciaDe(), repetidos.SequenciaAte(), hash)) return hash;
    reg::Conferir(regra.Campos, r, nome);
  } else {
    reg::Conferir(molde, regra.Campos, r, nome, ascii);
  }
  return titulo ? repetidos.HashSemSequencia(r.Line()) : 0;
}

}  // namespace

// Where a CNAB 400 record carries its sequence number: 395-400.
constexpr int kSequencia400 = 395;

// A long return (partes of 2 or more) is checked in two steps that give
// what the check in order gives alone, refusal for refusal: first what each
// line holds by itself (its width and type, its fields against their
// declaration, its hash for TitulosRepetidos, its sequence number's digits)
// is worked out in parts side by side (ExaminarEmPartes); then one pass in
// the file's order takes every record by the grammar, compares its sequence
// number and joins the titles' hashes from what was worked out, and from
// the first line whose examination threw on it checks every line in full,
// as the check in order does: that line throws there what the check in
// order throws at it, where it throws it (before or after the grammar and
// the sequence number of the line).
void ConferirRetorno400(const TBolLinhasRetorno& ARetorno, TBolGramaticaRetorno gramatica, int partes) {
  const std::size_t fim = FimDoRetorno(ARetorno);
  if (fim < 2) return;  // header only: the layout's own refusal
  const int ultima = static_cast<int>(fim);
  const bool ascii = ARetorno.Ascii();
  const reg::LineReader trailer(ARetorno[fim - 1], ultima, ascii);
  if (!StartsWith(trailer.Line(), "9"))
    SemTrailerNoFim(ARetorno, fim, "o trailer (registro tipo 9)", [](std::string_view l) { return StartsWith(l, "9"); });
  ConferirLargura(trailer, 400, 401, "trailer CNAB 400");

  TitulosDoArquivo titulos(gramatica, "registro tipo ");
  TitulosRepetidos repetidos(ARetorno, kSequencia400, 400);
  const auto moldes = MoldesDa(gramatica);
  // The record holds what its type declares; its hash for `repetidos`,
  // worked out in the same pass over its bytes.
  const auto campos = [&](const TBolRegraRetorno& regra, const reg::LineReader& r) {
    return ConferirCampos(*moldes[static_cast<std::size_t>(&regra - gramatica.data())], regra, r,
                          NomeDoRegistro("registro tipo ?", regra.Tipo), ascii, repetidos);
  };
  // Each record's sequence number counts the records (blank lines carry
  // none): the header is 1, the trailer the last.
  int64_t registros = 0;
  const auto sequencia = [&](const reg::LineReader& r) {
    ConferirSequencia(r, kSequencia400, 400, "o número sequencial do registro", ++registros);
  };
  {
    const reg::LineReader header(ARetorno[0], 1, ascii);
    if (header.Reaches(400)) sequencia(header);
  }
  // The rule of each record type, by the type's byte: most lines are
  // settled by their first byte and their length (an ASCII line of 400
  // bytes is of the record's width). A type that a blank line may start
  // with is left to the full path.
  std::array<const TBolRegraRetorno*, 256> regras{};
  for (const TBolRegraRetorno& r : gramatica) {
    const auto tipo = static_cast<unsigned char>(r.Tipo);
    if (!regras[tipo] && r.Tipo != ' ' && r.Tipo != '\x1A') regras[tipo] = &r;
  }
  // Line i's rule, nullptr for a blank line; a record of another width or
  // of a type the grammar lacks is refused.
  const auto regraDaLinha = [&](std::size_t i, const reg::LineReader& r) -> const TBolRegraRetorno* {
    const char primeiro = ARetorno.Primeiro(i);
    if (const TBolRegraRetorno* regra = regras[static_cast<unsigned char>(primeiro)];
        regra && ascii && ARetorno[i].size() == 400)
      return regra;
    // Only a line that starts with a blank (or is empty) can be blank.
    if ((primeiro == '\0' || primeiro == ' ' || primeiro == '\x1A') && LinhaVazia(ARetorno[i])) return nullptr;
    ConferirLargura(r, 400, 401, "registro CNAB 400");
    const std::string_view tipo = r.Raw(1, 1);
    const TBolRegraRetorno* regra = tipo.size() == 1 ? Regra(gramatica, tipo[0]) : nullptr;
    if (!regra) TipoDesconhecido(r, 1, "entre o header e o trailer");
    return regra;
  };
  // Line i checked in full. The record fits its type's declaration: a
  // later title record damaged into the type of a completing record is
  // refused here.
  const auto conferir = [&](std::size_t i) {
    const reg::LineReader r(ARetorno[i], static_cast<int>(i) + 1, ascii);
    const TBolRegraRetorno* regra = regraDaLinha(i, r);
    if (!regra) return;
    titulos.Tomar(*regra, r.Number(), "registro de título");
    sequencia(r);
    const std::uint64_t hash = campos(*regra, r);
    repetidos.Registro(i, regra->Papel == TBolPapelRetorno::Titulo, hash);
  };

  const std::size_t de = 1, ate = fim - 1;
  std::size_t examinadas = de;  // the lines before it were examined without a fault
  if (const auto exame = Exame(fim, partes, gramatica)) {
    examinadas = ExaminarEmPartes(de, ate, partes, [&](std::size_t i) {
      LinhaExaminada& e = exame[i];
      const reg::LineReader r(ARetorno[i], static_cast<int>(i) + 1, ascii);
      const TBolRegraRetorno* regra = regraDaLinha(i, r);
      if (!regra) {
        e.regra = kLinhaVazia;
        return;
      }
      e.hash = campos(*regra, r);
      LerSequencia(e, r.Raw(kSequencia400, 400));
      e.regra = static_cast<std::uint8_t>(regra - gramatica.data());
    });
    for (std::size_t i = de; i < examinadas; ++i) {
      const LinhaExaminada& e = exame[i];
      if (e.regra == kLinhaVazia) continue;
      const TBolRegraRetorno& regra = gramatica[e.regra];
      const int numero = static_cast<int>(i) + 1;
      titulos.Tomar(regra, numero, "registro de título");
      if (e.SequenciaDiferente(++registros))
        ConferirSequencia(reg::LineReader(ARetorno[i], numero, ascii), kSequencia400, 400,
                          "o número sequencial do registro", registros);
      repetidos.Registro(i, regra.Papel == TBolPapelRetorno::Titulo, e.hash);
    }
  }
  for (std::size_t i = examinadas; i < ate; ++i) conferir(i);
  titulos.Encerrar();
  sequencia(trailer);
  repetidos.Conferir();
}

std::vector<std::size_t> ConferirRetorno240(const TBolLinhasRetorno& ARetorno, TBolGramaticaRetorno gramatica,
                                            int partes) {
  // The first position of each record's blank tail (FEBRABAN's "uso
  // exclusivo" to the end): batch header, batch trailer, file trailer.
  constexpr int kBrancosHeaderLote = 208, kBrancosTrailerLote = 124, kBrancosTrailerArquivo = 36;
  std::vector<std::size_t> segmentosW;
  const std::size_t fim = FimDoRetorno(ARetorno);
  if (fim < 2) return segmentosW;  // header only: the layout's own refusal
  const int ultima = static_cast<int>(fim);
  const bool ascii = ARetorno.Ascii();
  {
    const reg::LineReader trailer(ARetorno[fim - 1], ultima);
    if (!trailer.Reaches(8) || trailer.Raw(8, 8) != "9")
      SemTrailerNoFim(ARetorno, fim, "o trailer de arquivo (registro tipo 9)",
                      [](std::string_view l) { return l.size() >= 8 && l[7] == '9'; });
  }

  int64_t lotes = 0;
  bool emLote = false;
  int64_t registrosLote = 0;
  TitulosDoArquivo titulos(gramatica, "segmento ");  // of the current batch
  TitulosRepetidos repetidos(ARetorno, 9, 13);
  const auto moldes = MoldesDa(gramatica);
  // The detail holds what its segment declares; its hash for `repetidos`,
  // worked out in the same pass over its bytes.
  const auto campos = [&](const TBolRegraRetorno& regra, const reg::LineReader& r) {
    return ConferirCampos(*moldes[static_cast<std::size_t>(&regra - gramatica.data())], regra, r,
                          NomeDoRegistro("segmento ?", regra.Tipo), ascii, repetidos);
  };
  // A detail's rule, by its segment; a detail of another width or of a
  // segment the grammar lacks is refused.
  const auto regraDoDetalhe = [&](const reg::LineReader& r) -> const TBolRegraRetorno& {
    ConferirLargura(r, 240, 241, "registro de detalhe CNAB 240");
    const std::string_view segmento = r.Raw(14, 14);
    const TBolRegraRetorno* regra = segmento.size() == 1 ? Regra(gramatica, segmento[0]) : nullptr;
    if (!regra)
      throw EBolError(Linha(r.Number()) + "segmento \"" + ControlesVisiveis(segmento) +
                      "\" desconhecido no lote (posição 14); o arquivo de retorno está danificado");
    return *regra;
  };
  const auto sequencia = [&](const reg::LineReader& r) {
    // The details of a batch are numbered from 1, after its header.
    ConferirSequencia(r, 9, 13, "o número sequencial do registro no lote", registrosLote - 1);
  };
  // Line i checked in full.
  const auto conferir = [&](std::size_t i) {
    const std::string_view linha = ARetorno[i];
    if (LinhaVazia(linha)) return;
    const int numero = static_cast<int>(i) + 1;
    const reg::LineReader r(linha, numero, ascii);
    const char tipo = TipoNaPosicao(r, 8, 240, "registro CNAB 240");
    if (emLote) ++registrosLote;
    switch (tipo) {
      case '1':
        if (emLote) SemTitulo(numero, "header de lote", "trailer de lote anterior");
        ConferirLargura(r, 240, kBrancosHeaderLote, "header de lote CNAB 240");
        emLote = true;
        registrosLote = 1;
        titulos.Reiniciar();
        break;
      case '3': {
        if (!emLote) TipoDesconhecido(r, 8, "fora de um lote");
        const TBolRegraRetorno& regra = regraDoDetalhe(r);
        titulos.Tomar(regra, numero, "segmento T");
        sequencia(r);
        const std::uint64_t hash = campos(regra, r);
        repetidos.Registro(i, regra.Papel == TBolPapelRetorno::Titulo, hash);
        if (regra.Tipo == 'W') segmentosW.push_back(i);
        break;
      }
      case '5':
        if (!emLote) TipoDesconhecido(r, 8, "fora de um lote");
        titulos.Reiniciar();
        repetidos.Fechar();
        ConferirLargura(r, 240, kBrancosTrailerLote, "trailer de lote CNAB 240");
        ConferirContagem(r, 18, 23, "a quantidade de registros do lote", registrosLote, "registros neste lote");
        emLote = false;
        ++lotes;
        break;
      case '9':
        if (i + 1 < fim) TipoDesconhecido(r, 8, "antes do fim do arquivo");
        if (emLote) SemTitulo(numero, "trailer de arquivo", "trailer de lote");
        ConferirLargura(r, 240, kBrancosTrailerArquivo, "trailer de arquivo CNAB 240");
        // With every batch's count checked, the number of batches says
        // whether one was lost; the file's record count (24-29) would say
        // nothing more, and some files carry it wrong.
        ConferirContagem(r, 18, 23, "a quantidade de lotes do arquivo", lotes, "lotes");
        break;
      default:
        TipoDesconhecido(r, 8, emLote ? "no lote" : "fora de um lote");
    }
  };

  // A long return: as ConferirRetorno400. Only the details are examined in
  // parts; every other record is checked in full in the pass in order, and
  // so is a detail outside a batch.
  const std::size_t de = 1, ate = fim;
  std::size_t examinadas = de;  // the lines before it were examined without a fault
  if (const auto exame = Exame(fim, partes, gramatica)) {
    examinadas = ExaminarEmPartes(de, ate, partes, [&](std::size_t i) {
      LinhaExaminada& e = exame[i];
      const std::string_view linha = ARetorno[i];
      if (LinhaVazia(linha)) {
        e.regra = kLinhaVazia;
        return;
      }
      const reg::LineReader r(linha, static_cast<int>(i) + 1, ascii);
      if (TipoNaPosicao(r, 8, 240, "registro CNAB 240") != '3') {
        e.regra = kOutroRegistro;
        return;
      }
      const TBolRegraRetorno& regra = regraDoDetalhe(r);
      e.hash = campos(regra, r);
      LerSequencia(e, r.Raw(9, 13));
      e.regra = static_cast<std::uint8_t>(&regra - gramatica.data());
    });
    for (std::size_t i = de; i < examinadas; ++i) {
      const LinhaExaminada& e = exame[i];
      if (e.regra == kLinhaVazia) continue;
      if (e.regra == kOutroRegistro || !emLote) {
        conferir(i);
        continue;
      }
      const TBolRegraRetorno& regra = gramatica[e.regra];
      const int numero = static_cast<int>(i) + 1;
      ++registrosLote;
      titulos.Tomar(regra, numero, "segmento T");
      if (e.SequenciaDiferente(registrosLote - 1)) sequencia(reg::LineReader(ARetorno[i], numero, ascii));
      repetidos.Registro(i, regra.Papel == TBolPapelRetorno::Titulo, e.hash);
      if (regra.Tipo == 'W') segmentosW.push_back(i);
    }
  }
  for (std::size_t i = examinadas; i < ate; ++i) conferir(i);
  repetidos.Conferir();
  return segmentosW;
}

std::vector<std::string> AnexosComFormaDeTitulo400(const TBolLinhasRetorno& ARetorno, TBolGramaticaRetorno gramatica,
                                                   const std::function<bool(std::int64_t codigo)>& liquidacao) {
  std::vector<std::string> avisos;
  // Whether the record at r fits the title record's declaration `campos`
  // and carries a liquidation: its code, occurrence date and paid amount
  // where the title record has them (the fields of those names).
  const auto formaDeTitulo = [&](const reg::LineReader& r, std::span<const reg::Campo> campos) {
    if (!r.Reaches(400)) return false;
    bool codigo = false, data = false, pago = false;
    for (const reg::Campo& c : campos) {
      if (!reg::Cabe(c, r.Raw(c.first, c.last))) return false;
      if (c.nome == "código de ocorrência")
        codigo = liquidacao(r.IntOr(c.first, c.last, -1));
      else if (c.nome == "data da ocorrência")
        data = r.Date(c.first, c.last, c.formato) != 0;
      else if (c.nome == "valor pago")
        pago = r.Money(c.first, c.last) > Money();
    }
    return codigo && data && pago;
  };
  const std::size_t fim = FimDoRetorno(ARetorno);
  const TBolRegraRetorno* titulo = nullptr;  // the rule of the record before, when a title record
  std::size_t linhaTitulo = 0;
  for (std::size_t i = 1; i + 1 < fim; ++i) {
    // The record's type from the list of first bytes the reading kept: only
    // an annex right after a title is read further. A record type is never
    // a blank, so a line with a rule is never a blank line.
    const TBolRegraRetorno* regra = Regra(gramatica, ARetorno.Primeiro(i));
    const std::string_view linha = ARetorno[i];
    if (!regra && LinhaVazia(linha)) continue;
    const TBolRegraRetorno* antes = std::exchange(titulo, nullptr);
    if (!regra) continue;
    if (regra->Papel == TBolPapelRetorno::Titulo) {
      titulo = regra;
      linhaTitulo = i;
      continue;
    }
    if (regra->Papel != TBolPapelRetorno::Anexo || !antes) continue;
    if (!formaDeTitulo(reg::LineReader(linha, static_cast<int>(i) + 1, ARetorno.Ascii()), antes->Campos)) continue;
    avisos.push_back("Atenção: a linha " + IntToStr(static_cast<int64_t>(i) + 1) +
                     " tem a forma de um título liquidado (código de liquidação, datas e valor pago), mas é um "
                     "registro tipo " + std::string(1, regra->Tipo) + " logo depois do título da linha " +
                     IntToStr(static_cast<int64_t>(linhaTitulo) + 1) +
                     ", e foi lida como complemento dele: nenhum pagamento foi lido dela. Confira o arquivo com o "
                     "banco.");
  }
  return avisos;
}

void ConferirLarguraContada(const reg::LineReader& linha, int largura, int brancosDesde, std::string_view registro) {
  const auto n = static_cast<int64_t>(linha.Length());
  if (n == largura) return;
  if (n > largura) {
    const std::string_view cauda = linha.Raw(largura + 1, static_cast<int>(n));
    if (cauda.find_first_not_of(' ') == std::string_view::npos) return;
  } else if (n + 1 >= brancosDesde) {
    return;
  }
  throw EBolError("Linha " + IntToStr(linha.Number()) + ": registro com " + IntToStr(n) +
                  (n == 1 ? " caractere; o " : " caracteres; o ") + std::string(registro) + " tem " +
                  IntToStr(largura));
}

namespace detail {
void ExigirLarguraCompleta(const reg::LineReader& linha, int largura, std::string_view registro) {
  // Reading the last position also tells the reader how far the line is
  // ASCII, which the fields read next use; a line of fewer bytes is short.
  if (largura >= 1 && linha.Line().size() >= static_cast<std::size_t>(largura)) {
    try {
      linha.Raw(largura, largura);
      return;
    } catch (const EBolError&) {
      // fewer characters than bytes: short after all
    }
  }
  const auto n = static_cast<int64_t>(linha.Length());
  throw EBolError("Linha " + IntToStr(linha.Number()) + ": registro com " + IntToStr(n) +
                  (n == 1 ? " caractere; o " : " caracteres; o ") + std::string(registro) + " tem " +
                  IntToStr(largura));
}
}  // namespace detail

namespace {

std::string CampoNaLinha(int numero, int first, int last, std::string_view campo) {
  std::string m = "Linha " + IntToStr(numero) + ", campo " + std::string(campo) + " (";
  m += first == last ? "posição " + IntToStr(first) : "posições " + IntToStr(first) + " a " + IntToStr(last);
  return m + ")";
}

// The field's digits from end to end, or nothing when it is blank from end
// to end (the layouts' "none"); anything else, blanks around or inside
// digits too, is refused: "000000015007 " is a damaged 1,500.75, not 150.07.
std::string_view Digitos(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  const std::string_view bruto = linha.Raw(first, last, campo);
  if (!bruto.empty() && std::all_of(bruto.begin(), bruto.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return bruto;
  if (std::all_of(bruto.begin(), bruto.end(), [](char c) { return c == ' '; })) return {};
  throw EBolError(CampoNaLinha(linha.Number(), first, last, campo) + ": \"" + ControlesVisiveis(bruto) +
                  "\" não é um número");
}

}  // namespace

namespace detail {

Money ValorCompleto(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  // Digits from end to end or blanks from end to end are read in one pass
  // (16 digits in cents cannot overflow); anything else is checked first.
  if (const std::string_view s = linha.Raw(first, last, campo); !s.empty() && s.size() <= 16) {
    std::uint64_t centavos = 0;
    if (reg::detail::Digits16(s.data(), s.size(), centavos)) return Money::FromCents(static_cast<std::int64_t>(centavos));
    if (std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; })) return Money();
  }
  Digitos(linha, first, last, campo);
  return linha.Money(first, last, 2, campo);
}

}  // namespace detail

namespace detail {

std::int64_t NumeroCompleto(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  const std::string_view v = Digitos(linha, first, last, campo);
  return v.empty() ? 0 : linha.IntOr(first, last, 0, campo);
}

std::string_view DigitosCompleto(int numeroLinha, std::string_view valor, std::string_view campo) {
  // Blanks around the digits are the field's filling; a control character
  // (a NUL, a tab) is no blank: eleven NULs are no number 0.
  std::string_view v = valor;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) return valor;
  throw EBolError("Linha " + IntToStr(numeroLinha) + ", campo " + std::string(campo) + ": \"" +
                  ControlesVisiveis(valor) + "\" não é um número");
}

}  // namespace detail

namespace detail {

std::int64_t DataInformadaCompleta(const reg::LineReader& linha, int first, int last, std::string_view formato,
                                   std::string_view campo) {
  const std::string_view s = linha.Raw(first, last, campo);
  // Only zeros and blanks: the layouts' "no date".
  if (s.find_first_not_of("0 ") == std::string_view::npos) return kSemData;
  Digitos(linha, first, last, campo);
  const TDate data = linha.Date(first, last, formato, campo);
  if (data == 0) DataImpossivel(linha, first, last, campo);
  return data;
}

void DataImpossivel(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  throw EBolError(CampoNaLinha(linha.Number(), first, last, campo) + ": \"" +
                  ControlesVisiveis(linha.Raw(first, last, campo)) + "\" não é uma data do calendário");
}

}  // namespace detail

void RelancarNaLinha(int numero, const EBolError& erro) {
  const std::string_view texto = erro.what();
  if (StartsWith(texto, "Linha ")) throw erro;
  throw EBolError("Linha " + IntToStr(numero) + ": " + std::string(texto));
}

}  // namespace cnab
}  // namespace bol
