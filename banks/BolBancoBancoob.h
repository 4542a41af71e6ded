#pragma once
// Bank layout of Sicoob, bank 756 (carteiras "1" and "3").
//
// The layout is split by subject:
//   BolBancoBancoob.cpp         construction, the "nosso número" check digit
//                               (weights 3, 1, 9, 7 from the left), the
//                               barcode free field, printed fields
//   BolBancoBancoobRemessa.cpp  CNAB 240 (file and batch headers, segments P,
//                               Q, R, S, trailers) and CNAB 400 (header and
//                               detail "1") remittance records
//   BolBancoBancoobRetorno.cpp  CNAB 240 (segments T, U, W) and CNAB 400
//                               return readers
//   BolBancoBancoobTabelas.cpp  occurrence, motive, tariff and movement tables
//
// The "nosso número" is eight digits: seven of number and one more that the
// title carries as it stands (the remittance screen stores 0 there). The
// check digit is computed from the first seven and never written into it.
//
// The CNAB 400 trailer is the generic one ("9", blanks, sequence); every other
// record is the bank's own.
//
// Numbers that do not fit their field (a beneficiary code of eight digits in
// the barcode's seven, protest days above 99, a postal code of more than eight
// digits, an account with more than eight significant digits in a CNAB 400
// detail) raise EBolError naming the field; they are never cut. Postal codes
// go into every record as their eight digits.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol::reg {
class LineReader;
}

namespace bol {

class TBolBancoob : public TBolBancoClass {
 public:
  explicit TBolBancoob(TBolBanco* AOwner);
  // A boleto printed from a stored number shows its first 8 characters.
  int TamanhoNossoNumeroImpresso() const override { return 8; }

  // ---- Numbering, barcode and printed fields (BolBancoBancoob.cpp) --------
  // Agency (4), beneficiary code (10) and the first seven digits of the
  // "nosso número", weighed 3, 1, 9, 7, 3 ... from the left; 11 minus the
  // remainder modulo 11, 10 and 11 written "0". Does not look at the carteira.
  // A character that is not a digit, or an agency or code longer than its
  // place, raises EBolError naming the field.
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // Carteira (1), agency (4), modality (2), beneficiary code (7), "nosso
  // número" (8), parcel (3): the base builds the barcode around it.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // Refuses a carteira other than "1" and "3" with "Carteira Inválida.\r\n
  // Utilize \"1\" ou \"3\".", then the base barcode.
  std::string MontarCodigoBarras(const TBolTitulo& ATitulo) override;
  // "3099/123456-7": agency, "/", the code without its last character, "-",
  // the last character.
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;

  // ---- Occurrence and motive tables (BolBancoBancoobTabelas.cpp) ----------
  // One set of tables for both layouts. A return code not listed gives
  // toRetornoOutrasOcorrencias; a type not listed gives "02" and
  // "02-CONFIRMAÇÃO ENTRADA TÍTULO", so the two directions are not inverse
  // (the readers keep the file's own code where they differ).
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // Rejection motives, liquidation and write-off channels, or tariffs, by the
  // occurrence type; an unlisted code of a known group gives the code (two
  // digits at least) and " - Outros Motivos"; any other type an empty text.
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
  // Remittance code (CNAB 400 numbering) to command; toRemessaRegistrar else.
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // Movement codes the writers put into their details: "01" for every
  // command without its own. The two layouts number the commands apart.
  static std::string_view CodigoMovimento240(TBolTipoOcorrencia TipoOcorrencia);
  static std::string_view CodigoMovimento400(TBolTipoOcorrencia TipoOcorrencia);

  // ---- CNAB 240 remittance (BolBancoBancoobRemessa.cpp) -------------------
  // Starts a remittance: the segment counter and the batch total go to zero.
  void IniciarRemessa() override;
  // File header and batch header joined by CR LF; starts a new batch (the
  // segment counter and the total go to zero).
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  // Segments P, Q, R and S joined by CR LF, numbered on in the batch. Sets the
  // payer's Pessoa from the length of the payer's document and settles the
  // title's CodigoMora (Algorithms of the layout); adds the title's value to
  // the batch total. A refused field changes nothing: not the title, not the
  // counter, not the total.
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  // Batch trailer and file trailer joined by CR LF, counted from the items of
  // ARemessa (the header and one item per title); clears the total.
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa) override;

  // ---- CNAB 400 remittance (BolBancoBancoobRemessa.cpp) -------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1"; "Carteira Inválida.\r\n" for an empty carteira. Does not
  // change the title; appends nothing when a field is refused.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;

  // ---- Returns (BolBancoBancoobRetorno.cpp) -------------------------------
  // Both readers fill the component's header fields and ListadeBoletos.
  // Without LeCedenteRetorno they check the file against the beneficiary
  // (document, agency, and the account in CNAB 240 or the beneficiary code in
  // CNAB 400, each compared as digits without leading zeros); with it they
  // take the beneficiary's identification from the file. Defensive: a short
  // line or a bad number raises EBolError naming the line; on any failure the
  // title list is left empty and the beneficiary and the component's header
  // fields as they were.
  void LerRetorno240(const TBolLinhasRetorno& ARetorno) override;
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  // The CNAB 240 reader writes only the titles it is given (their payers in
  // the list's arenas); the CNAB 400 one does not read in parts.
  bool LeRetornoEmPartes() const override { return true; }
  // Details "1" only.
  TBolGramaticaRetorno GramaticaRetorno400() const override;

  // Segments written into the current CNAB 240 batch, and the sum of their
  // titles' ValorDocumento.
  int64_t NumeroSequencialRegistroNoLote() const { return FNumeroSequencialRegistroNoLote; }
  Money ValorTotalDocs() const { return fpValorTotalDocs; }

 protected:
  int64_t FNumeroSequencialRegistroNoLote = 0;
  Money fpValorTotalDocs;

 private:
  // Return lines into a title (BolBancoBancoobRetorno.cpp).
  void LerOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo);
  void LerSegmentoT(const reg::LineReader& l, TBolTitulo& t);
  void LerSegmentoU(const reg::LineReader& l, TBolTitulo& t);
  void LerSegmentoW(const reg::LineReader& l, TBolTitulo& t);
  void LerDetalhe400(const reg::LineReader& l, TBolTitulo& t);
};

}  // namespace bol
