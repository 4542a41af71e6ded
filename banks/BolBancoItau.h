#pragma once
// Bank layout of Itaú, bank 341.
//
// The layout is split by subject:
//   BolBancoItau.cpp         construction, "nosso número" and its check digit,
//                            barcode free field, printed fields, document and
//                            person kinds, protest term, movement codes
//   BolBancoItauRemessa.cpp  CNAB 240 segments P, Q, R and the CNAB 400
//                            header and detail records (1, 2, 5, 61, 62, 3)
//   BolBancoItauRetorno.cpp  CNAB 400 return reader and the return positions
//                            the generic CNAB 240 reader asks for
//   BolBancoItauTabelas.cpp  occurrence, motive and liquidation-channel tables
//
// Everything the layout does not change keeps the behaviour of
// TBolBancoClass: the generic CNAB 240 headers and trailers, the CNAB 400
// trailer and the CNAB 240 return reader.
//
// Numbers that do not fit their field (days of protest or write-off in a
// two-digit field, a "nosso número" longer than eight digits, a postal code of
// more than eight digits) raise EBolError naming the field; they are never cut.
// Not thread-safe, like every layout: one boleto component, one thread.
#include <array>
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol::reg {
class LineReader;
}

namespace bol {

// Itaú, bank 341. Final: the remittance calls its own check digit and codes
// directly, not through the virtual hooks.
class TBolBancoItau final : public TBolBancoClass {
 public:
  explicit TBolBancoItau(TBolBanco* AOwner);
  // A boleto printed from a stored number shows its first 8 characters.
  int TamanhoNossoNumeroImpresso() const override { return 8; }

  // ---- Numbering, barcode and printed fields ------------------------------
  // The digits the check digit weighs: Carteira + NossoNumero (eight digits)
  // for the carteiras of kCarteirasSemConta, else Agencia + Conta + Carteira +
  // NossoNumero. Switches Modulo to modulo 10 (weights 2, 1, 2, 1 ... from the
  // right come from the construction values).
  std::string MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) override;
  // That document weighed in the calculator's own buffer, as the base does;
  // the digit as FormatarDigitoNossoNumero gives it.
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // Carteira, NossoNumero (8), check digit, digits of Agencia + Conta +
  // ContaDigito, "000": 25 digits with the usual widths.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // "109/00000001-6".
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  // "0057/12345-8" (no agency check digit).
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;
  // Itaú never asks for the agency check digit.
  void EhObrigatorioAgenciaDV() override;

