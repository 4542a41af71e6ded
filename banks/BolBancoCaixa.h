#pragma once
// Bank layout of Caixa Econômica Federal, bank 104: registered collection with
// the carteiras "RG" (registered) and "SR" (without registration).
//
// The layout is split by subject:
//   BolBancoCaixa.cpp         construction, modality prefix, the 17-digit
//                             "nosso número" and its check digit, the
//                             beneficiary code and its check digit, the
//                             barcode free field, printed fields
//   BolBancoCaixaRemessa.cpp  CNAB 240 (file and batch headers, segments P,
//                             Q, R, S, trailers) and CNAB 400 (header, detail
//                             "1", message "2") remittance records
//   BolBancoCaixaRetorno.cpp  CNAB 240 (segments T, U, W) and CNAB 400 return
//                             readers
//   BolBancoCaixaTabelas.cpp  occurrence, motive, liquidation-channel and
//                             remittance-command tables
//
// The width of the beneficiary code follows the layout versions the account
// configuration writes: versions 107/67 (or a file version of 7) mean a
// seven-digit code, anything else a six-digit one (Modo7Digitos).
//
// Numbers that do not fit their field (protest days above 99, a postal code of
// more than eight digits, a tax number of more than fourteen) raise EBolError
// naming the record and the field; they are never cut. The one cut the bank's
// rules ask for is FormatarCodigoCedente's: a seven-character code in
// six-digit mode keeps its first six characters.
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

class TBolCaixaEconomica : public TBolBancoClass {
 public:
  explicit TBolCaixaEconomica(TBolBanco* AOwner);

  // ---- Numbering, barcode and printed fields (BolBancoCaixa.cpp) ----------
  // "Preferencialmente nas Casas Lotéricas até o valor limite".
  std::string GetLocalPagamento() override;
  // The printed Aceite: "A" for atSim, "N" for atNao.
  std::string DefineAceiteSN(const TBolTitulo& ATitulo) override;
  // Caixa accepts an empty agency check digit: nothing is required.
  void EhObrigatorioAgenciaDV() override;
  // Modulo 11 with the weights 9 down to 2 from the right over the 17-digit
  // "nosso número"; the digit is the remainder itself, 10 written "0".
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // Beneficiary block (7), N17 3-5, N17 1, N17 6-8, N17 2, N17 9-17, and the
  // modulo-11 digit of those 24: the base builds the barcode around it.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // "14000000000000001-4".
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  // Last four characters of Agencia, "/", CodigoCedente as stored, "-", its
  // check digit: "1234/123456-0".
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;
  // A stored number of 15 characters beginning "00" is printed whole; any
  // other gives carteira "RG", the 15 characters from the 3rd, and the
  // beneficiary as sender when it begins "14". "EM TODA A REDE BANCÁRIA E
  // SEUS CORRESPONDENTES ATÉ O VALOR LIMITE".
  void DefineTituloImpresso(TBolTitulo& ATitulo, std::string_view Carteira, std::string_view NossoNumero) override;

  // Check digit of FormatarCodigoCedente (same rule as the "nosso número").
  std::string CalcularDVCedente(const TBolTitulo& ATitulo);

  // Pieces of the records. Those taking a title fail with the carteira
  // message ("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"") for any
  // carteira other than "RG" and "SR" (upper case, compared exactly).
  //
  // "11", "14", "21" or "24": carteira kind (1 registered, 2 without
  // registration) and who issues the boleto (4 the beneficiary, 1 the bank).
  std::string MontarPrefixoNossoNumero(const TBolTitulo& ATitulo);
  // The prefix and the digits of NossoNumero zero-filled to 15 (17 digits). A
  // "nosso número" of more than 15 digits raises EBolError.
  std::string FormatarNossoNumeroCompleto(const TBolTitulo& ATitulo);
  // The prefix as a number (11, 14, 21, 24) for the given carteira.
  int CodigoModalidadeCarteira(std::string_view Carteira, const TBolTitulo& ATitulo);
  // "RG" for 11 and 14, "SR" for 21 and 24; any other number fails with
  // "Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\"".
  static std::string ModalidadeToCarteira(int Modalidade);
  // CodigoCedente zero-filled to 7 in seven-digit mode, else to 6; a longer
  // code keeps its first 7 or 6 characters.
  std::string FormatarCodigoCedente() const;
  // Versions 107/67, or file version 7.
  bool Modo7Digitos() const;

