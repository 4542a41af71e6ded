#pragma once
// Bank layout of Banco do Brasil (bank 001, check digit 9).
//
// Almost every rule of this bank hangs on the length of the beneficiary's
// convenio (agreement number): it decides how long a title's "nosso número"
// may be, how the full number is composed (convenio followed by the title's
// sequence), which form the barcode's free field takes, which CNAB 400
// detail record is written (type "1" up to six characters, type "7" for
// seven) and how return files are read back. Convenios of 1 to 7 digits are
// provided for; a longer one is refused (EBolError) wherever a number has to
// be composed.
//
// Sources: BolBancoBrasil.cpp (numbering, barcode, printed fields),
// BolBancoBrasilTabelas.cpp (occurrence and motive tables),
// BolBancoBrasilRemessa.cpp (CNAB 240 and CNAB 400 remittance),
// BolBancoBrasilRetorno.cpp (return readers).
//
// Not thread-safe, as every layout: one component, one thread at a time.
#include <optional>
#include <string>
#include <string_view>

#include "boleto/BolBancoClass.h"

namespace bol {

namespace reg {
class LineReader;
}

// Banco do Brasil, bank 001. Final: its readers look its tables up
// directly instead of through its own overrides.
class TBolBancoBrasil final : public TBolBancoClass {
 public:
  explicit TBolBancoBrasil(TBolBanco* AOwner);

  // ---- Numbering, barcode, printed fields --------------------------------

