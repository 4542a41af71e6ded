// Printing, PDF, HTML and e-mail of the boleto component: it checks what it
// can itself and hands the work to the linked printing component
// (TBolBoletoFCClass, whose engine draws) and mail component (TBolMail).
#include <filesystem>
#include <string>

#include "boleto/BolBoleto.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolErro.h"
#include "boleto/BolMail.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

TBolBoletoFCClass& Impressao(TBolBoletoFCClass* fc) {
  if (!fc) throw EBolError("Nenhum componente \"BolBoletoFC\" associado");
  return *fc;
}

std::string NomeSemPasta(const std::string& arquivo) { return std::filesystem::path(arquivo).filename().string(); }

// The lines of a text, as a list of lines reads it: LF or CR LF end a line,
// and a final line end adds no empty line.
TBolLinhas Linhas(std::string_view texto) {
  TBolLinhas linhas;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view linha = texto.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    linhas.emplace_back(linha);
    inicio = fim + 1;
  }
  return linhas;
}

std::string Texto(const TBolLinhas& linhas) {
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\r\n";
  return texto;
}

}  // namespace

void TBolBoleto::Imprimir() {
  TBolBoletoFCClass& fc = Impressao(bolBoletoFC_);
  if (banco_->Numero() == 0) throw EBolError("Banco não definido, impossivel listar boleto");
  ChecarDadosObrigatorios();
  fc.Imprimir();
}

std::string TBolBoleto::GerarPDF() {
  TBolBoletoFCClass& fc = Impressao(bolBoletoFC_);
  ChecarDadosObrigatorios();
  return fc.GerarPDF();
}

void TBolBoleto::GerarHTML() {
  TBolBoletoFCClass& fc = Impressao(bolBoletoFC_);
  ChecarDadosObrigatorios();
  fc.GerarHTML();
}

void TBolBoleto::EnviarEmail(std::string_view sPara, std::string_view sAssunto, const TBolLinhas& sMensagem,
                             bool EnviaPDF, const TBolLinhas* sCC, const TBolLinhas* Anexos) {
  if (!mail_) throw EBolError("Componente de e-mail não associado");
  TBolMail& mail = *mail_;
  mail.Clear();
  for (const std::string& endereco : SplitRecipients(sPara)) mail.AddAddress(endereco, "");
  mail.SetSubject(sAssunto);
  if (mail.IsHTML) mail.Body = sMensagem;
  mail.AltBody = Linhas(TextoDoHtml(Texto(sMensagem)));
  mail.ClearAttachments();

  std::string arquivo;
  if (EnviaPDF) {
    arquivo = GerarPDF();
  } else {
    GerarHTML();
    arquivo = bolBoletoFC_->NomeArquivo();
  }
  mail.AddAttachment(arquivo, NomeSemPasta(arquivo), TBolMailDisposicao::adAttachment);

  if (sCC)
    for (const std::string& copia : *sCC)
      if (!Trim(copia).empty()) mail.AddCC(copia, "");
  if (Anexos)
    for (const std::string& anexo : *Anexos)
      if (!Trim(anexo).empty()) mail.AddAttachment(anexo, NomeSemPasta(anexo), TBolMailDisposicao::adAttachment);

  mail.Send();
}

}  // namespace bol