  // ---- Remittance commands and movement codes (BolBancoCaixaTabelas.cpp) --
  // CNAB 240 movement codes; "01" for every type without its own.
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) override;
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // CNAB 400 movement codes (different from CNAB 240's); "01" by default.
  static std::string TipoOcorrenciaToCodRemessa400(TBolTipoOcorrencia TipoOcorrencia);

  // ---- Return codes, motives and channels (BolBancoCaixaTabelas.cpp) ------
  // Per LayoutRemessa. A code not listed gives toTipoOcorrenciaNenhum; a type
  // not listed an empty code and description. CNAB 240 code 17 gives
  // toRetornoLiquidadoAposBaixaOuNaoRegistro, which has no code back.
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;
  // Liquidation channel of a code (2 to 14), whatever the layout; "" else.
  static std::string_view CodigoLiquidacao_Descricao(int CodLiquidacao);

  // ---- CNAB 240 remittance (BolBancoCaixaRemessa.cpp) ---------------------
  // File header and batch header joined by CR LF. Starts a new batch: the
  // counters are cleared, so two remittances from one object are both right.
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  // Segments P, Q, R and, when the title has messages, S, joined by CR LF;
  // adds to fQtRegLote and fValorTotalDocs. Nothing is counted when a field
  // is refused.
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  // Batch trailer and file trailer; clears the counters.
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa) override;

  // ---- CNAB 400 remittance (BolBancoCaixaRemessa.cpp) ---------------------
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  // Detail "1" and, when the title has messages, record "2" (lines 1 to 6).
  // Sets the title's Instrucao1 ("01" protest, "02" return) and Instrucao2
  // ("00"). Appends nothing when a field is refused.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  void GerarRegistroTrailler400(TBolLinhas& ARemessa) override;

  // ---- Returns (BolBancoCaixaRetorno.cpp) ---------------------------------
  // Both readers fill the component's header fields and ListadeBoletos and,
  // with LeCedenteRetorno, take the beneficiary's identification from the
  // file. Defensive: a short line or a bad number raises EBolError naming the
  // line; on any failure the title list is left empty and the beneficiary and
  // the component's header fields as they were.
  void LerRetorno240(const TBolLinhasRetorno& ARetorno) override;
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  // The CNAB 240 reader writes only the titles it is given (their payers in
  // the list's arenas); the CNAB 400 one does not read in parts.
  bool LeRetornoEmPartes() const override { return true; }
  // Details "1" and "7" start titles; a record "3" follows its title and is
  // skipped.
  TBolGramaticaRetorno GramaticaRetorno400() const override;

  // Batch counters of the CNAB 240 writer.
  Money ValorTotalDocs() const { return fValorTotalDocs; }
  int QtRegLote() const { return fQtRegLote; }

 protected:
  Money fValorTotalDocs;   // ValorDocumento of the titles in the current batch
  int32_t fQtRegLote = 0;  // segment records in the current batch

 private:
  // The modulo-11 digit of a text, weights 9 down to 2 from the right, the
  // remainder as the digit ("0" for 10).
  char DigitoModulo11(std::string_view documento);
  // Fails with the carteira message for any carteira but "RG" and "SR".
  void ExigirCarteira(const TBolTitulo& ATitulo) const;
  // Return lines into a title (BolBancoCaixaRetorno.cpp).
  void LerOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo, int Codigo);
  void LerSegmentoT(const reg::LineReader& l, TBolTitulo& t);
  void LerSegmentoU(const reg::LineReader& l, TBolTitulo& t);
  void LerDetalhe400(const reg::LineReader& l, TBolTitulo& t);
};

}  // namespace bol
