#pragma once
// The parts of a title (boleto/BolBoleto.h): payer and guarantor, where a
// return says it was paid, its occurrence, its invoices and its PIX data.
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
#include "boleto/modelo/Arena.h"
#include "boleto/modelo/Linhas.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// ---------------------------------------------------------------------------
// Parts of a title

class TBolSacadoAvalista {
 public:
  TBolPessoa Pessoa = TBolPessoa::pFisica;
  std::string NomeAvalista;
  std::string CNPJCPF;
  TBolTextoRaro Logradouro;
  TBolTextoRaro Numero;
  TBolTextoRaro Complemento;
  TBolTextoRaro Bairro;
  TBolTextoRaro Cidade;
  TBolTextoRaro UF;
  TBolTextoRaro CEP;
  TBolTextoRaro Email;
  TBolTextoRaro Fone;
  TBolTextoRaro InscricaoNr;
};

// The payer. CNPJCPF is plain text here, not validated.
class TBolSacado {
 public:
  TBolPessoa Pessoa = TBolPessoa::pFisica;
  std::string NomeSacado;
  std::string CNPJCPF;
  std::string Logradouro;
  TBolTextoRaro Numero;
  TBolTextoRaro Complemento;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CEP;
  std::string Email;
  TBolTextoRaro Fone;
  TBolTextoRaro Mensagem;
  TBolSacadoAvalista SacadoAvalista;  // the guarantor

  // The guarantor's name.
  const std::string& Avalista() const { return SacadoAvalista.NomeAvalista; }
};


// Where and how a return says the title was paid.
class TBolTituloLiquidacao {
 public:
  int Banco = 0;
  std::string Agencia;
  TBolTextoRaro Origem;  // a return's readers leave it empty
  std::string FormaPagto;
};

// The remittance command of a title, or the occurrence read from a return.
// Its texts come from the bank layout selected on the title's component.
class TBolOcorrencia {
 public:
  explicit TBolOcorrencia(TBolTitulo* titulo) : titulo_(titulo) {}
  TBolOcorrencia(const TBolOcorrencia&) = delete;
  TBolOcorrencia& operator=(const TBolOcorrencia&) = delete;

  TBolTipoOcorrencia Tipo = TBolTipoOcorrencia::toRemessaRegistrar;
  TBolComplementoOcorrenciaOutrosDados ComplementoOutrosDados = TBolComplementoOcorrenciaOutrosDados::TCompDesconto;
  // The occurrence code as a return file wrote it, kept by a reader when the
  // layout's tables give no code back for Tipo (an unknown code reads as
  // toTipoOcorrenciaNenhum): later steps can tell it from no occurrence.
  // Empty otherwise.
  std::string CodigoOriginal;
  // Whether the occurrence a return read refuses an instruction, and of
  // which kind: the reader marks it from the layout's table of the code it
  // read (TBolBancoClass::GuardarCodigoOcorrencia).
  TBolRecusaInstrucao Recusa = TBolRecusaInstrucao::riNenhuma;
  // The remittance command that a refusal says it refuses, two digits, when
  // the return names it (the layout's own code, which for the program's
  // instructions is the action's code: "02" write-off, "04" abatement...);
  // empty when the return does not tell.
  std::string ComandoRecusado;

  // The layout's TipoOcorrenciaToDescricao of Tipo.
  std::string Descricao() const;
  // The layout's TipoOcorrenciaToCod of Tipo.
  std::string CodigoBanco() const;

 private:
  TBolTitulo* titulo_;
};

// One invoice covered by a title.
class TBolDadosNFe {
 public:
  std::string NumNFe;
  Money ValorNFe;
  TDate EmissaoNFe = 0;
  std::string ChaveNFe;  // the invoice's access key
};

// Owning list of invoices. Items keep their address while the list lives.
class TBolListadeNFes {
 public:
  TBolListadeNFes() = default;
  TBolListadeNFes(const TBolListadeNFes&) = delete;
  TBolListadeNFes& operator=(const TBolListadeNFes&) = delete;
  TBolListadeNFes(TBolListadeNFes&&) = default;
  TBolListadeNFes& operator=(TBolListadeNFes&&) = default;

  // Appends and returns the index of the new item.
  int Add(std::unique_ptr<TBolDadosNFe> item);
  int Add(TBolDadosNFe item) { return Add(std::make_unique<TBolDadosNFe>(std::move(item))); }
  TBolDadosNFe& GetObject(int indice) const;  // std::out_of_range outside 0..Count()-1
  TBolDadosNFe& operator[](int indice) const { return GetObject(indice); }
  int Count() const { return static_cast<int>(itens_.size()); }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<TBolDadosNFe>> itens_;
};

// PIX data of a title.
class TBolBoletoPIXQRCode {
 public:
  std::string emv;   // the BR Code payload the QR code encodes
  std::string url;   // location URL of a dynamic PIX charge
  std::string txId;  // transaction identifier

  // Fills the record with a dynamic PIX charge of the title: the BR Code of
  // the beneficiary's name, city and postal code and the location URL.
  // "URL e TXID é obrigatório!" when url or txId is empty.
  void PIXQRCodeDinamico(std::string_view url, std::string_view txId, const TBolTitulo& titulo);
};

}  // namespace bol
