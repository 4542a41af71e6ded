#pragma once
// Bank layouts of the Unicred family: the family base TBolBancoUnicredRS and
// Unicred do Brasil, bank 136 (TBolBancoUnicredES).
//
// No bank number selects the family base: it holds the construction values
// and the hooks bank 136 keeps (the "nosso número" check digit text, the
// barcode free field, the beneficiary code of the CNAB 240 headers and the
// interest, discount and fine codes of the CNAB 240 detail).
//
// Bank 136 is split by subject:
//   BolBancoUnicred.cpp         construction, check digit, barcode free field,
//                               printed "nosso número", the family hooks
//   BolBancoUnicredRemessa.cpp  CNAB 400 header and detail; CNAB 240 file and
//                               batch headers and segments P, Q and R (the
//                               generic trailers close both files)
//   BolBancoUnicredRetorno.cpp  CNAB 400 reader; the hooks of the generic
//                               CNAB 240 reader
//   BolBancoUnicredTabelas.cpp  remittance commands, return occurrences,
//                               movement complements, liquidation channels
//
// The "nosso número" is ten digits, its check digit one (modulo 11, weights
// 2 to 9 from the right, remainders 0 and 1 giving 0).
//
// Numbers that do not fit their field (an account of more than seven
// significant digits in the CNAB 400 detail, protest days above 99, an agency
// of more than four digits in the barcode) raise EBolError naming the field:
// a cut number would name another account or another term.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol::reg {
class LineReader;
}

namespace bol {

// Unicred RS (bank 091): the family base that bank 136 builds on.
class TBolBancoUnicredRS : public TBolBancoClass {
 public:
  explicit TBolBancoUnicredRS(TBolBanco* AOwner);

  // "0" when the remainder of the sum is 1, else the calculator's digit.
  std::string FormatarDigitoNossoNumero() override;
  // Agency (4 digits), the last ten characters of account and account digit
  // (zero-filled to 10), "nosso número" (10) and its check digit (1).
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // The beneficiary code fills positions 59-72 of the file header.
  std::string DefineCodigoCedenteHeader240() override;
  // CNAB 240 detail codes: interest "1" per day, "2" monthly rate, "4" daily
  // rate, "5" (exempt) for any other; discount "1" for any discount, "0"
  // without; fine "1" fixed amount, "2" percentage, "3" exempt.
  std::string DefineCodigoMoraJuros(const TBolTitulo& ATitulo) override;
  std::string DefineCodigoDesconto(const TBolTitulo& ATitulo) override;
  std::string DefineCodigoMulta(const TBolTitulo& ATitulo) override;
};

// Unicred do Brasil, bank 136.
class TBolBancoUnicredES : public TBolBancoUnicredRS {
 public:
  explicit TBolBancoUnicredES(TBolBanco* AOwner);

  // ---- Numbering and printed fields (BolBancoUnicred.cpp) -----------------
  // The check digit weighs the "nosso número" alone.
  std::string MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) override;
  // "0000012345-5".
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;

