#pragma once
// The bank facade of the boleto component (boleto/BolBoleto.h): the way
// to the selected bank layout.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boleto/BolComponente.h"
#include "boleto/BolData.h"
#include "boleto/BolEnumeracoes.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTextoRaro.h"
#include "boleto/modelo/Cedente.h"
#include "boleto/modelo/Linhas.h"
#include "boleto/modelo/Titulo.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// ---------------------------------------------------------------------------
// The bank facade

// The way to the selected bank layout. Writing TipoCobranca replaces the
// layout object (settings written to the old one are lost; writing the
// current type again changes nothing); every other member reads from or
// forwards to that object unchanged.
class TBolBanco : public TBolComponent {
 public:
  // "Aowner deve ser do tipo TBolBoleto" when the owner is missing.
  explicit TBolBanco(TBolBoleto* AOwner);
  ~TBolBanco() override;

  TBolBoleto* BolBoleto() const { return bolBoleto_; }
  TBolBancoClass& BancoClass() const { return *bancoClass_; }

  TBolTipoCobranca TipoCobranca() const { return tipoCobranca_; }
  void SetTipoCobranca(TBolTipoCobranca valor);

  // Puts a layout object that the caller built for this facade in place of
  // the current one (tests, tools and benchmarks with a layout of their own).
  // TipoCobranca keeps its value; writing another type later builds the
  // factory's layout again. A layout built for another facade is refused.
  void SetBancoClass(std::unique_ptr<TBolBancoClass> layout);

  // Payment place: the layout's default (GetLocalPagamento) until one is
  // written; written text loses its trailing blanks, the empty text goes back
  // to the default.
  const std::string& LocalPagamento();
  void SetLocalPagamento(std::string_view valor);

  std::string CIP;

  // Read from the layout (no setters: a layout's identity is its own).
  int Numero() const;
  int Digito() const;
  const std::string& Nome() const;
  int NumeroCorrespondente() const;
  int TamanhoAgencia() const;
  int TamanhoConta() const;
  int TamanhoCarteira() const;
  int TamanhoNumeroDocumento() const;
  const std::string& CodigosMoraAceitos() const;
  const std::string& CodigosGeracaoAceitos() const;

  // Read from and written to the layout: write them after TipoCobranca.
  int TamanhoMaximoNossoNum() const;
  void SetTamanhoMaximoNossoNum(int valor);
  int LayoutVersaoArquivo() const;
  void SetLayoutVersaoArquivo(int valor);
  int LayoutVersaoLote() const;
  void SetLayoutVersaoLote(int valor);
  int CasasDecimaisMoraJuros() const;
  void SetCasasDecimaisMoraJuros(int valor);
  const std::string& DensidadeGravacao() const;
  void SetDensidadeGravacao(std::string_view valor);
  const TBolLinhas& OrientacoesBanco() const;
  void SetOrientacoesBanco(const TBolLinhas& linhas);  // copies the lines

  // Forwarders to the same-named operations of the layout.
  std::string TipoOcorrenciaToDescricao(TBolTipoOcorrencia TipoOcorrencia);
  TBolTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia);
  std::string TipoOcorrenciaToCod(TBolTipoOcorrencia TipoOcorrencia);
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia TipoOcorrencia, int CodMotivo);
  TBolTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia);
  std::string TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia);
  std::string CalcularDigitoVerificador(const TBolTitulo& titulo);
  int CalcularTamMaximoNossoNumero(std::string_view Carteira, std::string_view NossoNumero = {},
                                   std::string_view Convenio = {});
  std::string MontarCampoCarteira(const TBolTitulo& titulo);
  std::string MontarCampoNossoNumero(const TBolTitulo& titulo);
  std::string MontarCampoCodigoCedente(const TBolTitulo& titulo);
  std::string MontarCodigoBarras(const TBolTitulo& titulo);
  std::string MontarLinhaDigitavel(std::string_view CodigoBarras, const TBolTitulo& titulo);
  void GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa);
  void GerarRegistroTransacao400(TBolTitulo& titulo, TBolLinhas& ARemessa);
  void GerarRegistroTrailler400(TBolLinhas& ARemessa);
  std::string GerarRegistroHeader240(int NumeroRemessa);
  std::string GerarRegistroTransacao240(TBolTitulo& titulo);
  std::string GerarRegistroTrailler240(TBolLinhas& ARemessa);
  void LerRetorno400(const TBolLinhasRetorno& ARetorno);
  void LerRetorno240(const TBolLinhasRetorno& ARetorno);
  std::string CalcularNomeArquivoRemessa();

 private:
  TBolBoleto* bolBoleto_;
  TBolTipoCobranca tipoCobranca_ = TBolTipoCobranca::cobNenhum;
  std::unique_ptr<TBolBancoClass> bancoClass_;
  std::string localPagamento_;
};

}  // namespace bol
