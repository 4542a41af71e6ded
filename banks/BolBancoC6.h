#pragma once
// Bank layout of C6 Bank, bank 336: CNAB 400 remittances, read back by the
// generic CNAB 400 return reader with this bank's occurrence tables.
//
// The layout is split by subject:
//   BolBancoC6.cpp         construction, the "nosso número" check digit (a
//                          remainder of 1 gives the letter "P"), the barcode
//                          free field, the printed "nosso número"
//   BolBancoC6Remessa.cpp  CNAB 400 header, detail "1" (444 characters with an
//                          NF-e key) and message record "2"; the generic
//                          trailer closes the file
//   BolBancoC6Tabelas.cpp  remittance and return occurrence codes, rejection
//                          motives
//
// The bank has no CNAB 240 layout: a CNAB 240 remittance is refused with "Não
// permitido para o layout deste banco." instead of a file of generic headers
// and empty title lines.
//
// Numbers that do not fit their field (an account or beneficiary code longer
// than twelve characters, a payer's document over fourteen digits, protest
// days above 99) raise EBolError naming the record, the field and its
// positions; they are never cut.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <string>

#include "boleto/BolBancoClass.h"

namespace bol {

// C6 Bank, bank 336.
class TBolBancoC6 : public TBolBancoClass {
 public:
  explicit TBolBancoC6(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields (BolBancoC6.cpp) -------------
  // The check digit of Carteira + NossoNumero, weights 2 to 7 from the right:
  // "P" for a remainder of 1, "0" for 0, else 11 minus the remainder.
  std::string FormatarDigitoNossoNumero() override;
  // The digits of CodigoCedente (12), NossoNumero (10), Carteira (2), and "4"
  // when the beneficiary issues the boletos, "3" otherwise. A code of more
  // than twelve digits raises EBolError.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // "0" + Carteira + NossoNumero + check digit, e.g. "02000000000016".
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;

  // ---- CNAB 400 remittance (BolBancoC6Remessa.cpp) ------------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1" and, when the title has more than one message line, the
  // message record "2" after it. Both are built before either is appended:
  // a refused field leaves the remittance as it was. A kind of document whose
  // code is not two characters is refused.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  // Message record "2" with lines 2 to 5 of Mensagem, numbered nRegistro + 1;
  // empty with one message line or none.
  std::string MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) override;

  // ---- CNAB 240: refused ---------------------------------------------------
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;

  // ---- Occurrence and motive tables (BolBancoC6Tabelas.cpp) ---------------
  // A return code not listed gives toRetornoOutrasOcorrencias; a type not
  // listed gives "02" and "02-Entrada Confirmada".
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // Remittance commands: "01" (register) for any command without a code of
  // its own; a code not listed reads as toRemessaRegistrar.
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) override;
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // The bank's four-digit motives: first those of the occurrence type, then
  // those common to every type; any other code gives the code zero-filled to
  // four and " - Outros Motivos". The text-code form stays the base one (the
  // generic reader's two-character motives get an empty text).
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
};

}  // namespace bol
