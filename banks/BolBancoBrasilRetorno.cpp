// Banco do Brasil: CNAB 240 and CNAB 400 return readers.
//
// Each reader turns the file's lines into titles of the component's list and
// stops there. Reading is all or nothing: a short line, a field that must be
// a number and is not, or a value a setter refuses raises EBolError naming
// the line, and then the title list is left empty and the beneficiary and the
// component's file data keep their old values.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "banks/BolBancoBrasil.h"
#include "banks/BolBancoComum.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// Positions of a line for the readers below.
using reg::LineReader;

// The beneficiary's fields a reader may fill from the file, put back when the
// reading fails.
class CedenteRestauravel {
 public:
  explicit CedenteRestauravel(TBolCedente& c)
      : c_(c),
        nome_(c.Nome),
        cnpjcpf_(c.CNPJCPF()),
        tipo_(c.TipoInscricao()),
        convenio_(c.Convenio),
        codigo_(c.CodigoCedente),
        agencia_(c.Agencia()),
        agenciaDigito_(c.AgenciaDigito),
        conta_(c.Conta()),
        contaDigito_(c.ContaDigito) {}
  CedenteRestauravel(const CedenteRestauravel&) = delete;
  CedenteRestauravel& operator=(const CedenteRestauravel&) = delete;
  ~CedenteRestauravel() {
    if (concluido_) return;
    c_.Nome = nome_;
    c_.SetTipoInscricao(tipo_);
    c_.Convenio = convenio_;
    c_.CodigoCedente = codigo_;
    c_.AgenciaDigito = agenciaDigito_;
    c_.ContaDigito = contaDigito_;
    // The old values were accepted by the same setters before.
    try {
      c_.SetCNPJCPF(cnpjcpf_);
      c_.SetAgencia(agencia_);
      c_.SetConta(conta_);
    } catch (const EBolError&) {
    }
  }
  void Concluir() { concluido_ = true; }

 private:
  TBolCedente& c_;
  std::string nome_, cnpjcpf_;
  TBolPessoaCedente tipo_;
  std::string convenio_, codigo_, agencia_, agenciaDigito_, conta_, contaDigito_;
  bool concluido_ = false;
};

// Empties the title list unless the reading completed.
class ListaVaziaSeFalhar {
 public:
  explicit ListaVaziaSeFalhar(TListadeBoletos& l) : l_(l) {}
  ListaVaziaSeFalhar(const ListaVaziaSeFalhar&) = delete;
  ListaVaziaSeFalhar& operator=(const ListaVaziaSeFalhar&) = delete;
  ~ListaVaziaSeFalhar() {
    if (!concluida_) l_.Clear();
  }
  void Concluir() { concluida_ = true; }

 private:
  TListadeBoletos& l_;
  bool concluida_ = false;
};

// The bank's maximum nosso-número width while a file is read, and 10 after.
using banco_comum::TamanhoDuranteLeitura;

// Runs `ler` for line `numero`: an error that does not name its line yet (a
// setter's refusal) gets "Linha N: " in front. The line reader's own errors
// already start "Linha N:" or "Linha N, campo ...".
template <class F>
void NaLinha(int numero, F&& ler) {
  try {
    ler();
  } catch (const EBolError& e) {
    const std::string linha = "Linha " + IntToStr(numero);
    const std::string_view m = e.what();
    if (StartsWith(m, linha + ":") || StartsWith(m, linha + ",")) throw;
    throw EBolError(linha + ": " + e.what());
  }
}

void ExigirLinhas(const TBolLinhasRetorno& ARetorno) {
  if (ARetorno.empty()) throw EBolError("Linha 1: o arquivo de retorno está vazio");
}

bool DigitoDecimal(char c) { return c >= '0' && c <= '9'; }

// A title's text field made `texto`: in the room it has when the text fits
// (a title read again), else as a new text of the text's own size, as a
// title made for this file gets it.
[[gnu::always_inline]] inline void Copiar(std::string& campo, std::string_view texto) {
  if (texto.size() <= campo.capacity())
    Atribuir(campo, texto);
  else
    campo = std::string(texto);
}

