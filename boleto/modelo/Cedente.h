#pragma once
// The beneficiary (boleto/BolBoleto.h) and its PIX key.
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
#include "boleto/modelo/Linhas.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// ---------------------------------------------------------------------------
// The beneficiary

// The beneficiary's PIX key.
class TBolBoletoChavePIX : public TBolComponent {
 public:
  TBolBoletoChavePIX() : TBolComponent("PIX") {}
  TBolPIXTipoChave TipoChavePIX = TBolPIXTipoChave::tchNenhuma;
  std::string Chave;
};

class TBolCedente : public TBolComponent {
 public:
  explicit TBolCedente(TBolBoleto* bolBoleto) : TBolComponent("Cedente"), bolBoleto_(bolBoleto) {}

  TBolBoleto* BolBoleto() const { return bolBoleto_; }

  std::string Nome;
  std::string FantasiaCedente;
  std::string AgenciaDigito;
  std::string ContaDigito;
  std::string DigitoVerificadorAgenciaConta;
  std::string CodigoCedente;
  std::string CodigoTransmissao;
  std::string Convenio;
  std::string Modalidade;
  std::string Operacao;
  TBolTipoCarteira TipoCarteira = TBolTipoCarteira::tctSimples;
  TBolResponEmissao ResponEmissao = TBolResponEmissao::tbCliEmite;
  TBolCaracTitulo CaracTitulo = TBolCaracTitulo::tcSimples;  // copied into each new title
  TBolIdentDistribuicao IdentDistribuicao = TBolIdentDistribuicao::tbClienteDistribui;
  int TipoDocumento = 1;  // 1 or 2
  std::string Logradouro;
  std::string NumeroRes;
  std::string Complemento;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CEP;
  std::string Telefone;
  TBolBoletoChavePIX PIX;

  // Person kind; decides whether CNPJCPF is a CPF or a CNPJ.
  TBolPessoaCedente TipoInscricao() const { return tipoInscricao_; }
  void SetTipoInscricao(TBolPessoaCedente valor) { tipoInscricao_ = valor; }

  // Tax number: validated as a CPF (pFisica, or pJuridica with exactly 11
  // digits; the rightmost 11 digits) or a CNPJ (the rightmost 14) and stored
  // formatted ("123.456.789-09", "12.345.678/0001-95"). No digits: stored
  // empty. The validator's message on failure.
  const std::string& CNPJCPF() const { return cnpjcpf_; }
  void SetCNPJCPF(std::string_view valor);

  // Agency and account: a value that reads as a positive integer is
  // zero-filled to the layout's TamanhoAgencia / TamanhoConta; any other value
  // ("1234-5") is kept as given. A number wider than the layout's width is
  // refused with a message naming the field.
  const std::string& Agencia() const { return agencia_; }
  void SetAgencia(std::string_view valor);
  const std::string& Conta() const { return conta_; }
  void SetConta(std::string_view valor);

 private:
  TBolBoleto* bolBoleto_;
  TBolPessoaCedente tipoInscricao_ = TBolPessoaCedente::pJuridica;
  std::string cnpjcpf_;
  std::string agencia_;
  std::string conta_;
};

}  // namespace bol
