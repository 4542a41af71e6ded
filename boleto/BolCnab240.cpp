// The generic CNAB 240 records of the layout base class: file and batch headers, batch and file trailers, return reader.
#include <algorithm>
#include <tuple>

#include "boleto/BolBancoClass.h"
#include "boleto/BolCnab.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace cnab {

// Builds the header fields that do not depend on how the beneficiary is identified: the bank, the
// beneficiary name, a timestamp, the remittance number, the layout versions and density, and the
// homologation flag. ContextoHeader240 starts from it.
Header240 ContextoComumHeader240(const TBolBancoClass& layout, int NumeroRemessa) {
  const TBolBoleto& boleto = *layout.BolBanco()->BolBoleto();
  Header240 c;
  c.numeroBanco = layout.Numero();
  c.nomeCedente = boleto.Cedente().Nome;
  c.nomeBanco = layout.Nome();
  const TDateTime agora = Now();  // one reading: date and time agree
  c.data = DateOf(agora);
  // The time is six digits of hours, minutes and seconds, e.g. 14:05:09 gives "140509".
  c.hora = FormatDateTime(agora, "hhnnss");
  c.numeroRemessa = NumeroRemessa;
  c.versaoArquivo = layout.LayoutVersaoArquivo();
  c.versaoLote = layout.LayoutVersaoLote();
  c.densidade = layout.DensidadeGravacao();
  c.homologacao = boleto.Homologacao;
  return c;
}

// layout and the beneficiary are not const because the digit below is written into the beneficiary
// itself, so it stays after the header is built. The fill runs before every Define* call here, so
// any of them that reads the beneficiary sees it. A digit that is already filled is kept.
Header240 ContextoHeader240(TBolBancoClass& layout, int NumeroRemessa) {
  TBolBoleto& boleto = *layout.BolBanco()->BolBoleto();
  TBolCedente& cedente = boleto.Cedente();
  // An account digit of two characters ("1X") carries the agency/account
  // digit in its second: the headers write "1" and "X".
  if (Utf8Length(cedente.ContaDigito) > 1 && Trim(cedente.DigitoVerificadorAgenciaConta).empty())
    cedente.DigitoVerificadorAgenciaConta = Utf8Right(cedente.ContaDigito, 1);

  Header240 c = ContextoComumHeader240(layout, NumeroRemessa);
  c.tipoInscricao = layout.DefineTipoInscricaoCedente();
  c.cnpjcpf = OnlyNumbers(cedente.CNPJCPF());
  c.convenio = layout.DefineConvenioRemessa(20);
  c.agenciaDigitos = OnlyNumbers(cedente.Agencia());
  c.agencia = cedente.Agencia();
  c.digitoAgencia = layout.DefineDigitoAgenciaRemessa();
  const std::string codigo = layout.DefineCodigoCedenteHeader240();
  // A code of only blanks becomes empty here, and GerarRegistroHeader240 then chooses the account
  // layout.
  c.codigoCedente = Trim(codigo);
  c.conta = cedente.Conta();
  c.digitoConta = layout.DefineDigitoContaRemessa();
  c.digitoAgenciaConta = layout.DefineDigitoAgenciaContaRemessa();
  c.reservado = layout.DefineReservadoHeaderArquivo();
  return c;
}

}  // namespace cnab

// ---------------------------------------------------------------------------
// Remittance records

std::string TBolBancoClass::GerarRegistroHeader240(int NumeroRemessa) {
  // The file header and the batch header are both written from this one context, so they carry the
  // same date, time and remittance number.
  const cnab::Header240 c = cnab::ContextoHeader240(*this, NumeroRemessa);
  // Without a beneficiary code of the layout the code block is the account.
  if (!c.codigoCedente.empty())
    return cnab::DoisRegistros240<cnab::kRegHeaderArquivo240Codigo, cnab::kRegHeaderLote240Codigo>(c);
  return cnab::DoisRegistros240<cnab::kRegHeaderArquivo240, cnab::kRegHeaderLote240>(c);
}

std::string TBolBancoClass::GerarRegistroTrailler240(TBolLinhas& ARemessa) {
  // zerar lives until the return, after c has copied the counters below.
  const ZerarContadoresDoLote zerar(*this);

  // A layout that does not count its segments writes three per title.
  if (QtdRegsLote == 0) QtdRegsLote = 3 * (static_cast<int>(ARemessa.size()) - 1);
  // The fields are the bank number, the records of the batch, and the count and total amount of
  // the charged titles.
  const cnab::Trailer240 c{fNumero, QtdRegsLote, QtdRegsCobranca, VlrRegsCobranca};
  return cnab::DoisRegistros240<cnab::kRegTrailerLote240, cnab::kRegTrailerArquivo240>(c);
}

