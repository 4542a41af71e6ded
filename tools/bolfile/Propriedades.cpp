// The property tables of the bolfile tool: one row per property of the
// boleto model that a case may set or the tool prints, named as the model
// names it. A bank's own setting is one more row in the table of its class.
// Rows marked `true` are printed by "bolfile retorno" (the readers fill them).
#include <vector>

#include "tools/bolfile/Conversoes.h"

namespace bolfile {

using namespace bol;

namespace {

// Rows of an object member: the case's value is applied through the member's
// own table, and printed as an object.
#define BOLFILE_OBJETO(Classe, Nome, Tabela, Expr, retorno)                                                \
  Propriedade<Classe> {                                                                                     \
    Nome, [](Classe& o, const Json& j, const std::string& c) { Aplicar(Tabela(), Expr, j, c); },           \
        [](const Classe& o, SaidaJson& s, bool r) { Escrever(Tabela(), Expr, s, r); }, retorno              \
  }

// ---------------------------------------------------------------- title parts

std::span<const Propriedade<TBolTituloLiquidacao>> PropriedadesLiquidacao() {
  // Built on the first call; every later call returns the same static array, which lives until the
  // program ends.
  static const Propriedade<TBolTituloLiquidacao> t[] = {
      Campo<&TBolTituloLiquidacao::Banco>("Banco", true),
      Campo<&TBolTituloLiquidacao::Agencia>("Agencia", true),
      Campo<&TBolTituloLiquidacao::Origem>("Origem", true),
      Campo<&TBolTituloLiquidacao::FormaPagto>("FormaPagto", true),
  };
  // The array converts to a span over its rows; the span stays valid because the array is static.
  return t;
}

std::span<const Propriedade<TBolOcorrencia>> PropriedadesOcorrencia() {
  // CodigoBanco and Descricao are Leitura rows, which name only a getter, with conv::Texto as the
  // converter.
  static const Propriedade<TBolOcorrencia> t[] = {
      Campo<&TBolOcorrencia::Tipo>("Tipo", true),
      Campo<&TBolOcorrencia::ComplementoOutrosDados>("ComplementoOutrosDados"),
      Campo<&TBolOcorrencia::CodigoOriginal>("CodigoOriginal", true),
      Leitura<&TBolOcorrencia::CodigoBanco, conv::Texto>("CodigoBanco", true),
      Leitura<&TBolOcorrencia::Descricao, conv::Texto>("Descricao", true),
  };
  return t;
}

std::span<const Propriedade<TBolBoletoPIXQRCode>> PropriedadesQrCode() {
  // Rows for the title's QrCode object, reached through the accessor o.QrCode() in
  // PropriedadesTitulo.
  static const Propriedade<TBolBoletoPIXQRCode> t[] = {
      Campo<&TBolBoletoPIXQRCode::emv>("emv", true),
      Campo<&TBolBoletoPIXQRCode::url>("url", true),
      Campo<&TBolBoletoPIXQRCode::txId>("txId", true),
  };
  return t;
}

std::span<const Propriedade<TBolDadosNFe>> PropriedadesNFe() {
  // EmissaoNFe names conv::Data as its converter, where the other rows name none.
  static const Propriedade<TBolDadosNFe> t[] = {
      Campo<&TBolDadosNFe::NumNFe>("NumNFe"),
      Campo<&TBolDadosNFe::ValorNFe>("ValorNFe"),
      Campo<&TBolDadosNFe::EmissaoNFe, conv::Data>("EmissaoNFe"),
      Campo<&TBolDadosNFe::ChaveNFe>("ChaveNFe"),
  };
  return t;
}

// The NFe list is a row of its own because each element of the case's list becomes a new
// TBolDadosNFe. The other object rows apply to an existing object instead.
Propriedade<TBolTitulo> ListaDadosNFe() {
  return {"ListaDadosNFe",
          [](TBolTitulo& o, const Json& j, const std::string& c) {
            // For a non-list value conv::Tipo is called with the expected description. If that
            // call returns, the empty lista adds nothing.
            if (j.tipo != Json::Tipo::Lista) conv::Tipo(j, "uma lista de objetos");
            for (std::size_t i = 0; i < j.lista.size(); ++i) {
              TBolDadosNFe nfe;
              // The path c gains the element's index, e.g. "ListaDadosNFe" becomes
              // "ListaDadosNFe[0]", so each element is named apart.
              Aplicar(PropriedadesNFe(), nfe, j.lista[i], c + "[" + std::to_string(i) + "]");
              // The filled object is passed to Add as an rvalue, after all of its properties are
              // applied.
              o.ListaDadosNFe().Add(std::move(nfe));
            }
          },
          [](const TBolTitulo& o, SaidaJson& s, bool r) {
            s.InicioLista();
            // Count() gives an int, so the index is an int too. Each element is printed as an
            // object through the same NFe table that filled it.
            for (int i = 0; i < o.ListaDadosNFe().Count(); ++i) Escrever(PropriedadesNFe(), o.ListaDadosNFe()[i], s, r);
            s.FimLista();
          },
          false};
}

}  // namespace

// ---------------------------------------------------------------- payer

std::span<const Propriedade<TBolSacadoAvalista>> PropriedadesAvalista() {
  // Table shared by the SacadoAvalista row of PropriedadesSacado, where the macro applies it to
  // o.SacadoAvalista.
  static const Propriedade<TBolSacadoAvalista> t[] = {
      Campo<&TBolSacadoAvalista::Pessoa>("Pessoa"),
      Campo<&TBolSacadoAvalista::NomeAvalista>("NomeAvalista"),
      Campo<&TBolSacadoAvalista::CNPJCPF>("CNPJCPF"),
      Campo<&TBolSacadoAvalista::Logradouro>("Logradouro"),
      Campo<&TBolSacadoAvalista::Numero>("Numero"),
      Campo<&TBolSacadoAvalista::Complemento>("Complemento"),
      Campo<&TBolSacadoAvalista::Bairro>("Bairro"),
      Campo<&TBolSacadoAvalista::Cidade>("Cidade"),
      Campo<&TBolSacadoAvalista::UF>("UF"),
      Campo<&TBolSacadoAvalista::CEP>("CEP"),
      Campo<&TBolSacadoAvalista::Email>("Email"),
      Campo<&TBolSacadoAvalista::Fone>("Fone"),
      Campo<&TBolSacadoAvalista::InscricaoNr>("InscricaoNr"),
  };
  return t;
}

std::span<const Propriedade<TBolSacado>> PropriedadesSacado() {
  // The Avalista row and SacadoAvalista.NomeAvalista set the same field. Since members are applied
  // in the order of the case text, the later one wins. Avalista has nullptr in place of a writer.
  static const Propriedade<TBolSacado> t[] = {
      Campo<&TBolSacado::Pessoa>("Pessoa"),
      Campo<&TBolSacado::NomeSacado>("NomeSacado"),
      Campo<&TBolSacado::CNPJCPF>("CNPJCPF"),
      Campo<&TBolSacado::Logradouro>("Logradouro"),
      Campo<&TBolSacado::Numero>("Numero"),
      Campo<&TBolSacado::Complemento>("Complemento"),
      Campo<&TBolSacado::Bairro>("Bairro"),
      Campo<&TBolSacado::Cidade>("Cidade"),
      Campo<&TBolSacado::UF>("UF"),
      Campo<&TBolSacado::CEP>("CEP"),
      Campo<&TBolSacado::Email>("Email"),
      Campo<&TBolSacado::Fone>("Fone"),
      Campo<&TBolSacado::Mensagem>("Mensagem"),
      // The guarantor's name, as the model's Avalista gives it.
      {"Avalista", [](TBolSacado& o, const Json& j, const std::string&) { o.SacadoAvalista.NomeAvalista = conv::Texto::Ler(j); },
       nullptr, false},
      BOLFILE_OBJETO(TBolSacado, "SacadoAvalista", PropriedadesAvalista, o.SacadoAvalista, false),
  };
  return t;
}

// ---------------------------------------------------------------- title

std::span<const Propriedade<TBolTitulo>> PropriedadesTitulo() {
  // Metodo rows go through a getter and setter pair; CampoDe rows name the class and the data
  // member. Sacado is a pointer, dereferenced as *o.Sacado in both lambdas of its row. Dates use
  // conv::Data and DataProcessamento uses conv::DataHora.
  static const Propriedade<TBolTitulo> t[] = {
      CampoDe<TBolTitulo, &TBolTitulo::LocalPagamento>("LocalPagamento"),
      CampoDe<TBolTitulo, &TBolTitulo::NumeroDocumento>("NumeroDocumento", true),
      CampoDe<TBolTitulo, &TBolTitulo::SeuNumero>("SeuNumero", true),
      Metodo<&TBolTitulo::Carteira, &TBolTitulo::SetCarteira>("Carteira", true),
      Metodo<&TBolTitulo::NossoNumero, &TBolTitulo::SetNossoNumero>("NossoNumero", true),
      CampoDe<TBolTitulo, &TBolTitulo::NossoNumeroCorrespondente>("NossoNumeroCorrespondente"),
      CampoDe<TBolTitulo, &TBolTitulo::CarteiraEnvio>("CarteiraEnvio"),
      CampoDe<TBolTitulo, &TBolTitulo::EspecieDoc>("EspecieDoc"),
      CampoDe<TBolTitulo, &TBolTitulo::EspecieMod>("EspecieMod"),
      CampoDe<TBolTitulo, &TBolTitulo::Aceite>("Aceite"),
      CampoDe<TBolTitulo, &TBolTitulo::UsoBanco>("UsoBanco"),
      CampoDe<TBolTitulo, &TBolTitulo::DataDocumento, conv::Data>("DataDocumento"),
      CampoDe<TBolTitulo, &TBolTitulo::DataProcessamento, conv::DataHora>("DataProcessamento"),
      CampoDe<TBolTitulo, &TBolTitulo::Parcela>("Parcela"),
      CampoDe<TBolTitulo, &TBolTitulo::TotalParcelas>("TotalParcelas"),
      CampoDe<TBolTitulo, &TBolTitulo::CaracTitulo>("CaracTitulo", true),
      CampoDe<TBolTitulo, &TBolTitulo::TipoImpressao>("TipoImpressao"),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoGeracao>("CodigoGeracao"),
      Metodo<&TBolTitulo::Vencimento, &TBolTitulo::SetVencimento, conv::Data>("Vencimento", true),
      Metodo<&TBolTitulo::ValorDocumento, &TBolTitulo::SetValorDocumento>("ValorDocumento", true),
      Metodo<&TBolTitulo::TipoDiasProtesto, &TBolTitulo::SetTipoDiasProtesto>("TipoDiasProtesto"),
      Metodo<&TBolTitulo::DiasDeProtesto, &TBolTitulo::SetDiasDeProtesto>("DiasDeProtesto"),
      Metodo<&TBolTitulo::DataProtesto, &TBolTitulo::SetDataProtesto, conv::Data>("DataProtesto"),
      Metodo<&TBolTitulo::CodigoMora, &TBolTitulo::SetCodigoMora>("CodigoMora"),
      CampoDe<TBolTitulo, &TBolTitulo::Instrucao1>("Instrucao1"),
      CampoDe<TBolTitulo, &TBolTitulo::Instrucao2>("Instrucao2"),
      CampoDe<TBolTitulo, &TBolTitulo::Instrucao3>("Instrucao3"),
      CampoDe<TBolTitulo, &TBolTitulo::Mensagem>("Mensagem"),
      CampoDe<TBolTitulo, &TBolTitulo::Informativo>("Informativo"),
      CampoDe<TBolTitulo, &TBolTitulo::Detalhamento>("Detalhamento"),
      BOLFILE_OBJETO(TBolTitulo, "Sacado", PropriedadesSacado, *o.Sacado, false),
      BOLFILE_OBJETO(TBolTitulo, "OcorrenciaOriginal", PropriedadesOcorrencia, o.OcorrenciaOriginal, true),
      CampoDe<TBolTitulo, &TBolTitulo::MotivoRejeicaoComando>("MotivoRejeicaoComando", true),
      CampoDe<TBolTitulo, &TBolTitulo::DescricaoMotivoRejeicaoComando>("DescricaoMotivoRejeicaoComando", true),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoMoraJuros>("CodigoMoraJuros"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorMoraJuros>("ValorMoraJuros", true),
      CampoDe<TBolTitulo, &TBolTitulo::DataMoraJuros, conv::Data>("DataMoraJuros"),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoMulta>("CodigoMulta"),
      CampoDe<TBolTitulo, &TBolTitulo::PercentualMulta>("PercentualMulta"),
      CampoDe<TBolTitulo, &TBolTitulo::MultaValorFixo>("MultaValorFixo"),
      CampoDe<TBolTitulo, &TBolTitulo::DataMulta, conv::Data>("DataMulta"),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoDesconto>("CodigoDesconto"),
      CampoDe<TBolTitulo, &TBolTitulo::TipoDesconto>("TipoDesconto"),
      CampoDe<TBolTitulo, &TBolTitulo::TipoDesconto2>("TipoDesconto2"),
      CampoDe<TBolTitulo, &TBolTitulo::TipoDesconto3>("TipoDesconto3"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorDesconto>("ValorDesconto", true),
      CampoDe<TBolTitulo, &TBolTitulo::ValorDesconto2>("ValorDesconto2"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorDesconto3>("ValorDesconto3"),
      CampoDe<TBolTitulo, &TBolTitulo::DataDesconto, conv::Data>("DataDesconto"),
      CampoDe<TBolTitulo, &TBolTitulo::DataDesconto2, conv::Data>("DataDesconto2"),
      CampoDe<TBolTitulo, &TBolTitulo::DataDesconto3, conv::Data>("DataDesconto3"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorDescontoAntDia>("ValorDescontoAntDia"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorAbatimento>("ValorAbatimento", true),
      CampoDe<TBolTitulo, &TBolTitulo::DataAbatimento, conv::Data>("DataAbatimento"),
      CampoDe<TBolTitulo, &TBolTitulo::DataLimitePagto, conv::Data>("DataLimitePagto"),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoNegativacao>("CodigoNegativacao"),
      CampoDe<TBolTitulo, &TBolTitulo::TipoDiasNegativacao>("TipoDiasNegativacao"),
      CampoDe<TBolTitulo, &TBolTitulo::DiasDeNegativacao>("DiasDeNegativacao"),
      CampoDe<TBolTitulo, &TBolTitulo::DataNegativacao, conv::Data>("DataNegativacao"),
      CampoDe<TBolTitulo, &TBolTitulo::OrgaoNegativador>("OrgaoNegativador"),
      CampoDe<TBolTitulo, &TBolTitulo::TipoPagamento>("TipoPagamento"),
      CampoDe<TBolTitulo, &TBolTitulo::QtdePagamentoParcial>("QtdePagamentoParcial"),
      CampoDe<TBolTitulo, &TBolTitulo::QtdeParcelas>("QtdeParcelas"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorMinPagamento>("ValorMinPagamento"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorMaxPagamento>("ValorMaxPagamento"),
      CampoDe<TBolTitulo, &TBolTitulo::PercentualMinPagamento>("PercentualMinPagamento"),
      CampoDe<TBolTitulo, &TBolTitulo::PercentualMaxPagamento>("PercentualMaxPagamento"),
      CampoDe<TBolTitulo, &TBolTitulo::DataOcorrencia, conv::Data>("DataOcorrencia", true),
      CampoDe<TBolTitulo, &TBolTitulo::DataCredito, conv::Data>("DataCredito", true),
      CampoDe<TBolTitulo, &TBolTitulo::DataBaixa, conv::Data>("DataBaixa"),
      CampoDe<TBolTitulo, &TBolTitulo::HoraBaixa>("HoraBaixa"),
      CampoDe<TBolTitulo, &TBolTitulo::ValorDespesaCobranca>("ValorDespesaCobranca", true),
      CampoDe<TBolTitulo, &TBolTitulo::ValorIOF>("ValorIOF", true),
      CampoDe<TBolTitulo, &TBolTitulo::ValorOutrasDespesas>("ValorOutrasDespesas", true),
      CampoDe<TBolTitulo, &TBolTitulo::ValorOutrosCreditos>("ValorOutrosCreditos", true),
      CampoDe<TBolTitulo, &TBolTitulo::ValorRecebido>("ValorRecebido", true),
      CampoDe<TBolTitulo, &TBolTitulo::ValorPago>("ValorPago", true),
      BOLFILE_OBJETO(TBolTitulo, "Liquidacao", PropriedadesLiquidacao, o.Liquidacao, true),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoLiquidacao>("CodigoLiquidacao", true),
      CampoDe<TBolTitulo, &TBolTitulo::CodigoLiquidacaoDescricao>("CodigoLiquidacaoDescricao", true),
      CampoDe<TBolTitulo, &TBolTitulo::Referencia>("Referencia"),
      CampoDe<TBolTitulo, &TBolTitulo::Versao>("Versao"),
      CampoDe<TBolTitulo, &TBolTitulo::Competencia>("Competencia"),
      CampoDe<TBolTitulo, &TBolTitulo::TextoLivre>("TextoLivre"),
      CampoDe<TBolTitulo, &TBolTitulo::ArquivoLogoEmp>("ArquivoLogoEmp"),
      CampoDe<TBolTitulo, &TBolTitulo::Verso>("Verso"),
      ListaDadosNFe(),
      BOLFILE_OBJETO(TBolTitulo, "QrCode", PropriedadesQrCode, o.QrCode(), true),
  };
  // ListaDadosNFe() is called once, while the static array is built, and its row is copied into
  // the array.
  return t;
}

// ---------------------------------------------------------------- beneficiary

namespace {

std::span<const Propriedade<TBolBoletoChavePIX>> PropriedadesChavePIX() {
  // Applied to the beneficiary's PIX member by the last row of PropriedadesCedente.
  static const Propriedade<TBolBoletoChavePIX> t[] = {
      Campo<&TBolBoletoChavePIX::TipoChavePIX>("TipoChavePIX"),
      Campo<&TBolBoletoChavePIX::Chave>("Chave"),
  };
  return t;
}

}  // namespace

std::span<const Propriedade<TBolCedente>> PropriedadesCedente() {
  // Agencia, Conta, CNPJCPF and TipoInscricao go through the model's setters; the other rows set
  // data members directly.
  static const Propriedade<TBolCedente> t[] = {
      // TipoInscricao first in the printed order: CNPJCPF depends on it.
      Metodo<&TBolCedente::TipoInscricao, &TBolCedente::SetTipoInscricao>("TipoInscricao", true),
      Campo<&TBolCedente::Nome>("Nome", true),
      Metodo<&TBolCedente::CNPJCPF, &TBolCedente::SetCNPJCPF>("CNPJCPF", true),
      Campo<&TBolCedente::FantasiaCedente>("FantasiaCedente"),
      Campo<&TBolCedente::CodigoCedente>("CodigoCedente", true),
      Campo<&TBolCedente::CodigoTransmissao>("CodigoTransmissao"),
      Campo<&TBolCedente::Convenio>("Convenio", true),
      Campo<&TBolCedente::Modalidade>("Modalidade"),
      Campo<&TBolCedente::Operacao>("Operacao"),
      Metodo<&TBolCedente::Agencia, &TBolCedente::SetAgencia>("Agencia", true),
      Campo<&TBolCedente::AgenciaDigito>("AgenciaDigito", true),
      Metodo<&TBolCedente::Conta, &TBolCedente::SetConta>("Conta", true),
      Campo<&TBolCedente::ContaDigito>("ContaDigito", true),
      Campo<&TBolCedente::DigitoVerificadorAgenciaConta>("DigitoVerificadorAgenciaConta"),
      Campo<&TBolCedente::TipoCarteira>("TipoCarteira"),
      Campo<&TBolCedente::ResponEmissao>("ResponEmissao"),
      Campo<&TBolCedente::CaracTitulo>("CaracTitulo"),
      Campo<&TBolCedente::IdentDistribuicao>("IdentDistribuicao"),
      Campo<&TBolCedente::TipoDocumento>("TipoDocumento"),
      Campo<&TBolCedente::Logradouro>("Logradouro"),
      Campo<&TBolCedente::NumeroRes>("NumeroRes"),
      Campo<&TBolCedente::Complemento>("Complemento"),
      Campo<&TBolCedente::Bairro>("Bairro"),
      Campo<&TBolCedente::Cidade>("Cidade"),
      Campo<&TBolCedente::UF>("UF"),
      Campo<&TBolCedente::CEP>("CEP"),
      Campo<&TBolCedente::Telefone>("Telefone"),
      BOLFILE_OBJETO(TBolCedente, "PIX", PropriedadesChavePIX, o.PIX, false),
  };
  return t;
}

// ---------------------------------------------------------------- bank facade

std::span<const Propriedade<TBolBanco>> PropriedadesBanco() {
  // Numero and TipoCobranca both end in SetTipoCobranca, so in one case the later of the two
  // decides the layout.
  static const Propriedade<TBolBanco> t[] = {
      // The bank number selects the layout (GetTipoCobranca), as the account
      // configuration does; TipoCobranca selects it by name.
      {"Numero",
       [](TBolBanco& o, const Json& j, const std::string&) {
         // The number is read as an int and mapped by GetTipoCobranca; the writer prints
         // o.Numero() instead of the stored layout.
         o.SetTipoCobranca(TBolBoleto::GetTipoCobranca(conv::Inteiro<int>::Ler(j)));
       },
       [](const TBolBanco& o, SaidaJson& s, bool) { s.Numero(o.Numero()); }, true},
      Metodo<&TBolBanco::TipoCobranca, &TBolBanco::SetTipoCobranca>("TipoCobranca", true),
      Leitura<&TBolBanco::Nome, conv::Texto>("Nome", true),
      Leitura<&TBolBanco::NumeroCorrespondente>("NumeroCorrespondente"),
      // Layout settings: write them after the bank.
      Metodo<&TBolBanco::LayoutVersaoArquivo, &TBolBanco::SetLayoutVersaoArquivo>("LayoutVersaoArquivo"),
      Metodo<&TBolBanco::LayoutVersaoLote, &TBolBanco::SetLayoutVersaoLote>("LayoutVersaoLote"),
      Metodo<&TBolBanco::DensidadeGravacao, &TBolBanco::SetDensidadeGravacao, conv::Texto>("DensidadeGravacao"),
      Metodo<&TBolBanco::TamanhoMaximoNossoNum, &TBolBanco::SetTamanhoMaximoNossoNum>("TamanhoMaximoNossoNum"),
      Metodo<&TBolBanco::CasasDecimaisMoraJuros, &TBolBanco::SetCasasDecimaisMoraJuros>("CasasDecimaisMoraJuros"),
      Metodo<&TBolBanco::OrientacoesBanco, &TBolBanco::SetOrientacoesBanco>("OrientacoesBanco"),
      {"LocalPagamento",
       [](TBolBanco& o, const Json& j, const std::string&) { o.SetLocalPagamento(conv::Texto::Ler(j)); },
       [](const TBolBanco& o, SaidaJson& s, bool) { s.Texto(const_cast<TBolBanco&>(o).LocalPagamento()); },
       false},
      Campo<&TBolBanco::CIP>("CIP"),
  };
  // Reached from the Banco row of PropriedadesSessao, applied to o.boleto.Banco().
  return t;
}

// ---------------------------------------------------------------- component

namespace {

// Lets the Componente lambdas reach the session's boleto in both const and non-const forms.
TBolBoleto& B(Sessao& s) {
  return s.boleto;
}
const TBolBoleto& B(const Sessao& s) {
  return s.boleto;
}

// A component setting: a data member of TBolBoleto, set through the session.
template <auto M, class Conv = typename conv::Padrao<typename MembroDe<M>::Valor>::T>
Propriedade<Sessao> Componente(std::string_view nome, bool retorno = false) {
  // The lambdas capture nothing: M and Conv are template arguments. Applying assigns Conv::Ler(j)
  // straight to the member of B(o); printing passes that member to Conv::Escrever.
  return {nome, [](Sessao& o, const Json& j, const std::string&) { B(o).*M = Conv::Ler(j); },
          [](const Sessao& o, SaidaJson& s, bool) { Conv::Escrever(s, B(o).*M); }, retorno};
}

}  // namespace

std::span<const Propriedade<Sessao>> PropriedadesSessao() {
  // Agora only fixes the session clock through FixarRelogio, with no writer. NumeroRemessa is
  // stored on the session, not on the boleto.
  static const Propriedade<Sessao> t[] = {
      {"Agora", [](Sessao& o, const Json& j, const std::string&) { o.FixarRelogio(conv::DataHora::Ler(j)); },
       nullptr, false},
      BOLFILE_OBJETO(Sessao, "Banco", PropriedadesBanco, o.boleto.Banco(), true),
      Componente<&TBolBoleto::LayoutRemessa>("LayoutRemessa", true),
      {"NumeroRemessa",
       [](Sessao& o, const Json& j, const std::string&) { o.NumeroRemessa = conv::Inteiro<int>::Ler(j); },
       [](const Sessao& o, SaidaJson& s, bool) { s.Numero(o.NumeroRemessa); }, false},
      Componente<&TBolBoleto::NumeroArquivo>("NumeroArquivo", true),
      Componente<&TBolBoleto::DataArquivo, conv::Data>("DataArquivo", true),
      Componente<&TBolBoleto::DataCreditoLanc, conv::Data>("DataCreditoLanc", true),
      Componente<&TBolBoleto::DirArqRemessa>("DirArqRemessa"),
      Componente<&TBolBoleto::NomeArqRemessa>("NomeArqRemessa"),
      Componente<&TBolBoleto::PrefixArqRemessa>("PrefixArqRemessa"),
      Componente<&TBolBoleto::DirArqRetorno>("DirArqRetorno"),
      Componente<&TBolBoleto::NomeArqRetorno>("NomeArqRetorno"),
      Componente<&TBolBoleto::RemoveAcentosArqRemessa>("RemoveAcentosArqRemessa"),
      Componente<&TBolBoleto::ImprimirMensagemPadrao>("ImprimirMensagemPadrao"),
      Componente<&TBolBoleto::LeCedenteRetorno>("LeCedenteRetorno"),
      Componente<&TBolBoleto::LerNossoNumeroCompleto>("LerNossoNumeroCompleto"),
      Componente<&TBolBoleto::Homologacao>("Homologacao"),
      BOLFILE_OBJETO(Sessao, "Cedente", PropriedadesCedente, o.boleto.Cedente(), true),
      {"ListadeBoletos",
       [](Sessao& o, const Json& j, const std::string& c) {
         // Same pattern as ListaDadosNFe: conv::Tipo is called for a non-list value, and an empty
         // lista adds no title.
         if (j.tipo != Json::Tipo::Lista) conv::Tipo(j, "uma lista de títulos");
         // Each element gets its own title from CriarTituloNaLista, filled through
         // PropriedadesTitulo under a path such as "ListadeBoletos[1]".
         for (std::size_t i = 0; i < j.lista.size(); ++i)
           Aplicar(PropriedadesTitulo(), o.boleto.CriarTituloNaLista(), j.lista[i],
                   c + "[" + std::to_string(i) + "]");
       },
       [](const Sessao& o, SaidaJson& s, bool r) {
         s.InicioLista();
         const TListadeBoletos& l = o.boleto.ListadeBoletos();
         // Every title in the list is printed, with the flag r passed on so each row can choose by
         // its retorno mark.
         for (int i = 0; i < l.Count(); ++i) Escrever(PropriedadesTitulo(), l[i], s, r);
         s.FimLista();
       },
       true},
  };
  return t;
}

}  // namespace bolfile
