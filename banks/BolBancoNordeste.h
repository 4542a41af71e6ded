#pragma once
// Bank layout of Banco do Nordeste, bank 004: CNAB 400 remittance (header,
// detail "1", the generic trailer) and return, the "nosso número" check digit,
// the barcode free field, the printed fields, the occurrence tables and the
// rejection motives.
//
// The bank reports the reasons of a rejected command not as codes but as 77
// one-character flags of the return detail, columns 280 to 356; the reader
// turns every flagged column n into the reason code n (two digits) and its
// text (MotivoRejeicaoColuna).
//
// CNAB 240: the bank has no remittance records of this layout, so its writers
// refuse with "Não permitido para o layout deste banco." instead of writing a
// file whose titles are empty lines. A CNAB 240 return is read by the generic
// reader with this layout's occurrence and motive tables.
//
// Numbers that do not fit their field (an agency or account of too many
// digits, a fine of 100% or more, protest days above 99, an instruction of
// three characters) raise EBolError naming the field; they are never cut.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

class TBolBancoNordeste : public TBolBancoClass {
 public:
  explicit TBolBancoNordeste(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields ------------------------------
  // The check digit weighs the "nosso número" alone, weights 2 to 8 from the
  // right, modulo 11 (11 minus the remainder, 0 for remainders 0 and 1).
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  std::string MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) override;
  // Agency (4), account (7), account digit (1), "nosso número" (7), its check
  // digit, the operation type of the carteira (2) and "000": the base builds
  // the barcode around it.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // "0000001-9".
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  // "0001 / 1234567-8".
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;
  // The operation type of the title's carteira.
  std::string MontarCampoCarteira(const TBolTitulo& ATitulo) override;

  // The bank's operation type of a carteira: "01" and "04" are "21", "02"
  // and "05" "41", "06" "31", "I" "51"; any other text as it is.
  static std::string CarteiraToTipoOperacao(std::string_view Carteira);
  // The reason text of a flag column of the return detail (280 to 356);
  // empty for any other column.
  static std::string_view MotivoRejeicaoColuna(int Coluna);

  // ---- Occurrence and motive tables ---------------------------------------
  // A return code not listed gives toRetornoOutrasOcorrencias; a type not
  // listed gives "02" and "02-Entrada Confirmada".
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // Remittance code to command; toRemessaRegistrar for a code not listed.
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // The command code of the remittance detail: "01" for every command
  // without its own.
  static std::string_view CodigoComando(TBolTipoOcorrencia TipoOcorrencia);
  // Motive texts by occurrence type; a code not listed for its type (or a
  // type without motives) gives the code (two digits at least) and
  // " - Outros Motivos".
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;

  // ---- CNAB 400 remittance ------------------------------------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1". Appends nothing when a field is refused.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;

  // ---- CNAB 400 return ----------------------------------------------------
  // Checks the header's bank and, through ValidarDadosRetorno, the agency,
  // account and document against the beneficiary (nothing while
  // LeCedenteRetorno is set; then the beneficiary takes them from the file).
  // Defensive: a short detail or a damaged amount or date raises EBolError
  // naming the line; on any failure the title list is left empty and the
  // beneficiary and the component's header fields as they were.
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  TBolGramaticaRetorno GramaticaRetorno400() const override;

  // ---- CNAB 240 remittance: not served ------------------------------------
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa) override;
};

}  // namespace bol
