#pragma once
// Bank layouts of the Cresol family: the base TBolBancoCresolSCRS and bank
// 133, TBolBancoCresol, built on it.
//
// The family is split by subject:
//   BolBancoCresol.cpp         construction, the "nosso número" check digit,
//                              the barcode, the printed fields
//   BolBancoCresolRemessa.cpp  CNAB 400 header, detail "1" and message record
//                              "2" (family base); CNAB 240 header name and
//                              segments P, Q and R (bank 133)
//   BolBancoCresolRetorno.cpp  CNAB 400 reader (family base), the hooks of the
//                              generic CNAB 240 reader (bank 133)
//   BolBancoCresolTabelas.cpp  occurrence codes and texts, remittance command
//                              codes, motive texts
//
// The CNAB 400 trailer and the CNAB 240 headers and trailers are the generic
// ones of TBolBancoClass; every other record is the family's own.
//
// Numbers that do not fit their field (an agency of more than five digits in
// a CNAB 400 detail, protest days above 99, a postal code of more than eight
// digits) raise EBolError naming the record, the field and its positions; they
// are never cut. Postal codes go into the records as their eight digits.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

// Cresol SC/RS: a correspondent layout that presents itself as Bradesco (237)
// with correspondent number 133. No bank number selects it; it holds what
// bank 133 shares with it: the CNAB 400 side, the check digit, the barcode,
// the printed beneficiary code and the occurrence and motive tables.
class TBolBancoCresolSCRS : public TBolBancoClass {
 public:
  explicit TBolBancoCresolSCRS(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields (BolBancoCresol.cpp) ---------
  // Carteira + NossoNumero weighed 2 to 7 from the rightmost digit; the
  // remainder modulo 11 gives "P" for 1, "0" for 0, else 11 minus it.
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // Bank, "9", due-date factor, value (10), agency (4), carteira (2), "nosso
  // número" (11), account (7), "0", with the general check digit at position
  // 5. An agency above 9999, a carteira that is not two digits or a "nosso
  // número" that is not eleven raise EBolError naming the field.
  std::string MontarCodigoBarras(const TBolTitulo& ATitulo) override;
  // "3099-5/1234567-8": agency as an integer zero-filled to 4, its digit,
  // account and its digit.
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;
  // Eleven zeros and "0" only when the bank issues the boletos and the title
  // has no "nosso número" (its digits read as zero); otherwise the title's
  // "nosso número" and its check digit ("0" when it is empty).
  TBolNossoNumeroRemessa DefineNossoNumeroRemessa(const TBolTitulo& ATitulo) override;

  // ---- Occurrence and motive tables (BolBancoCresolTabelas.cpp) -----------
  // Return codes: the table of the component's LayoutRemessa first, then the
  // one both layouts share; a code in neither is toRetornoOutrasOcorrencias.
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  // The code of a type looked up the same way; "02" for a type without one
  // (so toRetornoOutrasOcorrencias reads "02"; the readers then keep the
  // file's own code as OcorrenciaOriginal.CodigoOriginal).
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  // The text of TipoOcorrenciaToCod's code, or empty.
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // Motive texts by the occurrence type and the motive code as the file
  // writes it ("08", "A1"): numeric codes compare as integers, letter codes
  // as written. An unlisted code of a known group gives the code (two
  // characters) and " - Outros Motivos"; of a type without a group, and in
  // the group of the negativation refusals, " - Motivos não identificados".
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia,
                                           std::string_view CodMotivo) override;
  // Command code of the CNAB 400 detail (109-110); "01" for any other type.
  static std::string_view CodigoComando400(TBolTipoOcorrencia TipoOcorrencia);

  // ---- CNAB 400 remittance (BolBancoCresolRemessa.cpp) --------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1" and, for a title with two or more message lines, the message
  // record "2". Both are built before either is appended: a refused field
  // appends nothing.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  // The message record "2" (lines 2 to 5 of Mensagem), upper-cased, numbered
  // nRegistro + 1; empty for a title with fewer than two lines.
  std::string MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) override;
  // The family base has no CNAB 240 detail of its own: "Não permitido para o
  // layout deste banco." (bank 133 writes its segments).
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;

  // ---- CNAB 400 return (BolBancoCresolRetorno.cpp) ------------------------
  // Checks the header's bank and, without LeCedenteRetorno, the agency and
  // account of the first detail and the company code against the
  // beneficiary's Convenio; reads every detail "1" into a title. All or
  // nothing: on any failure the title list is left empty and the
  // beneficiary and the component's header fields as they were.
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  // Details "1" start titles; a record "7" follows its title and is skipped.
  TBolGramaticaRetorno GramaticaRetorno400() const override;
  // The generic detail, then the file's own code kept when the tables do not
  // give it back.
  void LerRetorno400Transacao1(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  // Occurrence 19: the answer at 295. Otherwise the five codes at 319-328:
  // the first always for occurrences 02, 06, 09, 10, 15 and 17, else when it
  // is not "00" ("00" with "Sem Motivo" when it is); the others when neither
  // "00" nor blank. A blank first code reads as "00".
  void LerRetorno400Motivos(const reg::LineReader& ALinha, TBolTitulo& ATitulo,
                            int64_t CodOcorrencia) override;
};

// Cresol, bank 133.
class TBolBancoCresol : public TBolBancoCresolSCRS {
 public:
  explicit TBolBancoCresol(TBolBanco* AOwner);

  // "00000000001-1": NossoNumero, "-", check digit.
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  // "1" (fixed amount) when there is no fine or the fine is an amount
  // (MultaValorFixo), "2" (percentage) otherwise.
  std::string DefineCodigoMulta(const TBolTitulo& ATitulo) override;
  // 38 in CNAB 240 returns, 71 in CNAB 400.
  int DefinePosicaoNossoNumeroRetorno() override;

  // ---- CNAB 240 remittance (BolBancoCresolRemessa.cpp) --------------------
  // Starts a remittance: the segment counter goes to zero.
  void IniciarRemessa() override;
  // The generic file and batch headers with the bank name "CRESOL
  // CONFEDERAÇÃO" (Nome is restored afterwards, also on failure); starts a
  // new batch.
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  // Segments P and Q, and R for a second or third discount or a fine, joined
  // by CR LF and numbered on in the batch; the batch's record count follows
  // the segments written. Settles the title's CodigoMora (interest without a
  // code: "1" per day, "2" monthly rate, else "Informar CodigoMoraJuros
  // (cjValordia/cjTaxaMensal) !") and the payer's Pessoa (from the length of
  // the payer's document). A refused field changes nothing: not the title,
  // not the counter.
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;

  // ---- CNAB 240 return (BolBancoCresolRetorno.cpp) ------------------------
  // The generic reader's segment T without the carteira (the segment has
  // none), then the file's own code kept when the tables do not give it back.
  void LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  // The motive codes at 214-223 that are neither blank nor "00", each with
  // its text from the motive table (looked up by the code as written).
  void DefineRejeicaoComplementoRetorno(std::string_view ALinha, TBolTitulo& Titulo) override;

  // Segments written into the current CNAB 240 batch.
  int64_t NumeroSequencialRegistroNoLote() const { return FNumeroSequencialRegistroNoLote; }

 protected:
  int64_t FNumeroSequencialRegistroNoLote = 0;
};

}  // namespace bol
