// C6 Bank (336) CNAB 400 remittance records: header, detail "1" (with the
// NF-e key after position 400 when the title carries one) and message record
// "2". The generic trailer ("9", blanks, sequence) closes the file.
//
// Each record is a position table of the record engine, as the bank's layout
// gives it. The values a record needs are gathered once per title into a
// context; the sources read views into it or into the title, so no field
// allocates. Every record's texts are written upper case without accents.
#include <cstdint>

#include "banks/BolBancoC6.h"
#include "banks/BolBancoComum.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using namespace bol::reg;
using banco_comum::DesteSeculo;

// ---------------------------------------------------------------------------
// Header

struct Header400 {
  const TBolCedente* ced = nullptr;
  TDate data = 0;  // today
  std::int64_t numeroRemessa = 0;
};

constexpr Field<Header400> kHeader400[] = {
    {"identificação do registro, do arquivo e literal remessa", 1, 11, Alpha, Lit("01REMESSA01")},
    {"literal serviço", 12, 19, Alpha, Lit("COBRANCA")},
    {"brancos", 20, 26, Alpha, Blanks},
    // As stored, zero-filled on the left: the code is not reduced to digits.
    {"código do beneficiário", 27, 38, Num,
     [](const Header400& c) { return std::string_view(c.ced->CodigoCedente); }, Fail},
    {"brancos", 39, 46, Alpha, Blanks},
    {"nome da empresa", 47, 76, Alpha, [](const Header400& c) { return std::string_view(c.ced->Nome); }},
    {"número do banco", 77, 79, Num, Lit("336")},
    {"brancos", 80, 94, Alpha, Blanks},
    {"data de gravação", 95, 100, Date("ddmmyy"), [](const Header400& c) { return c.data; }},
    {"brancos", 101, 108, Alpha, Blanks},
    {"conta corrente", 109, 120, Num, [](const Header400& c) { return std::string_view(c.ced->Conta()); }, Fail},
    {"brancos", 121, 386, Alpha, Blanks},
    {"número da remessa", 387, 394, Num, [](const Header400& c) { return c.numeroRemessa; }},
    {"número sequencial do registro", 395, 400, Num, Lit("000001")},
};
static_assert(Covers(kHeader400, 400));
constexpr Record kRegHeader400{"header CNAB 400", 400, kHeader400, Upper};

// ---------------------------------------------------------------------------
// Detail "1"

struct Detalhe400 {
  const TBolTitulo* t = nullptr;
  const TBolCedente* ced = nullptr;
  std::string tipoInscricaoCedente;  // DefineTipoInscricaoCedente
  std::string nossoNumero;           // "0" + NossoNumero + check digit, or empty
  std::string ocorrencia;            // TipoOcorrenciaToCodRemessa
  std::string especie;               // DefineEspecieDoc
  std::string instrucoes;            // DefineInstrucoesProtesto
  std::string tipoSacado;            // DefineTipoInscricaoSacado
  TDate dataDesconto = 0, dataMulta = 0, dataMora = 0;
  std::int64_t codigoMulta = 0;
  std::int64_t percentualMulta = 0;
  std::int64_t sequencia = 0;
};

const TBolTitulo& T(const Detalhe400& c) { return *c.t; }

