/*
 * Turns the ticked rows of a selection into titles in the boleto model's list. Inside the export's
 * transaction it also writes to the database: abatement and discount operations, the
 * company-assigned "nosso número" with its audit row, and generator keys stored back into the
 * selection rows. Free helpers read the selection with null defaults and derive the control
 * number, guarantor, "nosso número" and document number. ConfigurarConta prepares the model from
 * the account and is meant to precede AdicionarTituloBol. Across calls the object keeps Contador,
 * the cached representative parameter, and two records of titles already added, which
 * TituloJaIncluido consults to skip a row it has already turned into a title.
 */
#include "remittance/TitulosRemessa.h"

#include <QRegularExpression>

#include "accounts/ConfiguracaoBoleto.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolBancoClass.h"
#include "boleto/BolTexto.h"
#include "data/FbValues.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/ConsultasRemessa.h"
#include "remittance/NumeracaoRemessa.h"

namespace {

std::string S(const QString& texto) {
  return texto.toStdString();
}

QString Campo(const TVTClientDataSet& ds, const char* nome) {
  return ds.FieldByName(QString::fromLatin1(nome)).AsString();
}

// A null column gives the default-constructed Money, the zero the callers compare against with `>
// bol::Money()`.
bol::Money Valor(const TVTClientDataSet& ds, const char* nome) {
  const TField& f = ds.FieldByName(QString::fromLatin1(nome));
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

int Inteiro(const TVTClientDataSet& ds, const char* nome) {
  const TField& f = ds.FieldByName(QString::fromLatin1(nome));
  return f.IsNull() ? 0 : f.AsInteger();
}

// A null date becomes 0 rather than failing the conversion.
bol::TDate Data(const TVTClientDataSet& ds, const char* nome) {
  const TField& f = ds.FieldByName(QString::fromLatin1(nome));
  return f.IsNull() ? 0 : ToBolDate(f.AsDate());
}

// The value of a percentage column (2 decimals stored) as a percentage of
// `base`, rounded to cents.
bol::Money Percentual(bol::Money base, bol::Money percentual) {
  // The stored value is scaled by kScale, so dividing by 100 * kScale yields base × percent / 100:
  // base 200.00 with 0.50 stored gives 1.00.
  return base.MulDiv(percentual.Raw(), 100 * bol::Money::kScale);
}

}  // namespace

QString NumeroControleLinha(const TVTClientDataSet& selecao, int codRemessa) {
  return NumeroControle(Campo(selecao, "NUM_DP"), Campo(selecao, "ORD_DP"), Inteiro(selecao, "FILIAL_DP"),
                        Inteiro(selecao, "ID_DP"), codRemessa);
}

bool ControleCabeNoCampo(const TVTClientDataSet& selecao, int codRemessa) {
  // kCampoNumeroControle is the width the bank returns; a longer number needs the short RM form.
  return NumeroControleLinha(selecao, codRemessa).size() <= kCampoNumeroControle;
}

QString ControleDoTitulo(const QSqlDatabase& conexao, TVTClientDataSet& selecao, int codRemessa) {
  QString controle = NumeroControleLinha(selecao, codRemessa);
  qint64 chave = 0;
  // A long control number is replaced by a short form built from a fresh generator key; if the key
  // cannot give one (NumeroControleRM returns empty), the export is refused before anything is
  // written.
  if (controle.size() > kCampoNumeroControle) {
    chave = ProximoValorGenerator(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"), conexao);
    const QString curto = NumeroControleRM(chave);
    if (curto.isEmpty())
      throw ERemessa(
          QStringLiteral(
              "A duplicata %1/%2-%3 não pode ser exportada: o seu número de controle (%4) tem mais "
              "de %5 caracteres, o espaço que o banco devolve no retorno, e a chave %6 da sua "
              "linha na remessa não cabe nos 8 dígitos da forma curta (RM). Nada foi gravado.")
              .arg(Campo(selecao, "NUM_DP").trimmed(), Campo(selecao, "ORD_DP").trimmed(),
                   Campo(selecao, "FILIAL_DP").trimmed(), controle)
              .arg(kCampoNumeroControle)
              .arg(chave));
    controle = curto;
  }
  TField& campo = selecao.FieldByName(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"));
  // There are three cases: a new key is stored, a key left by an earlier attempt is cleared, or
  // the row is left untouched with no edit when there is neither.
  if (chave > 0 || !campo.IsNull()) {
    selecao.Edit();
    if (chave > 0)
      campo.SetAsInteger(chave);
    else
      campo.Clear();  // a key of an earlier attempt: this row's is drawn with the others
    selecao.Post();
  }
  return controle;
}

// "CPF" gives "1", "CNPJ" gives "2", and anything else, empty included, gives "0";
// AdicionarTituloBol maps these codes to person types.
QString TipoSacador(const QString& tipo) {
  const QString t = tipo.trimmed();
  if (t == "CPF") return QStringLiteral("1");
  if (t == "CNPJ") return QStringLiteral("2");
  return QStringLiteral("0");
}

TAvalistaRemessa AvalistaDaLinha(const TVTClientDataSet& selecao, const TContaCobranca& conta) {
  // With the account's flag "S" the guarantor comes from each receivable row; otherwise it is the
  // account's fixed guarantor, and an empty type becomes "0".
  if (conta.SACADOR_DUPLICATA_CC == "S") {
    return {Campo(selecao, "NOME_SACADOR_AVALISTA"), Campo(selecao, "CNPJ_SACADOR_AVALISTA"),
            TipoSacador(Campo(selecao, "TIPO_SACADOR_AVALISTA"))};
  }
  return {conta.AVALISTA_CO, conta.NUMINSC_AVALISTA_CO,
          conta.TPINSC_AVALISTA_CO.isEmpty() ? QStringLiteral("0") : conta.TPINSC_AVALISTA_CO};
}

QString NossoNumeroDaDuplicata(const TVTClientDataSet& selecao, const TContaCobranca& conta) {
  if (conta.NOSSONUM_NUMDOC_CC == "S") {
    const QString id = Campo(selecao, "ID_DP");
    // Only the last 7 characters of the ID are kept: "12345678" gives "2345678".
    return id.size() > 7 ? id.right(7) : id;
  }
  const QString num = Campo(selecao, "NUM_DP").trimmed();
  const QString ord = Campo(selecao, "ORD_DP").trimmed();
  bool ok = false;
  const qint64 numero = num.toLongLong(&ok);
  // An empty or non-numeric NUM_DP refuses the export.
  if (!ok) throw ERemessa(QStringLiteral("'%1' não é um valor inteiro válido").arg(num));
  int parcela = 0;
  // An empty ORD_DP gives a null letter, so it reaches toInt on an empty string and is refused.
  const QChar letra = ord.isEmpty() ? QChar() : ord.at(0).toUpper();
  if (letra >= QLatin1Char('A') && letra <= QLatin1Char('Z')) {
    parcela = IndiceLetra(letra);
  } else {
    parcela = ord.toInt(&ok);
    if (!ok) throw ERemessa(QStringLiteral("'%1' não é um valor inteiro válido").arg(ord));
  }
  // Number padded to 8 and instalment to 2: NUM "1234", ORD "3" gives "0000123403". The widths are
  // minimums, so longer values keep all their digits.
  return QStringLiteral("%1%2").arg(numero, 8, 10, QLatin1Char('0')).arg(parcela, 2, 10, QLatin1Char('0'));
}

bol::Money DescontoVinculado(double percentual, bol::Money base, bol::Money valorDesconto) {
  // The same rule AdicionarTituloBol applies to the linked discount: base 1000.00 at 1.5% gives
  // 15.00, plus 10.00 fixed gives 25.00.
  return Percentual(base, bol::Money::FromDouble(percentual)).RoundTo2() + valorDesconto;
}

void GravarOperacaoDuplicata(QSqlDatabase conexao, const QString& acaoCobranca, int idDuplicata, int operacao,
                             bol::Money valor) {
  auto q = ComandoRemessa(
      conexao, QStringLiteral("INSERT INTO DUPLICATAS_OPERACOES (ID_DO,DUPLICATA_DO,OPERACAO_DO,VALOR_DO) "
                              "VALUES (GEN_ID(ID_DUPLICATAS_OPERACOES,1),:DUPLICATA,:OPERACAO,:VALOR)"));
  q->ParamByName(QStringLiteral("DUPLICATA")).SetAsInteger(idDuplicata);
  q->ParamByName(QStringLiteral("OPERACAO")).SetAsInteger(operacao);
  q->ParamByName(QStringLiteral("VALOR")).SetAsMoney(valor);
  q->ExecSQL();
  // Only operation 1 (abatement) also flags the receivable and updates its abatement. The third
  // argument is true for every action except the remittance "01".
  if (operacao != 1) return;
  auto marca = ComandoRemessa(
      conexao,
      QStringLiteral("UPDATE DUPLICATAS SET GERAR_ABATIMENTO_COBRANCA_DP = 'S' WHERE  ID_DP = :DUPLICATA"));
  marca->ParamByName(QStringLiteral("DUPLICATA")).SetAsInteger(idDuplicata);
  marca->ExecSQL();
  remessa::AtualizarAbatimento(conexao, idDuplicata, acaoCobranca != QLatin1String("01"), valor);
}

QString NumeroDocumentoLinha(const QSqlDatabase& conexao, int& nossoNumeroRepres,
                             const TVTClientDataSet& selecao, const QString& num, const QString& ord) {
  // The flag is cached across titles: negative means not read yet; once read from the TESSALY
  // parameter (default "N") it holds 1 or 0.
  if (nossoNumeroRepres < 0)
    nossoNumeroRepres = ParametroRemessa(conexao, QStringLiteral("TESSALY"),
                                         QStringLiteral("NOSSO_NUMERO_REPRES"), QStringLiteral("N")) == "S";
  // With the flag, number, instalment and representative are joined without separators; without it
  // the result is "num-ord".
  return nossoNumeroRepres == 1 ? num + ord + Campo(selecao, "REPRES_DP") : num + '-' + ord;
}

void GravarNossoNumeroDuplicata(const QSqlDatabase& conexao, const QString& usuario, int idDuplicata,
                                const QString& nossoNumero, QStringList& log) {
  log << QStringLiteral("ID: %1").arg(idDuplicata) << QStringLiteral("Nosso Num: ") + nossoNumero;
  auto q = ComandoRemessa(conexao, QStringLiteral("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = :NUMDUPBANCO WHERE "
                                                  "DUPLICATAS.ID_DP = :ID_DP"));
  q->ParamByName(QStringLiteral("NUMDUPBANCO")).SetAsString(nossoNumero);
  q->ParamByName(QStringLiteral("ID_DP")).SetAsInteger(idDuplicata);
  q->ExecSQL();
  log << QStringLiteral("Titulo - Grava Log");
  // The audit row records an empty old value for NUMDUPBANCO_DP.
  TLogAlteracoes(conexao, usuario)
      .GravarLog(QString::number(idDuplicata), QStringLiteral("DUPLICATAS"), QStringLiteral("NUMDUPBANCO_DP"),
                 QString(), nossoNumero);
}

// ---------------------------------------------------------------------------

TTitulosRemessa::TTitulosRemessa(QSqlDatabase conexao, bol::TBolBoleto& boleto,
                                 const TContextoRemessa& contexto)
    : conexao_(std::move(conexao)),
      boleto_(boleto),
      contexto_(contexto),
      incluidos_(0, HashSeuNumero{{&boleto.ListadeBoletos()}}, MesmoSeuNumero{{&boleto.ListadeBoletos()}}) {}

QString TTitulosRemessa::Banco() const {
  return Conta().BANCO_CO;
}

void TTitulosRemessa::ConfigurarConta(const QString& nomeArquivo) {
  const TContaCobranca& c = Conta();
  const QString banco = c.BANCO_CO;
  const TPerfilBanco& perfil = PerfilBanco(banco);
  boleto_.DirArqRemessa = S(c.REMESSA_CO);
  boleto_.ImprimirMensagemPadrao = true;
  // Any layout other than "CNAB240" gives CNAB400.
  boleto_.LayoutRemessa =
      c.LAYOUT_ENVIO_CC == "CNAB240" ? bol::TBolLayoutRemessa::c240 : bol::TBolLayoutRemessa::c400;
  boleto_.RemoveAcentosArqRemessa = perfil.RemoveAcentosRemessa;
  // The file name takes the extension of the account's bank.
  boleto_.NomeArqRemessa = S(nomeArquivo + TNumeracaoRemessa::Extensao(banco));
  boleto_.NomeArqRetorno.clear();
  ConfigurarBeneficiario(boleto_, c, kUsoRemessa);
  ChecarDadosDaConta(boleto_, c);
  // The lot layout version the account's parameter "CodigoRemessa" names.
  if (perfil.VersaoLotePeloParametro) {
    for (const TParametro& p : contexto_.ParametrosConta) {
      const QString valor = p.ParamValue.trimmed();
      // Other parameters and empty values are skipped. A non-integer value refuses the export. If
      // several "CodigoRemessa" entries qualify, each is applied in turn and the last one wins.
      if (p.ParamName.trimmed() != "CodigoRemessa" || valor.isEmpty()) continue;
      bool ok = false;
      const int versao = valor.toInt(&ok);
      if (!ok) throw ERemessa(QStringLiteral("'%1' não é um valor inteiro válido").arg(valor));
      boleto_.Banco().SetLayoutVersaoLote(versao);
    }
  }
}

bool TTitulosRemessa::TituloJaIncluido(const TVTClientDataSet& selecao, int codRemessa) const {
  // For ChaveRM banks and for control numbers too long for the field, SeuNumero holds a freshly
  // drawn key, not the derived control number. So those receivables are matched by their ID in
  // incluidas_.
  if (PerfilBanco(Banco()).ChaveRM || !ControleCabeNoCampo(selecao, codRemessa))
    return incluidas_.contains(Inteiro(selecao, "ID_DP"));
  const std::string controle = S(NumeroControleLinha(selecao, codRemessa));
  const bol::TListadeBoletos& lista = boleto_.ListadeBoletos();
  // The hash holds list indices and reads SeuNumero through the list, so a list that shrank
  // invalidates every entry and indexing starts again.
  if (lista.Count() < vistos_) {  // the list was emptied
    incluidos_.clear();
    vistos_ = 0;
  }
  // Each entry but the last is indexed once; the last is compared directly and only enters the
  // hash once another title follows it.
  for (; vistos_ < lista.Count() - 1; ++vistos_) incluidos_.insert(vistos_);
  return incluidos_.contains(std::string_view(controle)) ||
         (lista.Count() > 0 && lista[lista.Count() - 1].SeuNumero == controle);
}

void TTitulosRemessa::GravarOperacaoDuplicata(int idDuplicata, int operacao, bol::Money valor) {
  ::GravarOperacaoDuplicata(conexao_, contexto_.AcaoCobranca(), idDuplicata, operacao, valor);
}

void TTitulosRemessa::AdicionarTituloBol(TVTClientDataSet& selecao, int codRemessa, QStringList& log) {
  // A receivable already in the list adds nothing and writes nothing to the database.
  if (TituloJaIncluido(selecao, codRemessa)) return;
  const TContaCobranca& c = Conta();
  const TPerfilBanco& perfil = PerfilBanco(Banco());
  const bool bancoRM = perfil.ChaveRM;
  const QString num = Campo(selecao, "NUM_DP");
  const QString ord = Campo(selecao, "ORD_DP");
  const int id = Inteiro(selecao, "ID_DP");

  bol::TBolTitulo& t = boleto_.CriarTituloNaLista();
  t.SetCarteira(S(c.CARTEIRA_CC));

  // Guarantor.
  log << (c.SACADOR_DUPLICATA_CC == "S" ? QStringLiteral("Titulo - Sacador S")
                                        : QStringLiteral("Titulo - Sacador N"));
  const TAvalistaRemessa avalista = AvalistaDaLinha(selecao, c);
  log << QStringLiteral("Titulo - NomeAvalista");
  // "1" is an individual, "2" a company, and anything else "other".
  t.Sacado->SacadoAvalista.Pessoa = avalista.Tipo == "1"   ? bol::TBolPessoa::pFisica
                                   : avalista.Tipo == "2" ? bol::TBolPessoa::pJuridica
                                                          : bol::TBolPessoa::pOutras;
  t.Sacado->SacadoAvalista.NomeAvalista = S(avalista.Nome);
  t.Sacado->SacadoAvalista.CNPJCPF = S(avalista.Documento);

  // Occurrence.
  log << QStringLiteral("Titulo - Acao Cobranca");
  const QString& acao = contexto_.Acao;
  // The action is matched by its full label; any other label leaves the occurrence type as the new
  // title has it.
  if (acao == QStringLiteral("01 - Remessa"))
    t.OcorrenciaOriginal.Tipo = bol::TBolTipoOcorrencia::toRemessaRegistrar;
  else if (acao == QStringLiteral("02 - Pedido de Baixa"))
    t.OcorrenciaOriginal.Tipo = bol::TBolTipoOcorrencia::toRemessaBaixar;
  else if (acao == QStringLiteral("04 - Concessão de Abatimento"))
    t.OcorrenciaOriginal.Tipo = bol::TBolTipoOcorrencia::toRemessaConcederAbatimento;
  else if (acao == QStringLiteral("06 - Alteração de Vencimento"))
    t.OcorrenciaOriginal.Tipo = bol::TBolTipoOcorrencia::toRemessaAlterarVencimento;
  else if (acao == QStringLiteral("07 - Concessão de Desconto"))
    t.OcorrenciaOriginal.Tipo = bol::TBolTipoOcorrencia::toRemessaConcederDesconto;

  // Document number (banks with ChaveRM get theirs with the control number).
  if (!bancoRM) {
    log << QStringLiteral("Titulo - Numero Doc");
    // RM banks get the RM key as the document number further down.
    t.NumeroDocumento = S(NumeroDocumentoLinha(conexao_, nossoNumeroRepres_, selecao, num, ord));
  }

  // Payer.
  log << QStringLiteral("Titulo - Sacado");
  t.Sacado->NomeSacado = S(Campo(selecao, "NOME_CL"));
  const std::string documento = bol::OnlyNumbers(S(Campo(selecao, "CGC_CL")));
  t.Sacado->CNPJCPF = documento;
  // More than 11 digits, the length of a CPF, is taken as a CNPJ, so the payer is a company.
  t.Sacado->Pessoa = documento.size() > 11 ? bol::TBolPessoa::pJuridica : bol::TBolPessoa::pFisica;
  log << QStringLiteral("Titulo - Ender Envio");
  t.Sacado->Logradouro = S(Campo(selecao, "ENDERECO_ENVIO"));
  // The street line always comes from ENDERECO_ENVIO. District, city, state and postcode come from
  // the collection address only when it has a street.
  const bool cobranca = !Campo(selecao, "RUA_EN").isEmpty();
  t.Sacado->Bairro = S(Campo(selecao, cobranca ? "BAIRRO_EN" : "BAIRRO_CL"));
  t.Sacado->Cidade = S(Campo(selecao, cobranca ? "CIDADE_EN" : "CIDADE_CL"));
  t.Sacado->UF = S(Campo(selecao, cobranca ? "UF_EN" : "UF_CL"));
  t.Sacado->CEP = bol::OnlyNumbers(S(Campo(selecao, cobranca ? "CEP_EN" : "CEP_CL")));

  // E-mail for the banks that send the boleto themselves.
  if (perfil.EnviaEmailPeloBanco && contexto_.BancoEnviaEmail) {
    const QString email = Campo(selecao, "EMAIL_CL");
    if (!email.isEmpty()) {
      log << QStringLiteral("Titulo - BancoEnviaEmail");
      QStringList itens;
      SepararTexto(email, QLatin1Char(';'), itens);
      t.Sacado->Email = itens.isEmpty() ? std::string() : S(itens.first());
      if (perfil.CarteiraEnvioEmail) t.CarteiraEnvio = bol::TBolCarteiraEnvio::tceBancoEmail;
    }
  }

  // Dates.
  log << QStringLiteral("Titulo - Data Doc");
  t.DataDocumento = Data(selecao, "EMISSAO_DP");
  t.SetVencimento(Data(selecao, "VENCTO_DP"));
  t.DataProcessamento = bol::Today();

  // Values.
  log << QStringLiteral("Titulo - Valor Doc");
  // The fee is added before interest is worked out: 198.00 + 2.00 fee = 200.00, and 0.50% interest
  // on that gives 1.00.
  t.SetValorDocumento(Valor(selecao, "VALORCALC") + c.TARIFA_CC.value_or(bol::Money()));
  t.ValorMoraJuros = Percentual(t.ValorDocumento(), Valor(selecao, "JUROS_CC"));
  t.PercentualMulta = Valor(selecao, "MULTA_CC").ToDouble();
  // Code "1" when there is interest, "3" when it is zero.
  if (perfil.CodigoMoraPeloJuros) t.SetCodigoMora(t.ValorMoraJuros > bol::Money() ? "1" : "3");
  // Interest and fine start on the due date, or the day after it, depending on the profile.
  const bol::TDate dataEncargos = perfil.EncargosNoVencimento ? t.Vencimento() : t.Vencimento() + 1;
  t.DataMoraJuros = dataEncargos;
  t.DataMulta = dataEncargos;

  // Abatement and discount of the action.
  const bol::Money abatimento = Valor(selecao, "VALOR_ABATIMENTO");
  // The abatement goes into the title whenever enabled and positive, but its operation row is
  // written only when the action itself grants it.
  if (contexto_.Abatimento && abatimento > bol::Money()) {
    log << QStringLiteral("Titulo - Abatimento");
    t.ValorAbatimento = abatimento;
    if (contexto_.AbatimentoConcedidoPelaAcao()) GravarOperacaoDuplicata(id, 1, abatimento);
  }
  const bol::Money desconto = Valor(selecao, "VALOR_DESCONTO");
  if (contexto_.Desconto && desconto > bol::Money()) {
    log << QStringLiteral("Titulo - Valor Descto");
    t.ValorDesconto = desconto;
    // A discount always writes operation 2, with no abatement bookkeeping.
    GravarOperacaoDuplicata(id, 2, desconto);
  }

  // The receivable's own conditional discount, up to the due date.
  const bol::Money percDesc = Valor(selecao, "PERCDESC_DP");
  const bol::Money vrDesc = Valor(selecao, "VRDESCTO_DP");
  // The linked discount replaces the action's ValorDesconto set above. On 1000.00 with 1.50% and
  // 10.00 fixed it gives 25.00, valid until the due date.
  if (Campo(selecao, "VINCULA_DP") == "S" && (percDesc > bol::Money() || vrDesc > bol::Money())) {
    t.DataDesconto = Data(selecao, "VENCTO_DP");
    t.ValorDesconto = Percentual(t.ValorDocumento(), percDesc).RoundTo2() + vrDesc;
    t.TipoDesconto = bol::TBolTipoDesconto::tdValorFixoAteDataInformada;
  }

  // Protest.
  log << QStringLiteral("Titulo - Protesto");
  const int diasProtesto = Inteiro(selecao, "DIAS_PROTESTO_CC");
  // Protest settings apply only when the row's protest box is ticked; zero days under a
  // negativation profile means "do not protest".
  if (selecao.FieldByName(QStringLiteral("SELEC_PROTESTO")).AsBoolean()) {
    t.SetDiasDeProtesto(diasProtesto);
    if (perfil.NegativacaoPeloProtesto)
      t.CodigoNegativacao = diasProtesto > 0 ? bol::TBolCodigoNegativacao::cnProtestarUteis
                                             : bol::TBolCodigoNegativacao::cnNaoProtestar;
    // Three to five days are counted as working days; any other count is counted as calendar days.
    if (perfil.ProtestoDiasUteis3a5)
      t.SetTipoDiasProtesto(diasProtesto >= 3 && diasProtesto <= 5 ? bol::TBolTipoDiasIntrucao::diUteis
                                                                   : bol::TBolTipoDiasIntrucao::diCorridos);
  }
  t.ValorOutrosCreditos = bol::Money();

  // Messages.
  const QString instrucao = Campo(selecao, "INSTRUCAO_COBRANCA");
  static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
  // Each instruction line becomes its own message, cut or padded to 40 characters. A trailing line
  // break would leave an empty last line, which is dropped: "A\nB\n" gives two messages.
  if (perfil.MensagensDaInstrucao) {
    boleto_.ImprimirMensagemPadrao = false;
    QStringList linhas = instrucao.split(quebra);
    if (!instrucao.isEmpty() && (instrucao.endsWith('\n') || instrucao.endsWith('\r'))) linhas.removeLast();
    t.Mensagem.clear();
    if (!instrucao.isEmpty())
      for (const QString& linha : linhas)
        t.Mensagem.push_back(S(linha.leftJustified(40, QLatin1Char(' '), true)));
  } else {
    boleto_.ImprimirMensagemPadrao = true;
    bol::TBolLinhas padrao;
    boleto_.AdicionarMensagensPadroes(t, padrao);
    // Room for exactly its lines: a long remittance holds every title's.
    t.Mensagem.clear();
    t.Mensagem.reserve(padrao.size() + (bancoRM ? 2 : 1));
    t.Mensagem.insert(t.Mensagem.end(), padrao.begin(), padrao.end());
    // Here the whole instruction becomes one message, with its line breaks turned into spaces.
    t.Mensagem.push_back(S(QString(instrucao).replace(quebra, QStringLiteral(" "))));
    if (bancoRM) t.Mensagem.push_back(S("NF: " + num + '-' + ord));
  }

  // Control number.
  log << QStringLiteral("Titulo - Num Controle");
  if (bancoRM) {
    // Every RM title draws a new key, stored in its selection row. Key 42 gives "RM00000042", and
    // that is always the document number.
    const qint64 chave = ProximoValorGenerator(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"), conexao_);
    selecao.Edit();
    selecao.FieldByName(QStringLiteral("COD_REMESSA_COBRANCA_DUPL")).SetAsInteger(chave);
    selecao.Post();
    const std::string rm = S(QStringLiteral("RM%1").arg(chave, 8, 10, QLatin1Char('0')));
    t.SeuNumero = perfil.SeuNumeroDaDuplicata ? S(num + '-' + ord) : rm;
    t.NumeroDocumento = rm;
  } else {
    // Derives the control number, drawing a short RM key when it is too long.
    t.SeuNumero = S(ControleDoTitulo(conexao_, selecao, codRemessa));
  }

  t.EspecieDoc = S(c.TIPO_COBRANCA_CC);

  // Instructions.
  log << QStringLiteral("Titulo - Inst Cob 1");
  if (!c.INST_COB1_CC.isEmpty()) t.Instrucao1 = S(c.INST_COB1_CC);
  if (perfil.InstrucoesNoAvalistaCnab400 && c.LAYOUT_ENVIO_CC == "CNAB400") {
    // The bank prints the text of instructions 93 and 94 in the guarantor
    // field.
    if (t.Instrucao1 == "93" || t.Instrucao1 == "94") {
      t.Sacado->SacadoAvalista.NomeAvalista = S(instrucao.left(30));
    } else if (t.Instrucao1 == "66") {
      t.CodigoNegativacao = bol::TBolCodigoNegativacao::cnNegativar;
      t.SetDiasDeProtesto(diasProtesto);
    }
  }
  log << QStringLiteral("Titulo - Inst Cob 2");
  if (!c.INST_COB2_CC.isEmpty()) t.Instrucao2 = S(c.INST_COB2_CC);

  log << QStringLiteral("Titulo - Baixar");
  // Only "Baixar e devolver" sets a write-off date: the due date plus the account's days.
  if (Campo(selecao, "BAIXAR_COBRANCA").trimmed() == QStringLiteral("Baixar e devolver"))
    t.DataBaixa = t.Vencimento() + Inteiro(selecao, "BAIXAR_COBRANCA_DIAS_CC");

  // "Nosso número".
  log << QStringLiteral("Titulo - Banco Gera Nosso Num");
  // There are three cases. When the company numbers and the receivable has no bank number, the
  // number comes from the receivable (by flag) or from Contador. An existing bank number is
  // reused. Otherwise the "nosso número" stays empty.
  const bool empresaNumera = c.BANCO_NOSSONUMERO_CC == "N";
  const QString numDupBanco = Campo(selecao, "NUMDUPBANCO_DP").trimmed();
  QString nossoNumero;
  if (empresaNumera && numDupBanco.isEmpty() &&
      (c.NOSSONUM_NUMDOC_CC == "S" || c.NOSSONUM_NUMDUP_CC == "S")) {
    log << QStringLiteral("Titulo - Nosso Num Doc");
    nossoNumero = NossoNumeroDaDuplicata(selecao, c);
  } else if (empresaNumera && numDupBanco.isEmpty()) {
    log << QStringLiteral("Titulo - Not Calcula Nosso Num");
    // Contador advances only in this branch; eight-digit profiles append a zero, so 1234 gives
    // "12340".
    nossoNumero = QString::number(perfil.NossoNumeroOitoDigitos ? Contador * 10 : Contador);
    ++Contador;
  } else if (!numDupBanco.isEmpty()) {
    log << QStringLiteral("Titulo - Banco Gera False");
    // Eight-digit profiles keep only the first 8 characters.
    nossoNumero = perfil.NossoNumeroOitoDigitos ? numDupBanco.left(8) : numDupBanco;
  }
  t.SetNossoNumero(S(nossoNumero));

  log << QStringLiteral("Titulo - Aceite");
  t.Aceite = c.ACEITE_CC == "S" ? bol::TBolAceiteTitulo::atSim : bol::TBolAceiteTitulo::atNao;

  // Invoice data.
  const QString chaveNFe = Campo(selecao, "CHAVE_NFE_NS");
  // Invoice data is sent only for branches below 100.
  if (perfil.DadosNFe && !chaveNFe.isEmpty() && Inteiro(selecao, "FILIAL_DP") < 100) {
    bol::TBolDadosNFe nfe;
    nfe.NumNFe = S(Campo(selecao, "DOCTO_NS"));
    nfe.ValorNFe = Valor(selecao, "VALOR_NS");
    nfe.EmissaoNFe = Data(selecao, "EMISSAO_NS");
    nfe.ChaveNFe = S(chaveNFe);
    t.ListaDadosNFe().Add(std::move(nfe));
  }

  // The company's number goes back into the receivable.
  if (empresaNumera) {
    log << QStringLiteral("Titulo - Atualiza Duplic");
    QString n = QString::fromStdString(t.NossoNumero());
    if (boleto_.Banco().TipoCobranca() == bol::TBolTipoCobranca::cobCaixaEconomica)
      n = QString::fromStdString(boleto_.Banco().MontarCampoNossoNumero(t)).left(17);
    GravarNossoNumeroDuplicata(conexao_, contexto_.Usuario, id, n, log);
  }
  // Records the ID for the ID check in TituloJaIncluido.
  incluidas_.insert(id);
  log << QStringLiteral("Titulo - Fim");
}
