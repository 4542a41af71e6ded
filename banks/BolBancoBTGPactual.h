#pragma once
// Bank layout of BTG Pactual, bank 208: CNAB 240 only.
//
// The layout is split by subject:
//   BolBancoBTGPactual.cpp         construction, the "nosso número" check
//                                  digit ("P" for remainder 1), the barcode
//                                  free field, printed fields, the CNAB 400
//                                  refusals and the return hooks
//   BolBancoBTGPactualRemessa.cpp  CNAB 240 remittance: file and batch
//                                  headers, segments P and Q of every title
//                                  with R and S when the title needs them,
//                                  batch and file trailers
//   BolBancoBTGPactualTabelas.cpp  return occurrences, rejection motives,
//                                  liquidation and write-off channels,
//                                  tariffs, remittance movement codes
//
// CNAB 240 returns go through the generic reader of TBolBancoClass with this
// layout's hooks. CNAB 400 is refused both ways with "Não permitido para o
// layout CNAB400 deste banco.".
//
// The remittance records' texts are written upper case without accents (the
// remittance export also turns the component's RemoveAcentosArqRemessa on
// for this bank). Numbers that do not fit their
// field (protest days above 99, write-off days above 999, an account of more
// than twelve digits, a postal code of more than eight) raise EBolError
// naming the record, the field and its positions; they are never cut.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

class TBolBancoBTGPactual : public TBolBancoClass {
 public:
  explicit TBolBancoBTGPactual(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields (BolBancoBTGPactual.cpp) -----
  // The base calculator (Carteira + NossoNumero, weights 2 to 7, modulo 11)
  // with the remainder 1 written "P" and the remainder 0 written "0".
  std::string FormatarDigitoNossoNumero() override;
  // Agency (4, as stored), carteira (2), "nosso número" (11), the last seven
  // characters of the account and "0". A carteira that is not an integer
  // raises EBolError.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // "001/00000000001-2": carteira as an integer in three digits, "/", the
  // "nosso número", "-", its check digit. A carteira that is not an integer
  // raises EBolError.
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  // The last four characters of the agency, "/", the beneficiary code.
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;
  // The agency and account digits may be empty for this bank.
  void EhObrigatorioAgenciaDV() override {}
  void EhObrigatorioContaDV() override {}

  // ---- Return hooks (BolBancoBTGPactual.cpp) ------------------------------
  // The "nosso número" of segment T starts at 47 (11 characters).
  int DefinePosicaoNossoNumeroRetorno() override { return 47; }
  // Segment U positions 158-159, 160-161, 162-165 as "dd/mm/yyyy".
  std::string DefineDataOcorrenciaRetorno(std::string_view ARetorno) override;
  // The document number of segment T: positions 59-73. The due date follows
  // at 74, so the twenty characters of TamanhoNumeroDocumento would carry
  // five of its digits.
  std::string DefineNumeroDocumentoRetorno(std::string_view ARetorno) override;
  // The beneficiary's document of the file header (19-32): a CPF (type "1"
  // at position 18) is its last eleven digits, as the beneficiary holds it;
  // a CNPJ the fourteen.
  std::string DefinerCnpjCPFRetorno240(std::string_view ARetorno) override;
  // The generic segments, but for the payment date this layout takes from
  // segment U 158-165: declared a date, as the other dates are.
  TBolGramaticaRetorno GramaticaRetorno240() const override;
  // The base segment T, then the file's own occurrence code is kept as
  // OcorrenciaOriginal.CodigoOriginal when the tables do not give it back
  // (an unknown code, or 62, which reads as the type of 63).
  void LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;

  // ---- CNAB 400: refused --------------------------------------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  void GerarRegistroTrailler400(TBolLinhas& ARemessa) override;
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;

  // ---- Occurrence and motive tables (BolBancoBTGPactualTabelas.cpp) -------
  // A code below 1 is toTipoOcorrenciaNenhum, a code not listed
  // toRetornoOutrasOcorrencias.
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  // The code of a type ("63" for the type of 62 and 63); empty for a type
  // not listed.
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  // The text of the type's code; empty for codes without one.
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // Rejection motives (entries confirmed or refused, refused instructions
  // and changes; an unlisted code gives "XX-Outros motivos"), liquidation and
  // write-off channels, tariffs; any other code or type an empty text.
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
  // Movement code of the remittance segments: "01" for every command without
  // its own.
  static std::string_view CodigoMovimento(TBolTipoOcorrencia TipoOcorrencia);

  // ---- CNAB 240 remittance (BolBancoBTGPactualRemessa.cpp) ----------------
  // The batch counter and total are the base's QtdRegsLote and
  // VlrRegsCobranca, cleared by the base IniciarRemessa.
  // File header and batch header joined by CR LF; starts a new batch.
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  // Segments P and Q, then R (a fine or messages) and S (more than two
  // message lines), joined by CR LF and numbered on in the batch; adds the
  // title's value to the batch total. A refused field changes nothing: not
  // the counter, not the total.
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  // Batch trailer (counter + 2 records, the total) and file trailer
  // (counter + 4 records) joined by CR LF; the counter and the total go back
  // to zero, also when a trailer fails.
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa) override;

  // The sum of ValorDocumento of the titles written into the current batch
  // (the batch's segments are counted in QtdRegsLote).
  Money ValorTotalLote() const { return VlrRegsCobranca; }
};

}  // namespace bol