constexpr Field<Detalhe400> kDetalhe400[] = {
    {"tipo de registro", 1, 1, Num, Lit("1")},
    {"tipo de inscrição do beneficiário", 2, 2, Num, Lit("0")},
    {"tipo de inscrição do beneficiário", 3, 3, Num, cnab::Membro<&Detalhe400::tipoInscricaoCedente>, Fail},
    {"CNPJ/CPF do beneficiário", 4, 17, Num,
     [](const Detalhe400& c, Scratch& s) { return s.Digits(c.ced->CNPJCPF()); }, Fail},
    {"conta corrente", 18, 29, Num, [](const Detalhe400& c) { return std::string_view(c.ced->Conta()); }, Fail},
    {"brancos", 30, 37, Alpha, Blanks},
    {"uso da empresa", 38, 62, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).NumeroDocumento); }},
    {"nosso número", 63, 74, Alpha, cnab::Membro<&Detalhe400::nossoNumero>, Fail},
    {"brancos", 75, 82, Alpha, Blanks},
    {"código do banco", 83, 85, Alpha,
     [](const Detalhe400& c) { return std::string_view(T(c).Carteira() == "20" ? "336" : ""); }},
    {"brancos", 86, 106, Alpha, Blanks},
    {"carteira", 107, 108, Num, [](const Detalhe400& c) { return std::string_view(T(c).Carteira()); }, Fail},
    {"código de ocorrência", 109, 110, Num, cnab::Membro<&Detalhe400::ocorrencia>, Fail},
    {"seu número", 111, 120, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).SeuNumero); }},
    {"data de vencimento", 121, 126, Date("ddmmyy"), [](const Detalhe400& c) { return T(c).Vencimento(); }},
    {"valor do título", 127, 139, Num(2), [](const Detalhe400& c) { return T(c).ValorDocumento(); }},
    {"brancos", 140, 147, Alpha, Blanks},
    {"espécie do título", 148, 149, Alpha, cnab::Membro<&Detalhe400::especie>, Fail},
    {"aceite", 150, 150, Alpha, Lit("N")},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Detalhe400& c) { return T(c).DataDocumento; }},
    {"instruções", 157, 160, Alpha, cnab::Membro<&Detalhe400::instrucoes>, Fail},
    {"juros de mora", 161, 173, Num(2), [](const Detalhe400& c) { return T(c).ValorMoraJuros; }},
    {"data limite do desconto", 174, 179, Date("ddmmyy"), cnab::Membro<&Detalhe400::dataDesconto>},
    {"valor do desconto", 180, 192, Num(2), [](const Detalhe400& c) { return T(c).ValorDesconto; }},
    {"data da multa", 193, 198, Date("ddmmyy"), cnab::Membro<&Detalhe400::dataMulta>},
    {"brancos", 199, 205, Alpha, Blanks},
    {"valor do abatimento", 206, 218, Num(2), [](const Detalhe400& c) { return T(c).ValorAbatimento; }},
    {"tipo de inscrição do pagador", 219, 220, Num, cnab::Membro<&Detalhe400::tipoSacado>, Fail},
    {"CNPJ/CPF do pagador", 221, 234, Num,
     [](const Detalhe400& c, Scratch& s) { return s.Digits(T(c).Sacado->CNPJCPF); }, Fail},
    {"nome do pagador", 235, 274, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->NomeSacado); }},
    {"endereço do pagador", 275, 314, Alpha,
     [](const Detalhe400& c, Scratch& s) {
       const TBolSacado& p = *T(c).Sacado;
       return s.Append(p.Logradouro).Append(' ').Append(p.Numero).Append(' ').Append(p.Complemento).View();
     }},
    {"bairro do pagador", 315, 326, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->Bairro); }},
    // The postal code's eight digits: "01310-100" is 01310100.
    {"CEP do pagador", 327, 334, Num,
     [](const Detalhe400& c, Scratch& s) { return s.Digits(T(c).Sacado->CEP); }, Fail},
    {"cidade do pagador", 335, 349, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->Cidade); }},
    {"UF do pagador", 350, 351, Alpha, [](const Detalhe400& c) { return std::string_view(T(c).Sacado->UF); }},
    {"brancos", 352, 381, Alpha, Blanks},
    {"código da multa", 382, 382, Num, cnab::Membro<&Detalhe400::codigoMulta>},
    {"percentual de multa", 383, 384, Num, cnab::Membro<&Detalhe400::percentualMulta>},
    {"brancos", 385, 385, Alpha, Blanks},
    {"data de início dos juros", 386, 391, Date("ddmmyy"), cnab::Membro<&Detalhe400::dataMora>},
    {"dias para protesto", 392, 393, Num, [](const Detalhe400& c) { return T(c).DiasDeProtesto(); }},
    {"brancos", 394, 394, Alpha, Blanks},
    {"número sequencial do registro", 395, 400, Num, cnab::Membro<&Detalhe400::sequencia>},
};
static_assert(Covers(kDetalhe400, 400));
constexpr Record kRegDetalhe400{"detalhe CNAB 400", 400, kDetalhe400, Upper};

// Positions 401 to 444 of the detail of a title with an NF-e: the key of its
// first invoice, zero-filled on the left.
constexpr Field<std::string_view> kChaveNFe[] = {
    {"chave da NF-e", 1, 44, Num, [](const std::string_view& c) { return c; }, Fail},
};
constexpr Record kRegChaveNFe{"detalhe CNAB 400 (chave da NF-e, posições 401 a 444)", 44, kChaveNFe, Upper};

// ---------------------------------------------------------------------------
// Message record "2"

struct Mensagem400 {
  const TBolTitulo* t = nullptr;
  std::string_view linhas[4];  // lines 2 to 5 of Mensagem; empty when missing
  std::int64_t sequencia = 0;
};

template <int I>
std::string_view Linha(const Mensagem400& c) {
  return c.linhas[I];
}