  // ---- Codes shared by both remittance layouts -----------------------------
  // Two-digit document kind: CNAB 240 compares EspecieDoc without regard to
  // case and untrimmed, CNAB 400 trimmed and exactly; "99" for any other.
  std::string DefineEspecieDoc(const TBolTitulo& ATitulo) override;
  // "1" natural person, "2" legal entity, "9" any other.
  std::string DefineTipoInscricaoSacado(const TBolTitulo& ATitulo) override;
  // The CNAB 400 protest instruction: "81" (calendar days) or "82" (business
  // days) for a protest date after the due date, else "66" for a
  // negativation date after it, else empty. It does not change the title:
  // the CNAB 400 writer stores the code into an empty Instrucao1
  // (AplicarInstrucaoProtesto).
  std::string DefineInstrucoesProtesto(const TBolTitulo& ATitulo) override;
  // Movement code of a remittance command for the selected LayoutRemessa.
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) override;
  // The same code as a view of the table.
  std::string_view CodigoMovimento(TBolTipoOcorrencia TipoOcorrencia) const;

  // Stores DefineInstrucoesProtesto into the title's Instrucao1 when that is
  // empty, "0" or "00" and the code is not empty; a title that carries a first
  // instruction keeps it.
  void AplicarInstrucaoProtesto(TBolTitulo& ATitulo);
  // Fills fDataProtestoNegativacao and fDiasProtestoNegativacao from the
  // title's CodigoNegativacao: the negativation date and days for "7", none
  // for "3" and "8", the protest date and days otherwise.
  void DefineDataProtestoNegativacao(const TBolTitulo& ATitulo);
  // The term the writers print: fDiasProtestoNegativacao when
  // fDataProtestoNegativacao is set and after the due date, else 0.
  int DiasProtestoNegativacaoImpressos(const TBolTitulo& ATitulo) const;

  TDate DataProtestoNegativacao() const { return fDataProtestoNegativacao; }
  int DiasProtestoNegativacao() const { return fDiasProtestoNegativacao; }
  const std::string& TipoOcorrenciaRemessa() const { return fTipoOcorrenciaRemessa; }

  // ---- CNAB 240 remittance (BolBancoItauRemessa.cpp) ----------------------
  // Blank agreement, blank agency digit and account digit, the account digit
  // as the agency/account digit, and Itaú's reserved tail of the file header.
  std::string DefineConvenioRemessa(int Tamanho) override;
  std::string DefineDigitoAgenciaRemessa() override;
  std::string DefineDigitoContaRemessa() override;
  std::string DefineDigitoAgenciaContaRemessa() override;
  std::string DefineReservadoHeaderArquivo() override;
  // Segments P, Q and (for a registration with a second or third discount or
  // a fine) R, joined by CR LF; counts them into QtdRegsLote and the title
  // into QtdRegsCobranca and VlrRegsCobranca. The generic trailers read them.
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;

  // ---- CNAB 400 remittance (BolBancoItauRemessa.cpp) ----------------------
  // Itaú's own header: agency and account instead of a company code, today's
  // date, no remittance number.
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Record "1" with "2" (fine) and "5" (e-mail, guarantor, second and third
  // discounts), or for the carteiras of kCarteirasRegistro61 record "61"
  // with "62" (messages); then record "3" when the beneficiary has a PIX key.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  void EscreverTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa, cnab::DestinoRegistros& destino) override;
  // Record "62" of a title: the first five message lines; empty when the
  // title has none. nRegistro: lines already in the remittance.
  std::string MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) override;
  // Kind of the document at positions 4-17 of record "1": "3"/"4" for a
  // guarantor CPF/CNPJ, "9" for a guarantor document of another length,
  // else the beneficiary's "1"/"2".
  std::string DefineTipoInscricaoEmpresa(const TBolTitulo& ATitulo);

  // ---- Returns (BolBancoItauRetorno.cpp) -----------------------------------
  int DefinePosicaoNossoNumeroRetorno() override;  // 41 in CNAB 240, 63 in CNAB 400
  int DefinePosicaoCarteiraRetorno() override;     // 38 in CNAB 240, 83 in CNAB 400
  // Reads a CNAB 400 return of bank 341 into the title list. Short lines give
  // EBolError naming the line and the field; on any failure the title list is
  // left empty and the beneficiary as it was.
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  // The PIX record "3" completes the title before it; records "4" follow
  // their title and are skipped.
  TBolGramaticaRetorno GramaticaRetorno400() const override;
  // The generic segment T, then the file's occurrence code kept as
  // OcorrenciaOriginal.CodigoOriginal when the tables do not give it back
  // (an unknown code, or 07 of CNAB 400 read in a CNAB 240 file).
  void LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  // Document kind of a CNAB 400 return: 0 "99", the listed codes their kind,
  // any other number "DV".
  static std::string CodEspecieToEspecieDoc(int CodEspecie);
  // Payment channel of a liquidation code (trimmed, any case); "" when unknown.
  static std::string CodigoLiquidacao_Descricao(std::string_view CodLiquidacao);

  // ---- Occurrence and motive tables (BolBancoItauTabelas.cpp) ------------
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;

 protected:
  std::string fTipoOcorrenciaRemessa = "01";
  TDate fDataProtestoNegativacao = 0;
  int fDiasProtestoNegativacao = 0;

 private:
  // "nosso número" zero-filled to eight digits; longer raises EBolError.
  static std::string NossoNumero8(const TBolTitulo& ATitulo);
  // MontarDocumentoNossoNumero into `documento` (emptied first).
  void DocumentoNossoNumero(std::string& documento, const TBolTitulo& ATitulo);
  std::array<std::string_view, 3> PrefixoNossoNumero(const TBolTitulo& ATitulo);
  // The check digit of CalcularDigitoVerificador as a character.
  char DigitoNossoNumero(const TBolTitulo& ATitulo);
  bool Cnab240() const;
  // One CNAB 400 detail of type "1" into a new title, and its motives.
  void LerDetalhe400(const reg::LineReader& r, TBolTitulo& t);
  void LerMotivos400(const reg::LineReader& r, TBolTitulo& t);

  TBolDigitoComPrefixo fDigitoNossoNumero;  // the nosso número's check digit, by DigitoNossoNumero
};

}  // namespace bol
