#pragma once
// Bank layout of Banco BS2, bank 218: CNAB 400 remittances and returns.
//
// The layout is split by subject:
//   BolBancoBS2.cpp         construction, the "nosso número" check digit, the
//                           barcode free field, the printed fields, the
//                           refusal of CNAB 240
//   BolBancoBS2Remessa.cpp  CNAB 400 header and detail "1" (the generic
//                           trailer, "9", blanks and the sequence, closes the
//                           file as the bank's layout has it)
//   BolBancoBS2Retorno.cpp  CNAB 400 return reader
//   BolBancoBS2Tabelas.cpp  remittance commands, return occurrences, motives
//
// The bank has no CNAB 240 layout: writing and reading one are refused with
// "Não permitido para o layout deste banco.".
//
// Agency, beneficiary code and "nosso número" must be numbers: an empty or
// non-numeric one stops the remittance with EBolError naming it. Numbers that
// do not fit their field (an agency of five digits, a beneficiary code of
// nine, protest days above 99) are refused naming the record, the field and
// its positions; they are never cut nor let shift the record.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

// Banco BS2, bank 218.
class TBolBancoBS2 : public TBolBancoClass {
 public:
  explicit TBolBancoBS2(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields (BolBancoBS2.cpp) ------------
  // "Pagavel em qualquer banco até o vencimento."
  std::string GetLocalPagamento() override;
  // NossoNumero weighed 2 to 9 from the right, modulo 11: 11 minus the
  // remainder, "1" for a remainder of 0 or 1.
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // "001", CodigoCedente zero-filled to 10, the printed "nosso número" (11),
  // "8". A code longer than ten characters raises EBolError.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // Characters 2 to 11 of NossoNumero and the check digit.
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  // Agencia + "/" + CodigoCedente.
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;

  // ---- CNAB 400 remittance (BolBancoBS2Remessa.cpp) -----------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1"; appends nothing when a field is refused.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;

  // ---- CNAB 400 return (BolBancoBS2Retorno.cpp) ---------------------------
  // The header must be of bank 218 (else the file name followed by "não é um
  // arquivo de retorno do Banco Bs2"); every detail "1" between the header
  // and the last line becomes a title. The beneficiary is not compared with
  // the file. Defensive: a short detail or a damaged amount or date raises
  // EBolError naming the line; on any failure the title list is left empty
  // and DataArquivo as it was.
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  TBolGramaticaRetorno GramaticaRetorno400() const override;

  // ---- CNAB 240: refused ---------------------------------------------------
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  void LerRetorno240(const TBolLinhasRetorno& ARetorno) override;

  // ---- Occurrence and motive tables (BolBancoBS2Tabelas.cpp) --------------
  // A return code not listed gives toTipoOcorrenciaNenhum; a type not listed
  // gives "02" and "02 - Entrada Confirmada".
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // Remittance code to command (its own table, not the inverse of the
  // detail's codes); toRemessaRegistrar for a code not listed.
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // The command code of a detail (positions 110-111): "01" for any command
  // without a code of its own. TipoOcorrenciaToCodRemessa stays the base one.
  static std::string_view CodigoComandoRemessa(TBolTipoOcorrencia TipoOcorrencia);
  // Motive texts by occurrence type; a code not listed for its type gives the
  // code zero-filled to two and " - Outros Motivos".
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
};

}  // namespace bol
