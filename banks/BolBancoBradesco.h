#pragma once
// Bank layout of Bradesco (237). Keeps the base barcode, digitable line and
// due-date factor, and the generic CNAB 400 / CNAB 240 headers, trailers and
// readers; overrides the "nosso número" check digit (remainder 1 is "P"), the
// free field, the printed "nosso número", its own CNAB 400 detail records
// ("1", "2", "7"), CNAB 240 segments (P, Q, R), the PIX data of a return
// detail "4" and the occurrence, movement and motive code tables.
//
// Sources: BolBancoBradesco.cpp (numbering, barcode, printed fields),
// BolBancoBradescoRemessa.cpp (remittance records), BolBancoBradescoRetorno.cpp
// (what its returns add to the generic readers), BolBancoBradescoTabelas.cpp
// (code tables).
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

// Bradesco, bank 237. Final: the remittance calls its own check digit and
// codes directly, not through the virtual hooks.
class TBolBancoBradesco final : public TBolBancoClass {
 public:
  explicit TBolBancoBradesco(TBolBanco* AOwner);
  // A boleto printed from a stored number shows its first 11 characters.
  int TamanhoNossoNumeroImpresso() const override { return 11; }

  // ---- Numbering and barcode ---------------------------------------------
  // "P" for remainder 1 of the modulo 11 (weights 2 to 7 over Carteira +
  // NossoNumero), otherwise the digit.
  std::string FormatarDigitoNossoNumero() override;
  // Carteira + NossoNumero weighed in the calculator, as the base does, and
  // the digit of FormatarDigitoNossoNumero.
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // Agency (4 digits), Carteira (2), NossoNumero (11), the last seven
  // characters of Conta zero-filled to 7, "0".
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  // The pair of the CNAB 400 records. When the bank issues the titles, a title
  // that already has a number keeps it (with its digit); only one without a
  // number goes as zeros and digit "0".
  TBolNossoNumeroRemessa DefineNossoNumeroRemessa(const TBolTitulo& ATitulo) override;
  // Carteira "/" NossoNumero "-" digit, as 09/00000000002-P.
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;

  // ---- Code tables (BolBancoBradescoTabelas.cpp) --------------------------
  // Return codes are looked up among the codes of the component's
  // LayoutRemessa, then among the codes both layouts share.
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  // The code that reads as the type in the current layout; "02" for a type
  // no code reads as.
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  // The text of TipoOcorrenciaToCod's code ("02-Entrada Confirmada" ...).
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  // The motive text of a CNAB 400 return, by occurrence type and motive code;
  // an unlisted code reads "<code> - Outros Motivos". The integer form stays
  // the base's (empty): CNAB 240 motives carry no text.
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, std::string_view CodMotivo) override;
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) override;
  // The movement code of the current layout; "01" (register) for the rest.
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) override;
  // The same code as a view of the table.
  std::string_view CodigoMovimento(TBolTipoOcorrencia TipoOcorrencia) const;

  // ---- Records (BolBancoBradescoRemessa.cpp) ------------------------------
  // Message record "2": lines 2 to 5 of Mensagem, the second and third
  // discounts and the title's keys; empty when the title has neither a second
  // message line nor a second or third discount. nRegistro: lines already in
  // the remittance.
  std::string MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) override;
  // Appends detail "1", then "2" when there is one, then guarantor record "7"
  // when the guarantor has a name. Either every line of the title is appended
  // or, on an error, none.
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;
  void EscreverTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa, cnab::DestinoRegistros& destino) override;
  // Segments P and Q, and R when the title has a second or third discount or
  // a fine, joined by CR LF; numbered on from QtdRegsLote, which counts them
  // (only when every segment was built).
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;

  // ---- Return reading (BolBancoBradescoRetorno.cpp) ------------------------
  // PIX location (29-105) and txid (106-140) of a return detail "4": when both
  // are present the title gets its dynamic PIX QR code. A line that ends
  // before 140 fails (the reader names the line).
  void LerRetorno400Transacao4(TBolTitulo& ATitulo, std::string_view ALinha) override;
  TBolGramaticaRetorno GramaticaRetorno400() const override;
  // The generic detail and segment T, then the file's occurrence code kept
  // as OcorrenciaOriginal.CodigoOriginal when TipoOcorrenciaToCod does not
  // give it back (an unknown code, or 20 of CNAB 240).
  void LerRetorno400Transacao1(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  void LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) override;
  // The readers above write only the title they are given and look the
  // layout's tables up.
  bool LeRetornoEmPartes() const override { return true; }

 private:
  // The check digit of CalcularDigitoVerificador as a character.
  char DigitoNossoNumero(const TBolTitulo& ATitulo);
  // DefineNossoNumeroRemessa without allocating: the number (a view into the
  // title, or into `zeros` when it goes as zeros) and its digit.
  std::string_view NossoNumeroRemessa(const TBolTitulo& ATitulo, std::string& zeros, char& digito);

  TBolDigitoComPrefixo fDigitoNossoNumero;  // the nosso número's check digit, by DigitoNossoNumero
};

}  // namespace bol