// Leading zeros removed, never the last character.
std::string_view SemZerosAEsquerda(std::string_view s) {
  s = Trim(s);
  while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
  return s;
}

// A CNAB 240 motive: "A1" to "A9" are the numbers 101 to 109.
int NumeroMotivo240(std::string_view m) {
  if (m.size() == 2 && m[0] == 'A' && m[1] >= '1' && m[1] <= '9') return 100 + (m[1] - '0');
  return StrToIntDef(m, 0);
}

// The agreement of a file's header must be the beneficiary's (compared
// without leading zeros), unless the beneficiary is taken from the file: a
// file of another agreement cuts its "nosso número" at other positions and
// would give other titles. A beneficiary without an agreement has nothing
// to compare. The refusal names the file's agreement as the file writes it.
void ConferirConvenio(const TBolBoleto& boleto, std::string_view doArquivo) {
  const std::string_view proprio = SemZerosAEsquerda(boleto.Cedente().Convenio);
  if (boleto.LeCedenteRetorno || proprio.empty()) return;
  if (SemZerosAEsquerda(doArquivo) != proprio)
    throw EBolError("Convenio do arquivo " + ControlesVisiveis(doArquivo) + " inválido, config " + std::string(proprio));
}

// The header of a file, read before anything is changed.
struct CabecalhoRetorno {
  TBolPessoaCedente tipoInscricao = TBolPessoaCedente::pJuridica;
  std::string documento;
  std::string convenio;
  std::string agencia, agenciaDigito, conta, contaDigito;
  std::string nome;
  TDate dataArquivo = 0;
  int numeroArquivo = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 240

std::string TBolBancoBrasil::ExtrairNossoNumeroRetorno(const reg::LineReader& ALinha) {
  const int l = TamanhoConvenio();
  if (l == 6 && Utf8Length(Trim(ALinha.Raw(38, 57, "nosso número"))) == 17)
    return std::string(ALinha.Raw(38, 54, "nosso número"));
  if (l <= 4) return std::string(ALinha.Raw(42, 48, "nosso número"));
  if (l <= 6) return std::string(ALinha.Raw(44, 48, "nosso número"));
  if (l == 7) return std::string(ALinha.Raw(45, 54, "nosso número"));
  return std::string(ALinha.Raw(38, 57, "nosso número"));
}

void TBolBancoBrasil::LerRetorno240(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = Cedente();
  ExigirLinhas(ARetorno);

  const LineReader h(ARetorno[0], 1);
  if (h.IntOr(1, 3, -1, "código do banco") != fNumero)
    throw EBolError(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + fNome);
  CabecalhoRetorno cab;
  const bool cpf = h.Raw(18, 18, "tipo de inscrição") == "1";
  cab.tipoInscricao = cpf ? TBolPessoaCedente::pFisica : TBolPessoaCedente::pJuridica;
  cab.documento = OnlyNumbers(cpf ? h.Raw(22, 32, "CPF do cedente") : h.Raw(19, 32, "CNPJ do cedente"));
  // Digits (a letter is a damaged agreement, not another one), as written.
  const std::string_view convenio = cnab::Digitos(1, h.Text(33, 41, "convênio"), "convênio");
  cab.convenio = SemZerosAEsquerda(convenio);
  cab.agencia = h.Text(53, 57, "agência");
  cab.agenciaDigito = h.Text(58, 58, "dígito da agência");
  cab.conta = h.Text(59, 70, "conta corrente");
  cab.contaDigito = h.Text(71, 71, "dígito da conta");
  cab.nome = h.Text(73, 102, "nome da empresa");
  cab.dataArquivo = cnab::Data(h, 144, 151, "ddmmyyyy", "data de geração");
  cab.numeroArquivo = static_cast<int>(cnab::Numero(h, 158, 163, "número sequencial do arquivo"));

  ValidarDadosRetorno("", "", cab.documento);
  ConferirConvenio(boleto, convenio);

  CedenteRestauravel restaurar(cedente);
  if (boleto.LeCedenteRetorno) {
    NaLinha(1, [&] {
      cedente.SetTipoInscricao(cab.tipoInscricao);
      cedente.Nome = cab.nome;
      cedente.SetCNPJCPF(cab.documento);
      cedente.Convenio = cab.convenio;
      cedente.SetAgencia(cab.agencia);
      cedente.AgenciaDigito = cab.agenciaDigito;
      cedente.SetConta(cab.conta);
      cedente.ContaDigito = cab.contaDigito;
    });
  }

  TListadeBoletos& lista = boleto.ListadeBoletos();
  lista.Clear();
  ListaVaziaSeFalhar esvaziar(lista);
  TamanhoDuranteLeitura tamanho(*this, 20, 10);

  TBolTitulo* titulo = nullptr;
  for (std::size_t i = 1; i + 1 < ARetorno.size(); ++i) {
    if (cnab::LinhaVazia(ARetorno[i])) continue;  // carries no record
    const int numero = static_cast<int>(i) + 1;
    const LineReader r(ARetorno[i], numero, ARetorno.Ascii());
    NaLinha(numero, [&] {
      if (r.Raw(8, 8, "tipo de registro") != "3") return;
      const std::string_view segmento = r.Raw(14, 14, "segmento");
      if (segmento == "T") {
        titulo = &boleto.CriarTituloNaLista();
        LerSegmentoT(r, *titulo);
      } else if (segmento == "U" && titulo) {
        LerSegmentoU(r, *titulo);
      }
    });
  }

  boleto.DataArquivo = cab.dataArquivo;
  boleto.NumeroArquivo = cab.numeroArquivo;
  restaurar.Concluir();
  esvaziar.Concluir();
}

void TBolBancoBrasil::LerSegmentoT(const reg::LineReader& r, TBolTitulo& t) {
  const int64_t codigo = cnab::Numero(r, 16, 17, "código de movimento");
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(codigo));
  GuardarCodigoOcorrencia(t, r.Raw(16, 17, "código de movimento"));
  // The carteira first: the nosso número's width depends on it.
  t.SetCarteira(r.Raw(58, 58, "carteira"));
  const std::string nossoNumero = ExtrairNossoNumeroRetorno(r);
  fLendoNossoNumeroLivre = TamanhoConvenio() == 6 && Utf8Length(Trim(nossoNumero)) == 17;
  try {
    cnab::NossoNumero(t, r.Number(), nossoNumero);
  } catch (...) {
    fLendoNossoNumeroLivre = false;
    throw;
  }
  fLendoNossoNumeroLivre = false;
  t.NumeroDocumento = r.Raw(59, 73, "número do documento");
  if (const TDate v = cnab::Data(r, 74, 81, "ddmmyyyy", "vencimento")) t.SetVencimento(v);
  t.SetValorDocumento(cnab::Valor(r, 82, 96, "valor do título"));
  t.SeuNumero = r.Raw(106, 130, "uso da empresa");
  t.ValorDespesaCobranca = cnab::Valor(r, 199, 213, "valor da tarifa");
  for (int pos = 214; pos <= 222; pos += 2) {
    const std::string_view motivo = r.Raw(pos, pos + 1, "motivo da ocorrência");
    if (Trim(motivo).empty()) continue;
    t.MotivoRejeicaoComando.emplace_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, NumeroMotivo240(motivo)));
  }
}

