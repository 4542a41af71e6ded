#pragma once
// Bank layout of Banco Daycoval, bank 707: CNAB 400 remittance (header, detail
// "1", invoice records "4", the generic trailer) and return, the "nosso
// número" check digit, the barcode free field, the printed "nosso número" and
// the occurrence tables. The bank has no CNAB 240 layout: its CNAB 240 writers
// and reader refuse with "Não permitido para o layout deste banco.".
//
// LayoutVersaoLote carries the bank's remittance code (3, 4 or 6; any other
// value is written as 6), set by the remittance screen from the account.
//
// Numbers that do not fit their field (a "nosso número" with significant
// digits before its last eight, a document or postal code of too many digits)
// and a kind of document that is not two characters long raise EBolError
// naming the field; they are never cut. A title's records are built
// completely before any is appended.
//
// Not thread-safe, like every layout: one boleto component, one thread.
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

class TBolBancoDaycoval : public TBolBancoClass {
 public:
  explicit TBolBancoDaycoval(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields ------------------------------
  // Modulo 10, weights 2 and 1 from the rightmost digit, over the carteira
  // and the "nosso número" zero-filled to 10; for a carteira outside the
  // bank's list of own-numbered carteiras the agency (4 digits) comes first.
  // An agency that is not a number of at most four digits raises EBolError.
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // Agency (4), carteira (3), operation (7), "nosso número" (10) and its
  // check digit: the base builds the barcode around it. Each part must be a
  // number that fits its width (zero-filled on the left), else EBolError
  // naming it.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // "116/0000012345-9": carteira, "/", "nosso número" (10), "-", check digit.
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;

  // ---- Occurrence tables --------------------------------------------------
  // A code not listed gives toRetornoOutrasOcorrencias; a type not listed
  // gives "02". Types of several codes give their principal code (05 for a
  // changed "seu número", 28 for tariffs), so codes 22, 40 and 96 to 99 read
  // with the text of the principal code.
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // The command code of the remittance detail: "01" for every command
  // without its own.
  static std::string_view CodigoComando(TBolTipoOcorrencia TipoOcorrencia);

  // ---- CNAB 400 remittance ------------------------------------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1" and, for a title with invoices, one record "4" per three
  // invoices (every invoice is transmitted; a record's unused blocks are
  // empty). Appends nothing when a field is refused.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;

  // ---- CNAB 400 return ----------------------------------------------------
  // Checks the header's bank and, without LeCedenteRetorno, the company code
  // (the beneficiary code zero-filled to 20); with it takes the
  // beneficiary's document, code and name from the file. Defensive: a short
  // detail or a damaged amount or date raises EBolError naming the line; on
  // any failure the title list is left empty and the beneficiary and the
  // component's header fields as they were.
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;

  // ---- CNAB 240: not served -----------------------------------------------
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa) override;
  void LerRetorno240(const TBolLinhasRetorno& ARetorno) override;
};

}  // namespace bol