// ---------------------------------------------------------------------------
// Return reader

void TBolBancoClass::LerRetorno240(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  // guarda is concluded only at the end, after every line was read. A throw anywhere before that
  // leaves it unconcluded when it is destroyed.
  cnab::ListaVaziaSeFalhar guarda(lista);

  const reg::LineReader header = HeaderDoRetorno(ARetorno, 1, 3, "código do banco");

  // Positions are 1-based and inclusive: 144 to 151 is the eight characters of ddmmyyyy.
  boleto.DataArquivo = cnab::Data(header, 144, 151, "ddmmyyyy", "data de geração do arquivo");
  boleto.NumeroArquivo = static_cast<int>(cnab::Numero(header, 158, 163, "número sequencial do arquivo"));
  const std::string nome(header.Text(73, 102, "nome da empresa"));
  header.Raw(19, 32, "número de inscrição da empresa");  // the hook reads what there is
  // The hook gets the whole header line, not the field, and returns the document the beneficiary
  // is checked against.
  const std::string cnpjcpf = DefinerCnpjCPFRetorno240(header.Line());
  const std::string convenio(header.Text(33, 52, "código do convênio"));

  // Only the document is compared; the agency and account are passed empty.
  ValidarDadosRetorno("", "", cnpjcpf);
  // Without LeCedenteRetorno the header's beneficiary fields are read above but never stored.
  if (boleto.LeCedenteRetorno) {
    // The assignments run under line number 1, the header's, as each detail below runs under its
    // own line number.
    cnab::NaLinha(1, [&] {
      cedente.Nome = nome;
      cedente.SetCNPJCPF(cnpjcpf);  // an invalid number stops the reading
      cedente.Convenio = convenio;
      cedente.SetAgencia(header.Text(53, 57, "agência"));
      cedente.AgenciaDigito = header.Text(58, 58, "dígito da agência");
      // This is the same test the remittance header uses: with a layout code, positions 59 to 72
      // are that code; without one, they are the account (59 to 70) and its digit (71).
      if (!Trim(DefineCodigoCedenteHeader240()).empty()) {
        cedente.CodigoCedente = header.Text(59, 72, "código do cedente");
      } else {
        cedente.SetConta(header.Text(59, 70, "conta corrente"));
        cedente.ContaDigito = header.Text(71, 71, "dígito da conta");
      }
      // "1" is a natural person; any other value, blank included, is a legal entity.
      cedente.SetTipoInscricao(header.Raw(18, 18, "tipo de inscrição") == "1" ? TBolPessoaCedente::pFisica
                                                                              : TBolPessoaCedente::pJuridica);
    });
  }

  lista.Clear();
  TBolTitulo* titulo = nullptr;  // the title of the latest segment T
  // i starts at 1 to skip the header, and i + 1 < size stops before the last line, the file
  // trailer. With fewer than three lines no detail is read.
  for (std::size_t i = 1; i + 1 < ARetorno.size(); ++i) {
    const int numero = static_cast<int>(i) + 1;
    const std::string_view linha = ARetorno[i];
    if (cnab::LinhaVazia(linha)) continue;  // carries no record
    const reg::LineReader r(linha, numero, ARetorno.Ascii());
    // Position 8 holds the record type, and "3" is a detail.
    if (r.Raw(8, 8, "tipo de registro") != "3") continue;  // only details
    const std::string_view segmento = r.Raw(14, 14, "código do segmento");
    if (segmento == "T") {
      cnab::ExigirLargura(r, 240, "segmento T");
      // The title is created before segment T is read, and titulo keeps it for the segment U lines
      // that follow.
      titulo = &boleto.CriarTituloNaLista();
      cnab::NaLinha(numero, [&] { LerRetorno240SegmentoT(r, *titulo); });
    } else if (segmento == "U") {
      if (!titulo) continue;  // no segment T before it
      cnab::ExigirLargura(r, 240, "segmento U");
      cnab::NaLinha(numero, [&] { LerRetorno240SegmentoU(r, *titulo); });
    } else {
      // Other segments receive the current title, which is null before the first segment T.
      cnab::NaLinha(numero, [&] { LerRetorno240OutroSegmento(r, titulo); });
    }
  }
  guarda.Concluir();
}