void TBolBancoBrasil::LerSegmentoU(const reg::LineReader& r, TBolTitulo& t) {
  t.CodigoLiquidacao = r.Raw(16, 17, "código de movimento");
  t.ValorMoraJuros = cnab::Valor(r, 18, 32, "juros/multa/encargos");
  t.ValorDesconto = cnab::Valor(r, 33, 47, "valor do desconto");
  t.ValorAbatimento = cnab::Valor(r, 48, 62, "valor do abatimento");
  t.ValorIOF = cnab::Valor(r, 63, 77, "valor do IOF");
  t.ValorPago = cnab::Valor(r, 78, 92, "valor pago");
  t.ValorRecebido = cnab::Valor(r, 93, 107, "valor líquido");
  t.ValorOutrasDespesas = cnab::Valor(r, 108, 122, "outras despesas");
  t.ValorOutrosCreditos = cnab::Valor(r, 123, 137, "outros créditos");
  t.DataOcorrencia = cnab::Data(r, 138, 145, "ddmmyyyy", "data da ocorrência");
  t.DataCredito = cnab::Data(r, 146, 153, "ddmmyyyy", "data do crédito");
}

// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoBrasil::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  ExigirLinhas(ARetorno);
  TBolCedente& cedente = Cedente();
  std::optional<std::string> convenioAnterior;
  if (Boleto().LeCedenteRetorno) {
    // The convenio comes from the file: positions 41-46 when they hold a
    // number, else the long convenio at 150-156.
    const LineReader h(ARetorno[0], 1);
    const std::string_view curto = cnab::Digitos(1, h.Text(41, 46, "convênio"), "convênio");
    convenioAnterior = cedente.Convenio;
    cedente.Convenio = StrToInt64Def(curto, 0) != 0
                           ? curto
                           : cnab::Digitos(1, h.Text(150, 156, "convênio líder"), "convênio líder");
  }
  try {
    LerRetorno400Convenio(ARetorno, Utf8Length(Trim(cedente.Convenio)) >= 7);
  } catch (...) {
    if (convenioAnterior) cedente.Convenio = *convenioAnterior;
    throw;
  }
}

