// What the generic CNAB 400 and CNAB 240 records share: the thread's line
// writer, the remittance start, and the defensive helpers of the readers.
#include "boleto/BolCnab.h"

#include <algorithm>

#include "boleto/BolBancoClass.h"
#include "boleto/BolTexto.h"

namespace bol {

void TBolBancoClass::IniciarRemessa() {
  QtdRegsLote = 0;
  QtdRegsCobranca = 0;
  VlrRegsCobranca = Money();
}

reg::LineReader TBolBancoClass::HeaderDoRetorno(const TBolLinhas& ARetorno, int first, int last,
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

void ExigirLinhasAposHeader(const TBolLinhas& ARetorno) {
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
    cedente.AgenciaDigito = "0";
    cedente.SetConta(b.conta);
    cedente.ContaDigito = b.contaDigito;
  });
}

void ExigirLargura(const reg::LineReader& linha, int largura, std::string_view registro) {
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

namespace {

// The field without the blanks around it, which must be digits (or nothing).
std::string_view Digitos(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  const std::string_view bruto = linha.Raw(first, last, campo);
  std::string_view v = bruto;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  for (const char c : v) {
    if (c >= '0' && c <= '9') continue;
    std::string m = "Linha " + IntToStr(linha.Number()) + ", campo " + std::string(campo) + " (";
    m += first == last ? "posição " + IntToStr(first) : "posições " + IntToStr(first) + " a " + IntToStr(last);
    throw EBolError(m + "): \"" + BlankControls(bruto) + "\" não é um número");
  }
  return v;
}

}  // namespace

Money Valor(const reg::LineReader& linha, int first, int last, std::string_view campo) {
  // The usual fields, digits from end to end or blanks from end to end, are
  // read in one pass; 16 digits in cents cannot overflow. Anything else
  // takes the full path.
  if (const std::string_view s = linha.Raw(first, last, campo); !s.empty() && s.size() <= 16) {
    std::uint64_t centavos = 0;
    if (reg::detail::Digits16(s.data(), s.size(), centavos)) return Money::FromCents(static_cast<std::int64_t>(centavos));
    if (std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; })) return Money();
  }
  Digitos(linha, first, last, campo);
  return linha.Money(first, last, 2, campo);
}

TDate Data(const reg::LineReader& linha, int first, int last, std::string_view formato, std::string_view campo) {
  return DataInformada(linha, first, last, formato, campo).value_or(0);
}

namespace detail {

std::optional<TDate> DataInformadaCompleta(const reg::LineReader& linha, int first, int last, std::string_view formato,
                                           std::string_view campo) {
  const std::string_view s = linha.Raw(first, last, campo);
  const bool digitos =
      !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::string_view v = digitos ? s : Digitos(linha, first, last, campo);
  if (v.find_first_not_of('0') == std::string_view::npos) return std::nullopt;  // blank or zeros
  return linha.Date(first, last, formato, campo);
}

}  // namespace detail

void RelancarNaLinha(int numero, const EBolError& erro) {
  const std::string_view texto = erro.what();
  if (StartsWith(texto, "Linha ")) throw erro;
  throw EBolError("Linha " + IntToStr(numero) + ": " + std::string(texto));
}

}  // namespace cnab
}  // namespace bol