void TBolBancoClass::LerRetorno240SegmentoT(const reg::LineReader& r, TBolTitulo& t) {
  const std::string_view linha = r.Line();
  t.SeuNumero = DefineSeuNumeroRetorno(linha);
  t.NumeroDocumento = DefineNumeroDocumentoRetorno(linha);
  if (fTamanhoCarteira > 0) {
    const int pos = DefinePosicaoCarteiraRetorno();
    // E.g. a position p with fTamanhoCarteira 3 reads p to p + 2.
    t.SetCarteira(r.Raw(pos, pos + fTamanhoCarteira - 1, "carteira"));
  }
  // 1 to 5 name a kind; 0 and 6 to 9 leave the title's own. Not a digit: the
  // reading stops here, naming the line.
  switch (r.Int(58, 58, "característica do título")) {
    case 1: t.CaracTitulo = TBolCaracTitulo::tcSimples; break;
    case 2: t.CaracTitulo = TBolCaracTitulo::tcVinculada; break;
    case 3: t.CaracTitulo = TBolCaracTitulo::tcCaucionada; break;
    case 4: t.CaracTitulo = TBolCaracTitulo::tcDescontada; break;
    case 5: t.CaracTitulo = TBolCaracTitulo::tcVendor; break;
    default: break;
  }
  // The field is parsed before the zero test, and only a nonzero field replaces the due date.
  if (const TDate d = cnab::Data(r, 74, 81, "ddmmyyyy", "data de vencimento"); r.Raw(74, 81) != "00000000")
    t.SetVencimento(d);
  t.SetValorDocumento(cnab::Valor(r, 82, 96, "valor nominal do título"));
  cnab::NossoNumero(t, r.Number(), NossoNumeroDoRetorno(r));
  t.ValorDespesaCobranca = cnab::Valor(r, 199, 213, "valor da tarifa");
  // The numeric code sets the occurrence type, and the raw two characters are also kept.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Numero(r, 16, 17, "código de movimento")));
  GuardarCodigoOcorrencia(t, r.Raw(16, 17, "código de movimento"));
  DefineRejeicaoComplementoRetorno(linha, t);
}

void TBolBancoClass::LerRetorno240SegmentoU(const reg::LineReader& r, TBolTitulo& t) {
  // The amounts two by two, in the order they are checked.
  std::tie(t.ValorIOF, t.ValorAbatimento) =
      cnab::DoisValores(r, {63, 77, "valor do IOF recolhido"}, {48, 62, "valor do abatimento"});
  std::tie(t.ValorDesconto, t.ValorMoraJuros) =
      cnab::DoisValores(r, {33, 47, "valor do desconto"}, {18, 32, "juros, multa e encargos"});
  std::tie(t.ValorOutrosCreditos, t.ValorOutrasDespesas) =
      cnab::DoisValores(r, {123, 137, "valor de outros créditos"}, {108, 122, "valor de outras despesas"});
  t.ValorRecebido = cnab::Valor(r, 78, 92, "valor pago pelo sacado");
  // The hook returns the date as dd/mm/yyyy text. Zeros or blanks mean no date and leave
  // DataOcorrencia as it was.
  const std::string ocorrencia = DefineDataOcorrenciaRetorno(r.Line());
  if (ocorrencia != "00/00/0000" && ocorrencia != "  /  /    ") {
    // A letter or digits of no calendar date are a damaged date, never "no
    // date": a payment without its date would be settled undated.
    t.DataOcorrencia = ParseDate(ocorrencia, "dd/mm/yyyy");
    // E.g. day 31 of a 30-day month makes ParseDate give 0, and text that is not exactly ten
    // characters of digits and slashes is also rejected.
    if (t.DataOcorrencia == 0 || ocorrencia.size() != 10 ||
        !std::all_of(ocorrencia.begin(), ocorrencia.end(), [](char c) { return c == '/' || (c >= '0' && c <= '9'); }))
      throw EBolError("Linha " + IntToStr(r.Number()) + ", campo data da ocorrência: \"" + ControlesVisiveis(ocorrencia) +
                      "\" não é uma data do calendário");
  }
  // As with the due date, only a nonzero credit date is stored.
  if (const TDate d = cnab::Data(r, 146, 153, "ddmmyyyy", "data do crédito"); r.Raw(146, 153) != "00000000")
    t.DataCredito = d;
  DefineCanalLiquidacaoRetorno240(r.Line(), t);
}

// This default does nothing, so segments other than T and U leave the title unchanged.
void TBolBancoClass::LerRetorno240OutroSegmento(const reg::LineReader& ALinha, TBolTitulo* ATitulo) {
  (void)ALinha;
  (void)ATitulo;
}

}  // namespace bol