void TBolBancoBrasil::LerRetorno400Convenio(const TBolLinhasRetorno& ARetorno, bool convenio7) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = Cedente();

  const LineReader h(ARetorno[0], 1);
  if (h.IntOr(77, 79, -1, "código do banco") != fNumero)
    throw EBolError(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + fNome);
  CabecalhoRetorno cab;
  cab.agencia = h.Text(27, 30, "prefixo da agência");
  cab.agenciaDigito = h.Raw(31, 31, "dígito da agência");
  cab.conta = h.Text(32, 39, "conta corrente");
  cab.contaDigito = h.Raw(40, 40, "dígito da conta");
  cab.nome = h.Text(47, 76, "nome do cedente");
  cab.dataArquivo = cnab::Data(h, 95, 100, "ddmmyy", "data de gravação");
  cab.numeroArquivo = static_cast<int>(cnab::Numero(h, 101, 107, "sequencial do retorno"));
  cab.convenio = convenio7 ? cnab::Digitos(1, h.Text(150, 156, "convênio líder"), "convênio líder")
                           : cnab::Digitos(1, h.Text(41, 46, "convênio"), "convênio");

  ValidarDadosRetorno(cab.agencia, cab.conta);
  ConferirConvenio(boleto, cab.convenio);

  CedenteRestauravel restaurar(cedente);
  if (boleto.LeCedenteRetorno) {
    NaLinha(1, [&] {
      cedente.Nome = cab.nome;
      cedente.SetAgencia(cab.agencia);
      cedente.AgenciaDigito = cab.agenciaDigito;
      cedente.SetConta(cab.conta);
      cedente.ContaDigito = cab.contaDigito;
      cedente.CodigoCedente = cab.convenio;
      cedente.Convenio = cab.convenio;
    });
  }

  TListadeBoletos& lista = boleto.ListadeBoletos();
  lista.Clear();
  ListaVaziaSeFalhar esvaziar(lista);
  TamanhoDuranteLeitura tamanho(*this, convenio7 ? 20 : 11, 10);

  cnab::LerTitulos(
      boleto, ARetorno,
      [&](std::size_t i) {
        const char tipo = ARetorno.Primeiro(i);
        return tipo == '1' || (convenio7 && tipo == '7');
      },
      [&](std::size_t de, std::size_t ate, auto& criarTitulo) {
        Leitura400 leitura{convenio7, Layout240(), {}, {}};
        for (std::size_t i = de; i < ate; ++i) {
          const std::string_view linha = ARetorno[i];
          // A line that starts with anything but a blank is no blank line.
          if ((linha.empty() || linha[0] == ' ' || linha[0] == '\x1A') && cnab::LinhaVazia(linha)) continue;
          const int numero = static_cast<int>(i) + 1;
          const LineReader r(linha, numero, ARetorno.Ascii());
          NaLinha(numero, [&] {
            const std::string_view tipo = r.Raw(1, 1, "tipo de registro");
            if (!(tipo == "1" || (convenio7 && tipo == "7"))) return;
            TBolTitulo& t = criarTitulo();
            LerDetalhe400(r, t, leitura);
          });
        }
      });

  boleto.DataArquivo = cab.dataArquivo;
  boleto.NumeroArquivo = cab.numeroArquivo;
  restaurar.Concluir();
  esvaziar.Concluir();
}