  // Maximum digits of a title's nosso número, from the beneficiary's
  // Convenio (the third argument is not used) and the carteira: 7 for a
  // convenio of up to 4 digits, 5 for 5, 5 or 11 for 6 (5 with carteira 12,
  // 15, 17 or 18), 10 for 7; 17 (the free number) for a nosso número of more
  // than 10 digits with a 6-digit convenio and carteira 16 or 18, or a
  // 7-digit convenio and carteira 17 or 18. Raises the bank's messages when
  // the convenio or the carteira is missing, and refuses a convenio of more
  // than 7 digits.
  int CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero = {},
                                   std::string_view Convenio = {}) override;
  // The full nosso número: the convenio and the title's sequence (11 or 17
  // digits), or the 17-digit free number alone.
  std::string FormatarNossoNumero(const TBolTitulo& ATitulo);
  // Modulo 11 with weights 9 down to 2 over the full number; the remainder
  // itself is the digit, 10 written "X".
  std::string CalcularDigitoVerificador(const TBolTitulo& ATitulo) override;
  // The barcode's 25-digit free field (the base builds the barcode around it).
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) override;
  std::string MontarCampoNossoNumero(const TBolTitulo& ATitulo) override;
  std::string MontarCampoCodigoCedente(const TBolTitulo& ATitulo) override;
  std::string MontarCampoCarteira(const TBolTitulo& ATitulo) override;
  // The number by the agreement's length (c) and the number's (l): whole for
  // c <= 4, and for c = 6 with l > 10 in carteiras 16 and 18; else 5
  // characters from the 7th for c = 5 or 6; for c = 7 whole when l is 10,
  // else 10 characters from the 8th; none for c > 7. "Pagável em qualquer
  // banco".
  void DefineTituloImpresso(TBolTitulo& ATitulo, std::string_view Carteira, std::string_view NossoNumero) override;

  // ---- Occurrence and motive tables (by the component's LayoutRemessa) ----

  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia) override;
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) override;
  // The return codes that refuse an instruction, for each file layout.
  TBolRecusasDoLayout RecusasInstrucao() const override;
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia) override;
  using TBolBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo) override;

  // ---- Remittance ---------------------------------------------------------

  // CNAB 240: the file header and batch header; segments P, Q, R (and S for
  // a title the bank e-mails) of a title, numbered on from the header; the
  // batch and file trailers (they clear the S-segment count).
  std::string GerarRegistroHeader240(int NumeroRemessa) override;
  std::string GerarRegistroTransacao240(TBolTitulo& ATitulo) override;
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa) override;
  // CNAB 400: the header; the detail (type "1" for a convenio of up to six
  // characters, "7" above) and, for a registration, the fine record "5".
  // The trailer is the generic one.
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) override;
  void GerarRegistroTransacao400(TBolTitulo& ATitulo, TBolLinhas& aRemessa) override;

  // ---- Return -------------------------------------------------------------

  void LerRetorno240(const TBolLinhasRetorno& ARetorno) override;
  void LerRetorno400(const TBolLinhasRetorno& ARetorno) override;
  // Details "1" start titles, and so do details "7" in the files of a
  // seven-digit agreement; a record "5" (fine data) follows its title and is
  // skipped.
  TBolGramaticaRetorno GramaticaRetorno400() const override;
  // Segments T declare the bank's own number at 224-235.
  TBolGramaticaRetorno GramaticaRetorno240() const override;
  // The CNAB 400 reader writes only the titles it is given, and keeps the
  // widths it works out in the reading's own memory (Leitura400); the CNAB
  // 240 reader does not read in parts.
  bool LeRetornoEmPartes() const override { return true; }
  // The nosso número of a CNAB 240 segment T, cut by the length of the
  // beneficiary's Convenio.
  std::string ExtrairNossoNumeroRetorno(const reg::LineReader& ALinha);

  // S segments written since the last batch trailer.
  int QtMsg() const { return fQtMsg; }

 private:
  // The free 17-digit form: carteira 16 or 18, a 6-character convenio and a
  // nosso número stored with 17 digits.
  bool NossoNumeroLivre(const TBolTitulo& ATitulo);
  // The convenio length as stored (the composition's rule).
  int TamanhoConvenio();
  void LerRetorno400Convenio(const TBolLinhasRetorno& ARetorno, bool convenio7);
  void LerSegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo);
  void LerSegmentoU(const reg::LineReader& ALinha, TBolTitulo& ATitulo);
  // The nosso número's maximum width of the latest carteira read (and, when
  // given, of a number of digits only of the latest length): within a file
  // it depends only on those (the convenio is fixed for the read), and most
  // files hold one carteira and numbers of one length.
  class TamanhoPorCarteira {
   public:
    template <class F>
    int De(std::string_view carteira, F&& calcular) {
      return De(carteira, 0, calcular);
    }
    template <class F>
    int De(std::string_view carteira, std::size_t digitos, F&& calcular) {
      if (!valido_ || digitos != digitos_ || carteira != carteira_) {
        const int tamanho = calcular();  // may refuse: nothing is kept then
        carteira_.assign(carteira);
        digitos_ = digitos;
        tamanho_ = tamanho;
        valido_ = true;
      }
      return tamanho_;
    }

   private:
    std::string carteira_;
    std::size_t digitos_ = 0;
    int tamanho_ = 0;
    bool valido_ = false;
  };
  // What the details of one file share: the kind of agreement, the layout of
  // the occurrence tables and the nosso número's width by carteira.
  struct Leitura400 {
    bool convenio7;
    bool c240;
    TamanhoPorCarteira tamanhos;
    TamanhoPorCarteira nossoNumero;  // by carteira and the number's length
  };
  void LerDetalhe400(const reg::LineReader& ALinha, TBolTitulo& ATitulo, Leitura400& leitura);
  // Keeps the file's own occurrence code on the title, so that a code of no
  // table (read as toRetornoOutrasOcorrencias) can be told from a real one:
  // GuardarCodigoOcorrencia (the refusal marked as well), with the usual case (two digits, the code of
  // the type read from them) decided without making the type's code.
  void GuardarCodigo(TBolTitulo& ATitulo, std::string_view codigo, bool c240);

  // The tables of a layout (c240: CNAB 240, else CNAB 400), as the
  // overrides above give them for the component's LayoutRemessa, without
  // making texts: the code's type, the type's code (2 for a type without
  // one), its description, and a motive's description when a table has it
  // (empty for a number its group does not list; no value for a type of no
  // group, whose motive reads "NN - Outros Motivos"). A reader takes the
  // layout once for its file.
  static TBolTipoOcorrencia TipoDoCodigo(bool c240, int CodOcorrencia);
  static int CodigoDoTipo(bool c240, TBolTipoOcorrencia TipoOcorrencia);
  static std::string_view DescricaoDoTipo(bool c240, TBolTipoOcorrencia TipoOcorrencia);
  static std::optional<std::string_view> DescricaoDoMotivo(bool c240, TBolTipoOcorrencia TipoOcorrencia,
                                                           int CodMotivo);
  bool Layout240() const;

  int fQtMsg = 0;
  // While a CNAB 240 segment T with the free 17-digit number is read: its
  // carteira field holds a one-digit code, never 16 or 18, so the maximum
  // length would refuse the number the bank returns.
  bool fLendoNossoNumeroLivre = false;
};

}  // namespace bol