  // ---- Codes (BolBancoUnicredTabelas.cpp) ---------------------------------
  // Protest or negativation code of the CNAB 240 detail, from
  // CodigoNegativacao: "1" and "2" protest in calendar or business days, "3"
  // do not protest, "4" and "5" negativation in calendar or business days,
  // "6" do not negativate, "0" none.
  std::string DefineCodigoProtesto(const TBolTitulo& ATitulo) override;
  // Remittance command of a type in the boleto's LayoutRemessa; "01" for a
  // type without one.
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) override;
  // Return occurrences: code to type and back (inverse over the table; an
  // unknown code reads as toRetornoOutrasOcorrencias, whose code is "02").
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  // The remittance text of a command type, else the return text of the
  // type's code; empty for a code without a text.
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // CNAB 400 remittance code read back in a return; toRemessaRegistrar else.
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // Text of a movement complement code as the file writes it ("08", "A5",
  // "101"): it begins with the code. "00" is "00 - Sem Complemento a
  // informar"; a code without a row (or below 1) gives an empty text.
  static std::string CodComplementoMovimento(std::string_view Codigo);
  // Text of a liquidation channel ("333 Pix"); empty for a channel without a
  // row.
  static std::string CodigoLiquidacaoDescricao(int Codigo);

  // ---- Remittance (BolBancoUnicredRemessa.cpp) ----------------------------
  // The generic CNAB 400 header, with "UNICRED" as bank name when
  // LayoutVersaoLote is 944.
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1". With MultaValorFixo the title's CodigoMulta becomes
  // cmValorFixo once the record is written; a refused field appends nothing
  // and changes nothing.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  // File header and batch header joined by CR LF (the 944 switch: "UNICRED"
  // and batch version 044). A ContaDigito of two characters with a blank
  // DigitoVerificadorAgenciaConta gives its last character to it.
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  // Segments P, Q and, with a fine, R, joined by CR LF, numbered on from the
  // segments already in the batch (QtdRegsLote, which the generic trailers
  // count). Refuses a protest or negativation code
  // without days ("Informar a propriedade DiasDeProtesto !", "Informar a
  // propriedade DiasDeNegativacao !"). For a beneficiary in "SC" the title's
  // NumeroDocumento becomes the first ten characters of the trimmed number,
  // right-aligned in fifteen, once the segments are written.
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;

  // ---- Returns (BolBancoUnicredRetorno.cpp) -------------------------------
  // Both readers set TamanhoMaximoNossoNum to 17 (CNAB 400) or 19 (CNAB 240)
  // while they read and back to 10 on every way out. On failure the title
  // list is left empty (EBolError naming the line).
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  // Details "1" start titles; a record "5" follows its title and is skipped.
  TBolGramaticaRetorno GramaticaRetorno400() const override;
  // The generic segments, but for the movement complement at 214-221: one
  // code of up to three characters (101, E10), not five pairs.
  TBolGramaticaRetorno GramaticaRetorno240() const override;
  void LerRetorno240(const TBolLinhasRetorno& ARetorno) override;
  // Segment T as the generic reader takes it, keeping the file's own code.
  void LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  // Segment U as the generic reader takes it; its net credit (93-107) is,
  // by the bank's layout, the amount paid (78-92) less the fee of segment T
  // (199-213): a line where it is not is damaged and refused.
  void LerRetorno240SegmentoU(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  // Hooks of the generic CNAB 240 reader.
  int DefinePosicaoNossoNumeroRetorno() override;  // 39 in CNAB 240, else 71
  std::string DefineSeuNumeroRetorno(std::string_view ARetorno) override;
  // The document number is the base's: 59-73.
  // Position 18 "1": the CPF of 22-32; else the CNPJ of 19-32 (digits).
  std::string DefinerCnpjCPFRetorno240(std::string_view ARetorno) override;
  // Positions 214-221 trimmed as one motive, with its complement text. The
  // bank's table is closed: the field is blank, or holds one of its codes
  // as the bank writes it ("08", "A5", "101"); anything else is a shifted
  // line, refused (EBolError).
  void DefineRejeicaoComplementoRetorno(std::string_view ALinha, TBolTitulo& Titulo) override;
  // Whether `codigo` is a code of the complement table, exactly as written.
  static bool ComplementoDaTabela(std::string_view codigo);
  // Segment U 108-110: the liquidation channel and its text; the generic
  // "other expenses" of 108-122 are not expenses in this layout (zero).
  void DefineCanalLiquidacaoRetorno240(std::string_view ALinha, TBolTitulo& Titulo) override;

 private:
  void LerDetalhe400(const reg::LineReader& ALinha, TBolTitulo& ATitulo);
  // Keeps the file's occurrence code in CodigoOriginal when the tables give
  // another code back for the title's type.
};

}  // namespace bol