void TBolBancoBrasil::GuardarCodigo(TBolTitulo& t, std::string_view codigo, bool c240) {
  // Two digits, as the bank writes every code: the title keeps them only
  // when its type's code is another one.
  if (codigo.size() == 2 && DigitoDecimal(codigo[0]) && DigitoDecimal(codigo[1]) &&
      CodigoDoTipo(c240, t.OcorrenciaOriginal.Tipo) == (codigo[0] - '0') * 10 + (codigo[1] - '0')) {
    t.OcorrenciaOriginal.CodigoOriginal.clear();
    t.OcorrenciaOriginal.Recusa = RecusaInstrucao((codigo[0] - '0') * 10 + (codigo[1] - '0'));
    return;
  }
  GuardarCodigoOcorrencia(t, codigo);
}

void TBolBancoBrasil::LerDetalhe400(const reg::LineReader& r, TBolTitulo& t, Leitura400& leitura) {
  const bool convenio7 = leitura.convenio7;
  Copiar(t.SeuNumero, convenio7 ? r.Raw(39, 63, "número de controle do participante")
                                  : r.Raw(38, 62, "número de controle do participante"));
  // The carteira first: the nosso número's width depends on it.
  t.SetCarteira(r.Raw(107, 108, "carteira"));
  // The title's width for its number, kept for the next title of the same
  // carteira and length: the title would ask the layout for it every time.
  const auto maximoDoNossoNumero = [&](std::string_view digitos) {
    return leitura.nossoNumero.De(t.Carteira(), digitos.size(), [&] {
      return CalcularTamMaximoNossoNumero(t.Carteira(), digitos, Cedente().Convenio);
    });
  };
  if (convenio7) {
    cnab::NossoNumero(t, r.Number(), r.Raw(71, 80, "nosso número"), maximoDoNossoNumero);
  } else {
    // Positions 63-73 hold the full number (convenio and sequence); the
    // sequence is its rightmost digits, as many as the title keeps.
    const int maximo = leitura.tamanhos.De(t.Carteira(), [&] { return CalcularTamMaximoNossoNumero(t.Carteira()); });
    const std::string_view campo = maximo >= 11 ? r.Raw(63, 73, "nosso número") : r.Raw(74 - maximo, 73, "nosso número");
    cnab::NossoNumero(t, r.Number(), campo, maximoDoNossoNumero);
  }

  const int64_t codigo = cnab::Numero(r, 109, 110, "comando");
  t.OcorrenciaOriginal.Tipo = TipoDoCodigo(leitura.c240, static_cast<int>(codigo));
  GuardarCodigo(t, r.Raw(109, 110, "comando"), leitura.c240);
  t.DataOcorrencia = cnab::Data(r, 111, 116, "ddmmyy", "data de entrada/liquidação");
  Atribuir(t.NumeroDocumento, r.Raw(117, 126, "seu número"));
  if (const TDate v = cnab::Data(r, 147, 152, "ddmmyy", "data de vencimento")) t.SetVencimento(v);
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  if (const auto d = cnab::DataInformada(r, 176, 181, "ddmmyy", "data do crédito")) t.DataCredito = *d;
  t.ValorDespesaCobranca = cnab::Valor(r, 182, 188, "valor da tarifa");
  t.ValorOutrasDespesas = cnab::Valor(r, 189, 201, "outras despesas");
  // The amounts two by two, in the order they are checked.
  std::tie(t.ValorIOF, t.ValorAbatimento) =
      cnab::DoisValores(r, {215, 227, "valor do IOF"}, {228, 240, "valor do abatimento"});
  std::tie(t.ValorDesconto, t.ValorRecebido) =
      cnab::DoisValores(r, {241, 253, "valor do desconto"}, {254, 266, "valor recebido"});
  std::tie(t.ValorMoraJuros, t.ValorOutrosCreditos) =
      cnab::DoisValores(r, {267, 279, "juros de mora"}, {280, 292, "outros recebimentos"});

  const bool liquidacao =
      codigo == 5 || codigo == 6 || codigo == 7 || codigo == 8 || codigo == 15 || codigo == 46;
  if (liquidacao) {
    if (convenio7) {
      Atribuir(t.CodigoLiquidacao, r.Raw(109, 110, "comando"));
    } else {
      // The code without its leading zero.
      const char texto[2] = {static_cast<char>('0' + codigo / 10), static_cast<char>('0' + codigo % 10)};
      Atribuir(t.CodigoLiquidacao, codigo < 10 ? std::string_view(texto + 1, 1) : std::string_view(texto, 2));
    }
    Copiar(t.CodigoLiquidacaoDescricao, DescricaoDoTipo(leitura.c240, t.OcorrenciaOriginal.Tipo));
  }

  const bool comMotivo = (codigo >= 2 && codigo <= 10) || (!convenio7 && codigo >= 85);
  if (!comMotivo) return;
  const std::string_view motivo =
      convenio7 ? r.Raw(87, 88, "natureza do recebimento") : r.Raw(81, 82, "natureza do recebimento");
  // A blank motive is no motive.
  if (Trim(motivo).empty()) return;
  int numero;
  if (convenio7)
    numero = static_cast<int>(r.IntOr(87, 88, 0, "natureza do recebimento"));
  else if (DigitoDecimal(motivo[0]) && DigitoDecimal(motivo[1]))  // the usual motive; anything else as Int reads it
    numero = (motivo[0] - '0') * 10 + (motivo[1] - '0');
  else
    numero = static_cast<int>(r.Int(81, 82, "natureza do recebimento"));
  // The title's first motive (a CNAB 400 detail has one): room for exactly
  // one, which is what growing an empty list gives, made without the
  // general growth's path.
  if (t.MotivoRejeicaoComando.capacity() == 0) t.MotivoRejeicaoComando.reserve(1);
  if (t.DescricaoMotivoRejeicaoComando.capacity() == 0) t.DescricaoMotivoRejeicaoComando.reserve(1);
  if (const auto texto = DescricaoDoMotivo(leitura.c240, t.OcorrenciaOriginal.Tipo, numero)) {
    t.AcrescentarMotivo(motivo, *texto);
  } else {
    t.MotivoRejeicaoComando.emplace_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, numero));
  }
}

}  // namespace bol