constexpr Field<Mensagem400> kMensagem400[] = {
    {"tipo de registro", 1, 1, Num, Lit("2")},
    {"mensagem 1", 2, 81, Alpha, &Linha<0>, KeepWords},
    {"mensagem 2", 82, 161, Alpha, &Linha<1>, KeepWords},
    {"mensagem 3", 162, 241, Alpha, &Linha<2>, KeepWords},
    {"mensagem 4", 242, 321, Alpha, &Linha<3>, KeepWords},
    {"brancos", 322, 365, Alpha, Blanks},
    {"seu número", 366, 375, Alpha, [](const Mensagem400& c) { return std::string_view(c.t->SeuNumero); }},
    {"data de vencimento", 376, 381, Date("ddmmyy"), [](const Mensagem400& c) { return c.t->Vencimento(); }},
    {"valor do título", 382, 394, Num(2), [](const Mensagem400& c) { return c.t->ValorDocumento(); }},
    {"número sequencial do registro", 395, 400, Num, cnab::Membro<&Mensagem400::sequencia>},
};
static_assert(Covers(kMensagem400, 400));
constexpr Record kRegMensagem400{"mensagem CNAB 400", 400, kMensagem400, Upper};

// ---------------------------------------------------------------------------
// Values of the detail

// The fine as a whole percentage, half to even. A fine given as an amount
// (MultaValorFixo) becomes its share of the title's value (0 without a
// value). No fine, or a negative one, is 0.
std::int64_t PercentualMulta(const TBolTitulo& t) {
  if (!(t.PercentualMulta > 0)) return 0;
  const Money multa = Money::FromDouble(t.PercentualMulta);
  if (!t.MultaValorFixo) return DivRoundHalfEven(multa.Raw(), Money::kScale);
  const Money valor = t.ValorDocumento();
  if (!(valor > Money())) return 0;
  return DivRoundHalfEven(multa.Raw() * 100, valor.Raw());
}

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoC6::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  const Header400 c{&Cedente(), Today(), NumeroRemessa};
  ARemessa.emplace_back(cnab::Escritor().Write<kRegHeader400>(c));
}

void TBolBancoC6::GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) {
  const TBolCedente& cedente = Cedente();
  Detalhe400 d;
  d.t = &ATitulo;
  d.ced = &cedente;
  d.tipoInscricaoCedente = DefineTipoInscricaoCedente();
  if (cedente.IdentDistribuicao == TBolIdentDistribuicao::tbClienteDistribui)
    d.nossoNumero = "0" + ATitulo.NossoNumero() + CalcularDigitoVerificador(ATitulo);
  d.ocorrencia = TipoOcorrenciaToCodRemessa(ATitulo.OcorrenciaOriginal.Tipo);
  d.especie = DefineEspecieDoc(ATitulo);
  // A code of another width would shift every field after it.
  if (Utf8Length(d.especie) != 2)
    throw EBolError("Espécie de documento \"" + ATitulo.EspecieDoc.str() + "\" sem código de 2 caracteres no layout do " +
                    fNome + ".");
  d.instrucoes = DefineInstrucoesProtesto(ATitulo);
  d.tipoSacado = DefineTipoInscricaoSacado(ATitulo);
  d.dataDesconto = DesteSeculo(ATitulo.DataDesconto);
  d.dataMulta = DesteSeculo(ATitulo.DataMulta);
  d.dataMora = DesteSeculo(ATitulo.DataMoraJuros);
  d.codigoMulta = ATitulo.PercentualMulta > 0 ? 2 : 0;
  d.percentualMulta = PercentualMulta(ATitulo);
  d.sequencia = static_cast<std::int64_t>(aRemessa.size()) + 1;

  // Every line of the title is built before any is appended.
  LineWriter& w = cnab::Escritor();
  std::string detalhe(w.Write<kRegDetalhe400>(d));
  if (ATitulo.ListaDadosNFe().Count() > 0) {
    const std::string_view chave = ATitulo.ListaDadosNFe()[0].ChaveNFe;
    detalhe += w.Write<kRegChaveNFe>(chave);
  }
  std::string mensagem = MontaInstrucoesCNAB400(ATitulo, static_cast<int>(d.sequencia));
  aRemessa.push_back(std::move(detalhe));
  if (!mensagem.empty()) aRemessa.push_back(std::move(mensagem));
}

std::string TBolBancoC6::MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) {
  // The first line of Mensagem is not written; lines 2 to 5 are, and any
  // after the fifth are left out.
  if (ATitulo.Mensagem.size() <= 1) return {};
  Mensagem400 c;
  c.t = &ATitulo;
  for (std::size_t i = 0; i < 4; ++i)
    if (i + 1 < ATitulo.Mensagem.size()) c.linhas[i] = ATitulo.Mensagem[i + 1];
  c.sequencia = static_cast<std::int64_t>(nRegistro) + 1;
  return std::string(cnab::Escritor().Write<kRegMensagem400>(c));
}

// ---------------------------------------------------------------------------
// CNAB 240

std::string TBolBancoC6::GerarRegistroHeader240(int) { RecusarNoLayout(); }

std::string TBolBancoC6::GerarRegistroTransacao240(TBolTitulo&) {
  RecusarNoLayout();
}

}  // namespace bol
