// Bradesco (237): what its returns add to the generic CNAB 400 and CNAB 240
// readers: the PIX data of a CNAB 400 detail "4", and the file's own
// occurrence code kept on a title whose code the tables do not give back.
#include "banks/BolBancoBradesco.h"
#include "banks/BolBancoBradescoItau.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

void TBolBancoBradesco::LerRetorno400Transacao1(const reg::LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno400Transacao1(ALinha, ATitulo);
}

void TBolBancoBradesco::LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno240SegmentoT(ALinha, ATitulo);
}

void TBolBancoBradesco::LerRetorno400Transacao4(TBolTitulo& ATitulo, std::string_view ALinha) {
  // The reader that calls this knows the line's number and puts it in front
  // of a message that does not name one, so the line is read as number 0 only
  // after its width is checked here.
  const reg::LineReader r(ALinha, 0);
  if (!r.Reaches(140))
    throw EBolError("registro de detalhe 4 com " + IntToStr(static_cast<int64_t>(r.Length())) +
                    " caracteres; os dados PIX vão até a posição 140");
  const std::string_view url = r.Text(29, 105, "localização PIX (URL)");
  const std::string_view txId = r.Text(106, 140, "identificador PIX (txid)");
  if (url.empty() || txId.empty()) return;  // incomplete: the title keeps its PIX data
  ATitulo.QrCode().PIXQRCodeDinamico(url, txId, ATitulo);
}

// The CNAB 400 return grammar: the generic one, whose detail "1" also
// declares its nosso número (71-81) as the eleven digits the bank writes
// there (or blanks, none): " 000000001 " is a damaged field, never the
// number 1.
namespace {
using cnab::Data;
using cnab::Valor400;
using reg::Conteudo;
inline constexpr reg::Campo kNossoNumero[] = {
    {71, 81, Conteudo::DigitosOuBrancos, {}, "nosso número"},
};
inline constexpr auto kCamposDetalhe = cnab::Sobrepor(cnab::kCamposDetalhe400, kNossoNumero);
static_assert(reg::Declarada(kCamposDetalhe, 400));
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'4', TBolPapelRetorno::Complemento, false, cnab::kCamposPix400},
};
}  // namespace

TBolGramaticaRetorno TBolBancoBradesco::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