namespace bol {


// The CNAB 400 return grammar (see TBolRegraRetorno): details "1" (and
// "7" with a seven-digit agreement), each followed by its records "5",
// which the readers skip: their fields are the bank's, free text, and they
// stand right after the detail.
namespace {
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, cnab::kCamposDetalhe400Tarifa7},
    {'5', TBolPapelRetorno::Anexo, false, {}, "1"},
};
inline constexpr TBolRegraRetorno kGramatica400Convenio7[] = {
    {'1', TBolPapelRetorno::Titulo, false, cnab::kCamposDetalhe400Tarifa7},
    {'7', TBolPapelRetorno::Titulo, false, cnab::kCamposDetalhe400Tarifa7},
    {'5', TBolPapelRetorno::Anexo, false, {}, "17"},
};
// CNAB 240: the generic segments, with the bank's number in segment T and
// its own use of the tail of segment U.
inline constexpr TBolRegraRetorno kGramatica240[] = {
    {'T', TBolPapelRetorno::Titulo, false, cnab::kCamposSegmentoTBrasil},
    {'U', TBolPapelRetorno::Complemento, true, cnab::kCamposSegmentoUBrasil},
    {'W', TBolPapelRetorno::Anexo},
    {'Y', TBolPapelRetorno::Anexo},
};
}  // namespace

TBolGramaticaRetorno TBolBancoBrasil::GramaticaRetorno240() const { return kGramatica240; }

TBolGramaticaRetorno TBolBancoBrasil::GramaticaRetorno400() const {
  // Read before or after the reading: the same agreement decides both.
  return Utf8Length(Trim(BolBanco()->BolBoleto()->Cedente().Convenio)) >= 7 ? TBolGramaticaRetorno(kGramatica400Convenio7)
                                                                           : TBolGramaticaRetorno(kGramatica400);
}

}  // namespace bol
